// DOS file handles: create, open, read, write, seek and close. Handles 0 to 2 are standard
// input, output and error; the others are host descriptors or files of a disk image in this
// process's table. A write on a removable disk stores only what the disk's free clusters hold
// and reports the count.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "pc/break_key.h"
#include "pc/console.h"
#include "dos/disk_geometry.h"
#include "pc/dos.h"
#include "pc/file_handles.h"
#include "dos/host_attributes.h"
#include "dos/image_files.h"
#include "drives/image_paths.h"
#include "host/host_errors.h"
#include "drives/host_paths.h"

namespace pc {
namespace {

constexpr int MAX_HANDLES = 255;

enum class Kind { closed, host, image, standard_input, standard_output, standard_error, nul, con };

struct OpenFile {
  Kind kind = Kind::closed;
  int fd = -1;
  bool readable = false, writable = false;
  bool archive_marked = false;    // the archive bit was set since the handle was opened
  const Drive* removable = nullptr;  // the removable drive the file lies on
  std::string medium_root;        // its medium when the file was opened
  DirRef unnamed_in;              // made without a name in this directory, and not named yet
  MountedImage image;             // a file of a disk image: the image, the file, and its path there
  fat::OpenFile in_image;
  std::string inside;
};

class HandleTable {
 public:
  HandleTable() {
    files_[HANDLE_STDIN] = {Kind::standard_input, 0, true, false};
    files_[HANDLE_STDOUT] = {Kind::standard_output, 1, false, true};
    files_[HANDLE_STDERR] = {Kind::standard_error, 2, false, true};
  }
  ~HandleTable() {
    for (OpenFile& f : files_)
      if (f.kind == Kind::host) ::close(f.fd);
  }
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  OpenFile* get(int handle) {
    if (handle < 0 || handle >= MAX_HANDLES || files_[handle].kind == Kind::closed) return nullptr;
    return &files_[handle];
  }
  // The lowest free handle for the file, as DOS gives them; the descriptor is closed when the
  // table is full.
  int add(OpenFile f, int& handle) {
    for (int h = 0; h < MAX_HANDLES; ++h) {
      if (files_[h].kind == Kind::closed) {
        files_[h] = std::move(f);
        handle = h;
        return DOS_OK;
      }
    }
    if (f.kind == Kind::host) ::close(f.fd);
    return DOS_TOO_MANY_OPEN_FILES;
  }
  // Closes the handle: 0, or the error of the last writes to an image.
  int remove(int handle) {
    OpenFile& f = files_[handle];
    int rc = DOS_OK;
    if (f.kind == Kind::host) ::close(f.fd);
    if (f.kind == Kind::image) rc = f.image.volume->close(f.in_image);
    f = OpenFile{};
    return rc;
  }

