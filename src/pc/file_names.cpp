// Deleting, renaming and asking about files by name. Declared in dos.h.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "pc/break_key.h"
#include "pc/dos.h"
#include "pc/host_attributes.h"
#include "pc/host_errors.h"
#include "pc/host_paths.h"

namespace pc {
namespace {

// The last component of a DOS path as written.
std::string last_component(const char* path) {
  std::string s = path;
  size_t cut = s.find_last_of("\\/");
  // Without a separator the name may still follow a drive letter: in "C:FOO" the cut falls on the
  // colon at index 1, which leaves "FOO".
  if (cut == std::string::npos) cut = s.size() >= 2 && s[1] == ':' ? 1 : std::string::npos;
  return cut == std::string::npos ? s : s.substr(cut + 1);
}

}  // namespace

int dos_delete(const char* path) {
  poll_break();
  HostPath p;
  struct stat st {};
  if (int rc = locate_entry(path, p, st)) return rc;
  if (p.is_device) return DOS_ACCESS_DENIED;
  // On the host, unlink() asks for write permission on the directory and not on the file, so the
  // read-only rule has to be kept here.
  if (S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR)) return DOS_ACCESS_DENIED;  // DOS keeps read-only files
  if (unlink(p.host.c_str()) != 0) return dos_error_from_errno(errno, DOS_FILE_NOT_FOUND);
  return DOS_OK;
}

int dos_rename(const char* from, const char* to) {
  poll_break();
  HostPath a, b;
  if (int rc = locate(from, a)) return rc;
  // A wildcard in the new name comes back from locate() as file not found. That code would point
  // at the source, so the caller gets access denied instead.
  if (int rc = locate(to, b)) return rc == DOS_FILE_NOT_FOUND ? DOS_ACCESS_DENIED : rc;
  if (a.drive != b.drive) return DOS_NOT_SAME_DEVICE;
  struct stat sa {}, sb {};
  if (a.is_device || !a.exists || lstat(a.host.c_str(), &sa) != 0) return DOS_FILE_NOT_FOUND;
  if (a.parts.empty()) return DOS_ACCESS_DENIED;  // a drive's root
  if (b.is_device) return DOS_ACCESS_DENIED;
  std::string name = last_component(to);
  // A path ending in a separator, "." or ".." gives no new name. Past this check the last
  // component was a real one, so b.parts has an entry for back() below.
  if (name.empty() || name == "." || name == "..") return DOS_ACCESS_DENIED;
  // The directory comes as the host spells it, the name as the caller wrote it. Renaming
  // readme.txt to README.TXT finds b at readme.txt, yet target ends in README.TXT.
  std::string target = b.host.substr(0, b.host.size() - b.parts.back().size()) + name;
  if (b.exists) {
    // Only the same file under another spelling of its name: a change of case.
    if (lstat(b.host.c_str(), &sb) != 0 || sb.st_ino != sa.st_ino || sb.st_dev != sa.st_dev) return DOS_ACCESS_DENIED;
    if (target == a.host) return DOS_OK;
    if (::rename(a.host.c_str(), target.c_str()) != 0) return dos_error_from_errno(errno, DOS_PATH_NOT_FOUND);
    return DOS_OK;
  }
  // RENAME_NOREPLACE makes the host refuse a target that appeared after the lookup above. Its
  // EEXIST becomes DOS_ACCESS_DENIED.
  if (renameat2(AT_FDCWD, a.host.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0)
    return dos_error_from_errno(errno, DOS_PATH_NOT_FOUND);
  return DOS_OK;
}

int dos_replace(const char* from, const char* to) {
  poll_break();
  HostPath a, b;
  if (int rc = locate(from, a)) return rc;
  if (int rc = locate(to, b)) return rc == DOS_FILE_NOT_FOUND ? DOS_ACCESS_DENIED : rc;
  if (!b.exists) return dos_rename(from, to);
  if (a.drive != b.drive) return DOS_NOT_SAME_DEVICE;
  struct stat sa {}, sb {};
  if (a.is_device || !a.exists || lstat(a.host.c_str(), &sa) != 0) return DOS_FILE_NOT_FOUND;
  if (b.is_device || b.parts.empty() || lstat(b.host.c_str(), &sb) != 0 || S_ISDIR(sb.st_mode))
    return DOS_ACCESS_DENIED;
  // Takes the place of the existing file in one step, under the spelling that file already has on
  // the host, not the one written in `to`.
  if (::rename(a.host.c_str(), b.host.c_str()) != 0) return dos_error_from_errno(errno, DOS_PATH_NOT_FOUND);
  return DOS_OK;
}

int dos_stat(const char* path, DosStat& out) {
  poll_break();
  HostPath p;
  struct stat st {};
  if (int rc = locate_entry(path, p, st)) return rc;
  out = DosStat{};
  out.drive = p.drive;
  // For a device locate_entry() leaves st unfilled, so the entry carries the present time and zero
  // size and attributes.
  if (p.is_device) {
    out.is_device = true;
    calendar_to_dos_time(calendar_time(), out.date, out.time);
    return DOS_OK;
  }
  out.attributes = host_attributes(p.host, st);
  // DOS sizes have 32 bits: a 5 GB file reads as 4294967295 bytes rather than wrapping round to
  // about 1 GB.
  out.size = S_ISDIR(st.st_mode) ? 0 : st.st_size > 0xffffffff ? 0xffffffffu : static_cast<uint32_t>(st.st_size);
  calendar_to_dos_time(static_cast<int32_t>(st.st_mtime), out.date, out.time);
  return DOS_OK;
}

}  // namespace pc
