// Deleting, renaming and asking about files by name on the host. Declared in host_medium.h.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dos/host_attributes.h"
#include "dos/host_medium.h"
#include "host/host_errors.h"
#include "drives/host_paths.h"

namespace pc {
namespace {

// The last component of a DOS path as written.
std::string last_component(const char* path) {
  std::string s = path;
  size_t cut = s.find_last_of("\\/");
  if (cut == std::string::npos) cut = s.size() >= 2 && s[1] == ':' ? 1 : std::string::npos;
  return cut == std::string::npos ? s : s.substr(cut + 1);
}

}  // namespace

int HostMedium::remove(const char* path) {
  HostPath p;
  if (int rc = locate(path, p)) return rc;
  if (p.is_device) return DOS_ACCESS_DENIED;
  if (!p.exists) return DOS_FILE_NOT_FOUND;
  const struct stat& st = p.at.st;
  if (S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR)) return DOS_ACCESS_DENIED;  // DOS keeps read-only files
  if (int rc = check_change(p.named)) return rc;
  if (unlinkat(p.named.dir->fd, p.named.name.c_str(), 0) != 0) return dos_error_from_errno(errno, DOS_FILE_NOT_FOUND);
  note_change(*p.named.dir, p.named.dir_seen, &p.named.name, nullptr);
  return DOS_OK;
}

namespace {

// Renames a's entry to `name` in b's directory, the indexes kept in step.
int rename_entry(const HostPath& a, const HostPath& b, const std::string& name, unsigned flags) {
  if (int rc = check_change(a.named)) return rc;
  if (int rc = check_change(HostEntry{b.named.dir, b.named.dir_seen, name, {}})) return rc;
  if (renameat2(a.named.dir->fd, a.named.name.c_str(), b.named.dir->fd, name.c_str(), flags) != 0)
    return dos_error_from_errno(errno, DOS_PATH_NOT_FOUND);
  if (S_ISDIR(a.named.st.st_mode)) forget_dir(*a.named.dir, a.named.name);
  if (a.named.dir == b.named.dir) {
    note_change(*a.named.dir, a.named.dir_seen, &a.named.name, &name);
  } else {
    note_change(*a.named.dir, a.named.dir_seen, &a.named.name, nullptr);
    note_change(*b.named.dir, b.named.dir_seen, nullptr, &name);
  }
  return DOS_OK;
}

// dos_rename on entries looked up already (both as named).
int rename_located(const HostPath& a, const HostPath& b, const char* to) {
  if (a.drive != b.drive) return DOS_NOT_SAME_DEVICE;
  if (a.is_device || !a.exists) return DOS_FILE_NOT_FOUND;
  if (a.parts.empty()) return DOS_ACCESS_DENIED;  // a drive's root
  if (b.is_device) return DOS_ACCESS_DENIED;
  std::string name = last_component(to);
  if (name.empty() || name == "." || name == "..") return DOS_ACCESS_DENIED;
  if (b.exists) {
    // Only the same file under another spelling of its name: a change of case.
    if (b.named.st.st_ino != a.named.st.st_ino || b.named.st.st_dev != a.named.st.st_dev) return DOS_ACCESS_DENIED;
    if (a.named.dir == b.named.dir && name == a.named.name) return DOS_OK;
    // A host entry of the new spelling itself is another file, which the lookup passed over for
    // the one that its DOS name shows: it stays.
    return rename_entry(a, b, name, name == b.named.name ? 0 : RENAME_NOREPLACE);
  }
  return rename_entry(a, b, name, RENAME_NOREPLACE);
}

}  // namespace

int HostMedium::rename(const char* from, const char* to) {
  HostPath a, b;
  if (int rc = locate(from, a, false)) return rc;
  if (int rc = locate_beside(from, a, to, b, false)) return rc == DOS_FILE_NOT_FOUND ? DOS_ACCESS_DENIED : rc;
  return rename_located(a, b, to);
}

int HostMedium::replace(const char* from, const char* to, bool read_only_too) {
  HostPath a, b;
  if (int rc = locate(from, a, false)) return rc;
  if (int rc = locate_beside(from, a, to, b)) return rc == DOS_FILE_NOT_FOUND ? DOS_ACCESS_DENIED : rc;
  if (a.drive != b.drive) return DOS_NOT_SAME_DEVICE;
  if (a.is_device || !a.exists) return DOS_FILE_NOT_FOUND;
  if (!S_ISREG(a.named.st.st_mode) || b.is_device || b.parts.empty()) return DOS_ACCESS_DENIED;
  if (!b.exists) return rename_located(a, b, to);
  const struct stat& sb = b.at.st;
  if (!S_ISREG(sb.st_mode) || !(read_only_too || (sb.st_mode & S_IWUSR))) return DOS_ACCESS_DENIED;
  if (sb.st_ino == a.named.st.st_ino && sb.st_dev == a.named.st.st_dev) return DOS_OK;
  int fd = open_beneath(a.named.dir->fd, a.named.name, O_RDONLY);
  if (fd < 0) return dos_error_from_errno(errno, DOS_FILE_NOT_FOUND);
  int synced = fsync(fd);
  ::close(fd);
  if (synced != 0) return dos_error_from_errno(errno, DOS_GENERAL_FAILURE);
  return rename_entry(a, b, b.named.name, 0);  // a link at the name is replaced, not followed
}

int HostMedium::stat(const char* path, DosStat& out) {
  HostPath p;
  if (int rc = locate(path, p)) return rc;
  out = DosStat{};
  out.drive = p.drive;
  if (p.is_device) {
    out.is_device = true;
    return DOS_OK;
  }
  if (!p.exists) return DOS_FILE_NOT_FOUND;
  const struct stat& st = p.at.st;
  out.attributes = host_attributes(p.at);
  out.size = S_ISDIR(st.st_mode) ? 0 : st.st_size > 0xffffffff ? 0xffffffffu : static_cast<uint32_t>(st.st_size);
  calendar_to_dos_time(static_cast<int32_t>(st.st_mtime), out.date, out.time);
  out.host_device = st.st_dev;
  out.host_inode = st.st_ino;
  return DOS_OK;
}

}  // namespace pc
