// Files of the host directory medium: create, open, read, write, seek and close on host
// descriptors. A write on a removable disk stores only what the disk's free clusters hold and
// reports the count. Declared in host_medium.h.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "dos/disk_geometry.h"
#include "dos/host_attributes.h"
#include "dos/host_file.h"
#include "dos/host_medium.h"
#include "host/host_errors.h"
#include "drives/host_paths.h"

namespace pc {
namespace {

// Links the unnamed file fd in at place: false with errno.
bool link_unnamed(int fd, const HostEntry& place) {
  static bool by_descriptor = true;
  if (by_descriptor) {
    if (linkat(fd, "", place.dir->fd, place.name.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno != ENOENT && errno != EPERM) return false;
  }
  char link[32];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  if (linkat(AT_FDCWD, link, place.dir->fd, place.name.c_str(), AT_SYMLINK_FOLLOW) != 0) return false;
  by_descriptor = false;
  return true;
}

int open_device(const HostPath& p, Opened& out) {
  out.is_device = true;
  out.device = p.device;
  return DOS_OK;
}

int add_host_file(int fd, const HostPath& p, bool archive_marked, Opened& out) {
  out.file = std::make_unique<MediumFile>(std::in_place_type<HostFile>, fd, p, archive_marked);
  return DOS_OK;
}

// Writes count bytes; a full host disk ends the write with the bytes stored so far.
int write_all(int fd, const char* buffer, uint32_t count, uint32_t& done) {
  while (done < count) {
    ssize_t n = ::write(fd, buffer + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == ENOSPC || errno == EFBIG || errno == EDQUOT)) break;
    if (n < 0) return done ? DOS_OK : dos_error_from_errno(errno, DOS_ACCESS_DENIED);
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  return DOS_OK;
}

}  // namespace

int read_all(int fd, char* buffer, uint32_t count, uint32_t& done) {
  while (done < count) {
    ssize_t n = ::read(fd, buffer + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return done ? DOS_OK : dos_error_from_errno(errno, DOS_ACCESS_DENIED);
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
    if (fd == 0) break;  // the console gives what has been typed
  }
  return DOS_OK;
}

HostFile::HostFile(int fd, const HostPath& p, bool archive_marked) : fd_(fd), archive_marked_(archive_marked) {
  const Drive& d = drive_map().drives[p.drive];
  if (d.removable) {
    removable_ = &d;
    medium_root_ = p.root;
  }
}

HostFile::HostFile(int fd, bool archive_marked) : fd_(fd), archive_marked_(archive_marked) {}

HostFile::~HostFile() { close(); }

int HostFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  return DOS_OK;
}

int HostFile::read(void* buffer, uint32_t count, uint32_t& done) {
  return read_all(fd_, static_cast<char*>(buffer), count, done);
}

int HostFile::write(const char* buffer, uint32_t count, uint32_t& done) {
  off_t pos = 0;
  if (removable_ || count == 0) {
    pos = lseek(fd_, 0, SEEK_CUR);
    if (pos < 0) return dos_error_from_errno(errno, DOS_ACCESS_DENIED);
  }
  if (removable_) {
    struct stat st {};
    if (fstat(fd_, &st) != 0) return dos_error_from_errno(errno, DOS_ACCESS_DENIED);
    uint64_t start = static_cast<uint64_t>(pos), size = static_cast<uint64_t>(st.st_size);
    uint64_t limit = start + count > size ? size_limit(*removable_, medium_root_, size) : start + count;
    if (start + count > limit) {
      if (limit <= start) return DOS_OK;  // the disk is full: nothing is stored
      count = static_cast<uint32_t>(limit - start);
    }
  }
  int rc = DOS_OK;
  if (count == 0) {
    // A write of no bytes sets the file's end at the position, as in DOS.
    if (ftruncate(fd_, pos) != 0) return dos_error_from_errno(errno, DOS_ACCESS_DENIED);
  } else {
    rc = write_all(fd_, buffer, count, done);
  }
  if (rc == DOS_OK && !archive_marked_) {
    mark_archive(fd_);
    archive_marked_ = true;
  }
  return rc;
}

int HostFile::position(int64_t& at) {
  at = lseek(fd_, 0, SEEK_CUR);
  return at < 0 ? dos_error_from_errno(errno, DOS_ACCESS_DENIED) : DOS_OK;
}

int HostFile::size(int64_t& bytes) {
  struct stat st {};
  bytes = fstat(fd_, &st) == 0 ? st.st_size : -1;
  return bytes < 0 ? dos_error_from_errno(errno, DOS_ACCESS_DENIED) : DOS_OK;
}

int HostFile::move_to(int64_t at) {
  if (lseek(fd_, at, SEEK_SET) < 0) return dos_error_from_errno(errno, DOS_ACCESS_DENIED);
  return DOS_OK;
}

int HostFile::identity(uint64_t& device, uint64_t& inode) {
  struct stat st {};
  if (fstat(fd_, &st) != 0) return DOS_INVALID_HANDLE;
  device = st.st_dev;
  inode = st.st_ino;
  return DOS_OK;
}

int HostFile::set_attributes(uint16_t attributes) {
  // A file just made without a name has the mode of its directory's new files and no stored value.
  struct stat st {};
  st.st_mode = made_mode;
  const bool fresh = made_mode != 0;
  if (!fresh && fstat(fd_, &st) != 0) return dos_error_from_errno(errno, DOS_ACCESS_DENIED);
  made_mode = 0;
  archive_marked_ = true;  // what is set here stays, also after further writes
  return set_attributes_of(fd_, st, attributes, fresh);
}

int HostFile::give_name(const char* name) {
  if (!unnamed_in) return DOS_INVALID_HANDLE;
  HostEntry place;
  if (int rc = new_entry_in(unnamed_in, name, place)) return rc;
  if (int rc = check_change(place)) return rc;
  if (!link_unnamed(fd_, place)) return errno == EEXIST ? DOS_FILE_EXISTS : dos_error_from_errno(errno, DOS_ACCESS_DENIED);
  note_change(*place.dir, place.dir_seen, nullptr, &place.name);
  unnamed_in = DirRef{};
  return DOS_OK;
}

namespace {

// Creates a file that does not exist yet, through its directory's descriptor.
int create_file(const HostPath& p, uint16_t attributes, Opened& out) {
  if (int rc = check_change(p.at)) return rc;
  int fd = open_beneath(p.at.dir->fd, p.at.name, O_RDWR | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return errno == EEXIST ? DOS_FILE_EXISTS : dos_error_from_errno(errno, DOS_PATH_NOT_FOUND);
  note_change(*p.at.dir, p.at.dir_seen, nullptr, &p.at.name);
  if (attributes & ATTR_READ_ONLY) {
    struct stat st {};
    if (fstat(fd, &st) == 0) fchmod(fd, st.st_mode & 07555);
  }
  // A new file without the extended attribute reads as archive set, hidden and system clear.
  if (attributes & (ATTR_HIDDEN | ATTR_SYSTEM)) store_attribute_bits(fd, attributes | ATTR_ARCHIVE);
  return add_host_file(fd, p, true, out);
}

// Opens the existing regular file that p found, checking on its descriptor that it is still
// that file; -1 with a DOS error in rc when not.
int open_found(const HostPath& p, int flags, int& rc) {
  int fd = open_beneath(p.at.dir->fd, p.at.name, flags | O_NONBLOCK);
  if (fd < 0) {
    rc = dos_error_from_errno(errno, DOS_FILE_NOT_FOUND);
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_ino != p.at.st.st_ino || st.st_dev != p.at.st.st_dev) {
    ::close(fd);
    rc = DOS_ACCESS_DENIED;
    return -1;
  }
  rc = DOS_OK;
  return fd;
}

// Opens a file for reading by its name as written in a cached directory, without a lookup first:
// what the walk finds when that name is a regular file (not a link, not a device's name) that no
// other spelling hides; -1 when the walk must decide.
int open_as_written(const char* path, HostPath& p) {
  std::string last;
  if (!cached_directory_of(path, p, last) || p.is_device || !spelling_shown(p.at, last)) return -1;
  int fd = open_beneath(p.at.dir->fd, last, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Creates or empties a file (dos_create).
int create_or_empty(const char* path, uint16_t attributes, Opened& out) {
  HostPath p;
  if (int rc = locate(path, p)) return rc == DOS_FILE_NOT_FOUND ? DOS_PATH_NOT_FOUND : rc;
  if (p.is_device) return open_device(p, out);
  if (!p.exists) return create_file(p, attributes, out);
  if (!S_ISREG(p.at.st.st_mode) || !(p.at.st.st_mode & S_IWUSR)) return DOS_ACCESS_DENIED;
  if (int rc = check_change(p.at)) return rc;
  int rc = DOS_OK;
  int fd = open_found(p, O_RDWR, rc);
  if (fd < 0) return rc;
  if (ftruncate(fd, 0) != 0) {
    rc = dos_error_from_errno(errno, DOS_ACCESS_DENIED);
    ::close(fd);
    return rc;
  }
  if (attributes & ATTR_READ_ONLY) fchmod(fd, p.at.st.st_mode & 07555);
  store_attribute_bits(fd, attributes | ATTR_ARCHIVE);
  return add_host_file(fd, p, true, out);
}

// Creates a file that must not exist yet (dos_create_new).
int create_new(const char* path, uint16_t attributes, Opened& out) {
  HostPath p;
  if (int rc = locate(path, p, false)) return rc == DOS_FILE_NOT_FOUND ? DOS_PATH_NOT_FOUND : rc;
  if (p.is_device || p.exists) return DOS_FILE_EXISTS;
  return create_file(p, attributes, out);
}

}  // namespace

int HostMedium::create(const char* path, uint16_t attributes, bool must_be_new, Opened& out) {
  return must_be_new ? create_new(path, attributes, out) : create_or_empty(path, attributes, out);
}

int HostMedium::open(const char* path, int access, Opened& out) {
  HostPath p;
  if (access == OPEN_READ)
    if (int fd = open_as_written(path, p); fd >= 0) return add_host_file(fd, p, false, out);
  if (int rc = locate(path, p)) return rc;
  if (p.is_device) return open_device(p, out);
  if (!p.exists) return DOS_FILE_NOT_FOUND;
  if (!S_ISREG(p.at.st.st_mode)) return DOS_ACCESS_DENIED;  // a directory, or a host pipe or device
  bool writes = access != OPEN_READ;
  if (writes && !(p.at.st.st_mode & S_IWUSR)) return DOS_ACCESS_DENIED;
  if (writes)
    if (int rc = check_change(p.at)) return rc;
  int rc = DOS_OK;
  int fd = open_found(p, access == OPEN_READ ? O_RDONLY : access == OPEN_WRITE ? O_WRONLY : O_RDWR, rc);
  if (fd < 0) return rc;
  return add_host_file(fd, p, false, out);
}

namespace {

// The directory where dos_create_unnamed makes its file, and that file opened in it: the cached
// directory of the path taken without a look at its place when `check_place` is false (the file
// shows nowhere until dos_name_unnamed, which checks the place, links it in), else the directory
// that the lookup finds; `cached` tells which. The descriptor, or -1 with the DOS error in rc.
int open_unnamed(const char* path, bool check_place, HostEntry& place, bool& cached, int& rc) {
  HostPath p;
  std::string last;
  cached = cached_directory_of(path, p, last, check_place);
  if (cached) {
    place = HostEntry{p.at.dir, p.at.dir_seen, last, {}};
  } else {
    rc = locate(path, p, false);
    if (rc) {
      if (rc == DOS_FILE_NOT_FOUND) rc = DOS_PATH_NOT_FOUND;
      return -1;
    }
    if (p.parts.empty()) {
      rc = DOS_ACCESS_DENIED;
      return -1;
    }
    place = HostEntry{p.named.dir, p.named.dir_seen, p.named.name, {}};
  }
  rc = p.is_device ? DOS_ACCESS_DENIED
       : drive_map().drives[p.drive].removable ? DOS_INVALID_FUNCTION  // its free space counts names
                                                : check_change(place);
  if (rc) return -1;
  int fd = open_beneath(place.dir->fd, ".", O_TMPFILE | O_RDWR, 0666);
  if (fd < 0)
    rc = errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? DOS_INVALID_FUNCTION
                                                                    : dos_error_from_errno(errno, DOS_PATH_NOT_FOUND);
  return fd;
}

}  // namespace

// A file without a name (O_TMPFILE) is linked into its directory by its descriptor where the
// kernel lets this process do so, else through /proc/self/fd (older kernels allow only that to an
// unprivileged process).
int HostMedium::create_unnamed(const char* path, std::unique_ptr<MediumFile>& file) {
  HostEntry place;
  int rc = DOS_OK;
  bool cached = false;
  int fd = open_unnamed(path, false, place, cached, rc);
  // A cached directory that can no longer take the file (removed meanwhile): the lookup decides.
  // A host that cannot make such files says so for every directory alike.
  if (fd < 0 && cached && rc != DOS_INVALID_FUNCTION) fd = open_unnamed(path, true, place, cached, rc);
  if (fd < 0) return rc;
  static const bool can_name = access("/proc/self/fd", X_OK) == 0;
  if (!can_name) {
    ::close(fd);
    return DOS_INVALID_FUNCTION;
  }
  HostDir& dir = *place.dir;
  struct stat st {};
  if (!dir.new_file_mode && fstat(fd, &st) == 0) dir.new_file_mode = st.st_mode;
  file = std::make_unique<MediumFile>(std::in_place_type<HostFile>, fd, true);
  HostFile& f = std::get<HostFile>(*file);
  f.unnamed_in = place.dir;
  f.made_mode = dir.new_file_mode;
  return DOS_OK;
}

}  // namespace pc