 private:
  OpenFile files_[MAX_HANDLES];
};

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

HandleTable& table() {
  // Never destroyed: the programs' end-of-process handlers may still use handles; the host
  // closes the descriptors when the process ends.
  static HandleTable& t = *new HandleTable;
  return t;
}

int open_device(const HostPath& p, int& handle) {
  if (p.device == "NUL") return table().add({Kind::nul, -1, true, true}, handle);
  if (p.device == "CON") return table().add({Kind::con, -1, true, true}, handle);
  return DOS_ACCESS_DENIED;  // no printer or serial port is attached
}

int add_host_file(int fd, const HostPath& p, bool readable, bool writable, bool archive_marked, int& handle) {
  OpenFile f{Kind::host, fd, readable, writable, archive_marked};
  const Drive& d = drive_map().drives[p.drive];
  if (d.removable) {
    f.removable = &d;
    f.medium_root = p.root;
  }
  return table().add(std::move(f), handle);
}

// Reads until count bytes or the end, retrying interrupted reads.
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

int write_host(OpenFile& f, const char* buffer, uint32_t count, uint32_t& done) {
  if (!f.writable) return DOS_ACCESS_DENIED;
  off_t pos = 0;
  if (f.removable || count == 0) {
    pos = lseek(f.fd, 0, SEEK_CUR);
    if (pos < 0) return dos_error_from_errno(errno, DOS_ACCESS_DENIED);
  }
  if (f.removable) {
    struct stat st {};
    if (fstat(f.fd, &st) != 0) return dos_error_from_errno(errno, DOS_ACCESS_DENIED);
    uint64_t start = static_cast<uint64_t>(pos), size = static_cast<uint64_t>(st.st_size);
    uint64_t limit = start + count > size ? size_limit(*f.removable, f.medium_root, size) : start + count;
    if (start + count > limit) {
      if (limit <= start) return DOS_OK;  // the disk is full: nothing is stored
      count = static_cast<uint32_t>(limit - start);
    }
  }
  int rc = DOS_OK;
  if (count == 0) {
    // A write of no bytes sets the file's end at the position, as in DOS.
    if (ftruncate(f.fd, pos) != 0) return dos_error_from_errno(errno, DOS_ACCESS_DENIED);
  } else {
    rc = write_all(f.fd, buffer, count, done);
  }
  if (rc == DOS_OK && !f.archive_marked) {
    mark_archive(f.fd);
    f.archive_marked = true;
  }
  return rc;
}

}  // namespace

int host_descriptor(int handle, int& fd) {
  OpenFile* f = table().get(handle);
  if (!f) return DOS_INVALID_HANDLE;
  fd = f->fd;
  return DOS_OK;
}

int file_at(int handle, FileAt& file) {
  int fd = -1;
  if (host_descriptor(handle, fd) != DOS_OK || fd < 0) return DOS_INVALID_HANDLE;
  file.fd = fd;
  return DOS_OK;
}

long read_at(const FileAt& file, void* buffer, size_t count, int64_t offset) {
  ssize_t n;
  do {
    n = pread(file.fd, buffer, count, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  return static_cast<long>(n);
}

namespace {

// Creates a file that does not exist yet, through its directory's descriptor.
int create_file(const HostPath& p, uint16_t attributes, int& handle) {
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
  return add_host_file(fd, p, true, true, true, handle);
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

}  // namespace

namespace {

// Creates (or empties) or opens a file of a disk image.
int open_in_image(const char* path, bool create, bool must_be_new, uint16_t attributes, int mode, int& handle) {
  ImagePath p;
  int access = mode & 7;
  if (int rc = image_path(path, create || access != OPEN_READ, p)) return rc;
  if (p.is_device) {
    if (must_be_new) return DOS_FILE_EXISTS;
    HostPath device;
    device.device = p.device;
    return open_device(device, handle);
  }
  if (p.parts.empty()) return DOS_ACCESS_DENIED;  // the root
  OpenFile f{Kind::image, -1, access != OPEN_WRITE || create, create || access != OPEN_READ, true};
  int rc = create ? p.image.volume->create(p.inside, static_cast<uint8_t>(attributes), f.in_image, must_be_new)
                  : p.image.volume->open(p.inside, access, f.in_image);
  if (rc) return rc;
  f.image = p.image;
  f.inside = p.inside;
  return table().add(std::move(f), handle);
}

}  // namespace

int dos_create(const char* path, uint16_t attributes, int& handle) {
  poll_break();
  if (attributes & (ATTR_VOLUME | ATTR_DIRECTORY)) return DOS_ACCESS_DENIED;
  if (on_image(path)) return open_in_image(path, true, false, attributes, OPEN_READ_WRITE, handle);
  HostPath p;
  if (int rc = locate(path, p)) return rc == DOS_FILE_NOT_FOUND ? DOS_PATH_NOT_FOUND : rc;
  if (p.is_device) return open_device(p, handle);
  if (!p.exists) return create_file(p, attributes, handle);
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
  return add_host_file(fd, p, true, true, true, handle);
}

int dos_create_new(const char* path, uint16_t attributes, int& handle) {
  poll_break();
  if (attributes & (ATTR_VOLUME | ATTR_DIRECTORY)) return DOS_ACCESS_DENIED;
  if (on_image(path)) return open_in_image(path, true, true, attributes, OPEN_READ_WRITE, handle);
  HostPath p;
  if (int rc = locate(path, p, false)) return rc == DOS_FILE_NOT_FOUND ? DOS_PATH_NOT_FOUND : rc;
  if (p.is_device || p.exists) return DOS_FILE_EXISTS;
  return create_file(p, attributes, handle);
}

int dos_open(const char* path, int mode, int& handle) {
  poll_break();
  int access = mode & 7;  // the sharing and inheritance bits above are accepted and not needed
  if (access > OPEN_READ_WRITE || mode < 0 || mode > 0xff) return DOS_INVALID_ACCESS;
  if (on_image(path)) return open_in_image(path, false, false, 0, access, handle);
  HostPath p;
  if (access == OPEN_READ)
    if (int fd = open_as_written(path, p); fd >= 0) return add_host_file(fd, p, true, false, false, handle);
  if (int rc = locate(path, p)) return rc;
  if (p.is_device) return open_device(p, handle);
  if (!p.exists) return DOS_FILE_NOT_FOUND;
  if (!S_ISREG(p.at.st.st_mode)) return DOS_ACCESS_DENIED;  // a directory, or a host pipe or device
  bool writes = access != OPEN_READ;
  if (writes && !(p.at.st.st_mode & S_IWUSR)) return DOS_ACCESS_DENIED;
  if (writes)
    if (int rc = check_change(p.at)) return rc;
  int rc = DOS_OK;
  int fd = open_found(p, access == OPEN_READ ? O_RDONLY : access == OPEN_WRITE ? O_WRONLY : O_RDWR, rc);
  if (fd < 0) return rc;
  return add_host_file(fd, p, access != OPEN_WRITE, writes, false, handle);
}

int host_file_identity(int handle, uint64_t& device, uint64_t& inode) {
  OpenFile* f = table().get(handle);
  if (f && f->kind == Kind::image) {
    device = image_file_device(f->image);
    inode = f->in_image.place;
    return DOS_OK;
  }
  struct stat st {};
  if (!f || f->kind != Kind::host || fstat(f->fd, &st) != 0) return DOS_INVALID_HANDLE;
  device = st.st_dev;
  inode = st.st_ino;
  return DOS_OK;
}

bool KnownIdentity::is(int handle, uint64_t device, uint64_t inode) {
  if (handle < 0) return false;
  if (!read_) {
    if (host_file_identity(handle, device_, inode_) != 0) return false;
    read_ = true;
  }
  return device == device_ && inode == inode_;
}

int set_handle_attributes(int handle, uint16_t attributes) {
  poll_break();
  OpenFile* f = table().get(handle);
  if (!f) return DOS_INVALID_HANDLE;
  if (f->kind == Kind::image) return f->image.volume->set_attributes(f->inside, static_cast<uint8_t>(attributes));
  if (f->kind != Kind::host) return DOS_ACCESS_DENIED;
  struct stat st {};
  if (fstat(f->fd, &st) != 0) return dos_error_from_errno(errno, DOS_ACCESS_DENIED);
  f->archive_marked = true;  // what is set here stays, also after further writes
  return set_attributes_of(f->fd, st, attributes);
}

int dos_close(int handle) {
  poll_break();
  if (!table().get(handle)) return DOS_INVALID_HANDLE;
  return table().remove(handle);
}

int dos_read(int handle, void* buffer, uint32_t count, uint32_t& done) {
  poll_break();
  done = 0;
  OpenFile* f = table().get(handle);
  if (!f) return DOS_INVALID_HANDLE;
  switch (f->kind) {
    case Kind::nul: return DOS_OK;
    case Kind::con:
    case Kind::standard_input: return read_all(0, static_cast<char*>(buffer), count, done);
    case Kind::host:
      if (!f->readable) return DOS_ACCESS_DENIED;
      return read_all(f->fd, static_cast<char*>(buffer), count, done);
    case Kind::image:
      if (!f->readable) return DOS_ACCESS_DENIED;
      return f->image.volume->read(f->in_image, buffer, count, done);
    default: return DOS_ACCESS_DENIED;
  }
}

int dos_write(int handle, const void* buffer, uint32_t count, uint32_t& done) {
  poll_break();
  done = 0;
  OpenFile* f = table().get(handle);
  if (!f) return DOS_INVALID_HANDLE;
  const char* bytes = static_cast<const char*>(buffer);
  switch (f->kind) {
    case Kind::nul: break;
    case Kind::standard_error: err_write(bytes, count); break;
    case Kind::host: return write_host(*f, bytes, count, done);
    case Kind::image:
      if (!f->writable) return DOS_ACCESS_DENIED;
      return f->image.volume->write(f->in_image, bytes, count, done);
    default: out_write(bytes, count); break;  // standard input and output and CON: the console
  }
  done = count;
  return DOS_OK;
}

int dos_seek(int handle, int32_t offset, int from, int32_t& position) {
  poll_break();
  OpenFile* f = table().get(handle);
  if (!f) return DOS_INVALID_HANDLE;
  if (from < SEEK_FROM_START || from > SEEK_FROM_END) return DOS_INVALID_FUNCTION;
  if (f->kind == Kind::image) {
    int64_t base = from == SEEK_FROM_START ? 0 : from == SEEK_FROM_CURRENT ? f->in_image.position : f->in_image.size;
    int64_t target = base + offset;
    if (target < 0 || target > INT32_MAX) return DOS_INVALID_FUNCTION;
    f->in_image.position = static_cast<uint32_t>(target);
    position = static_cast<int32_t>(target);
    return DOS_OK;
  }
  if (f->kind != Kind::host) {
    position = 0;  // devices have no position
    return DOS_OK;
  }
  int64_t base = 0;
  if (from == SEEK_FROM_CURRENT) {
    base = lseek(f->fd, 0, SEEK_CUR);
  } else if (from == SEEK_FROM_END) {
    struct stat st {};
    base = fstat(f->fd, &st) == 0 ? st.st_size : -1;
  }
  if (base < 0) return dos_error_from_errno(errno, DOS_ACCESS_DENIED);
  int64_t target = base + offset;
  if (target < 0 || target > INT32_MAX) return DOS_INVALID_FUNCTION;
  if (lseek(f->fd, target, SEEK_SET) < 0) return dos_error_from_errno(errno, DOS_ACCESS_DENIED);
  position = static_cast<int32_t>(target);
  return DOS_OK;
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
int dos_create_unnamed(const char* path, int& handle) {
  poll_break();
  if (on_image(path)) return DOS_INVALID_FUNCTION;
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
  OpenFile f{Kind::host, fd, true, true, true};
  f.unnamed_in = place.dir;
  return table().add(std::move(f), handle);
}

int image_file_time(int handle, bool set, uint16_t& date, uint16_t& time) {
  OpenFile* f = table().get(handle);
  if (!f || f->kind != Kind::image) return -1;
  return set ? f->image.volume->set_file_time(f->in_image, date, time)
             : f->image.volume->get_file_time(f->in_image, date, time);
}

int dos_name_unnamed(int handle, const char* name) {
  poll_break();
  OpenFile* f = table().get(handle);
  if (!f || !f->unnamed_in) return DOS_INVALID_HANDLE;
  HostEntry place;
  if (int rc = new_entry_in(f->unnamed_in, name, place)) return rc;
  if (int rc = check_change(place)) return rc;
  if (!link_unnamed(f->fd, place)) return errno == EEXIST ? DOS_FILE_EXISTS : dos_error_from_errno(errno, DOS_ACCESS_DENIED);
  note_change(*place.dir, place.dir_seen, nullptr, &place.name);
  f->unnamed_in = DirRef{};
  return DOS_OK;
}

}  // namespace pc
