// DOS paths resolved component by component on the case-sensitive host.
#include "pc/host_paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "pc/ascii_lower.h"
#include "pc/current_dir.h"
#include "pc/dos.h"
#include "pc/drives.h"
#include "pc/host_errors.h"

namespace pc {

namespace {

std::string join(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

// Empty when the path cannot be resolved, for instance when it is missing or its links form a
// loop; callers test for that. realpath() allocates the result with malloc, hence free as the
// deleter.
std::string real_path(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> r(realpath(path.c_str(), nullptr), &std::free);
  return r ? std::string(r.get()) : std::string();
}

// The name under which `name` exists in `dir`: itself when it exists as written, else the first
// (in byte order) entry that equals it ignoring case; empty when there is none.
std::string find_entry(const std::string& dir, const std::string& name) {
  struct stat st {};
  // An exact match saves reading the directory, and keeps each of several names that differ only
  // in case reachable by its own spelling.
  if (lstat(join(dir, name).c_str(), &st) == 0) return name;
  std::string best;
  for (const std::string& entry : directory_names(dir))
    if (same_name(entry, name) && (best.empty() || entry < best)) best = entry;
  return best;
}

bool has_wildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// Both paths must be resolved already. The separator after the prefix matters: with the root
// /srv/c, the path /srv/cd/x starts with the same text but lies outside.
bool contained(const std::string& real, const std::string& real_root) {
  if (real_root == "/") return true;
  return real == real_root || (real.size() > real_root.size() && real.compare(0, real_root.size(), real_root) == 0 &&
                               real[real_root.size()] == '/');
}

}  // namespace

bool same_name(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

bool name_before(const std::string& a, const std::string& b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    char x = ascii_lower(a[i]), y = ascii_lower(b[i]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;  // names that differ only in case keep a fixed order
}

bool device_name(const std::string& name, std::string& device) {
  static const char* const DEVICES[] = {"NUL",  "CON",  "PRN",  "AUX",  "COM1", "COM2",  "COM3",
                                        "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
  // An extension does not hide a device: "nul.txt" is cut at its first dot and matches NUL.
  std::string base = name.substr(0, name.find('.'));
  for (const char* dev : DEVICES) {
    if (same_name(base, dev)) {
      device = dev;
      return true;
    }
  }
  return false;
}

std::vector<std::string> directory_names(const std::string& dir) {
  std::vector<std::string> names;
  read_directory_names(dir, names);
  return names;
}

int read_directory_names(const std::string& dir, std::vector<std::string>& names) {
  names.clear();
  DIR* d = opendir(dir.c_str());
  if (!d) return errno;
  for (;;) {
    // readdir() returns null both at the end and on an error, and leaves errno alone at the end,
    // so it is cleared before each call to tell the two apart.
    errno = 0;
    dirent* e = readdir(d);
    if (!e) break;
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  // Taken before closedir(), which may change errno. After a read error the names gathered so far
  // are dropped, so a caller gets a full list or none.
  int error = errno;
  closedir(d);
  if (error) names.clear();
  return error;
}

bool inside_root(const std::string& host_path, const std::string& root) {
  std::string real = real_path(host_path), real_root = real_path(root);
  return !real.empty() && !real_root.empty() && contained(real, real_root);
}

// Works in two stages: the text is first reduced to a list of components below the drive root,
// then these are looked up on the host one by one, with out.host growing along the way.
int locate(const char* dos_path, HostPath& out) {
  out = HostPath{};
  std::string path = dos_path ? dos_path : "";
  size_t pos = 0;
  int drive = current_drive_index();
  if (path.size() >= 2 && path[1] == ':') {
    char letter = path[0];
    if (!std::isalpha(static_cast<unsigned char>(letter))) return DOS_INVALID_DRIVE;
    drive = std::toupper(static_cast<unsigned char>(letter)) - 'A';
    pos = 2;
  } else if (path.empty()) {
    return DOS_PATH_NOT_FOUND;
  }
  if (!drive_map().drives[drive].mapped) return DOS_INVALID_DRIVE;
  if (!drive_ready(drive)) return DOS_NOT_READY;
  out.drive = drive;
  out.root = drive_root(drive);
  std::string real_root = real_path(out.root);
  if (real_root.empty()) return DOS_NOT_READY;

  std::vector<std::string> wanted;
  if (pos < path.size() && (path[pos] == '\\' || path[pos] == '/')) {
    ++pos;
  } else {
    // A path such as "C:FOO" starts from the current directory of the drive it names, which need
    // not be the current drive.
    wanted = current_dir_parts(drive);
  }
  while (pos <= path.size()) {
    size_t end = path.find_first_of("\\/", pos);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Taken off as text, before the host is asked: in "A\..\B" the directory A need not exist.
      // At the root there is nothing to take off, so the path stays there.
      if (!wanted.empty()) wanted.pop_back();
      continue;
    }
    // DOS reads "NAME." as NAME: a trailing dot only says that there is no extension.
    size_t keep = part.find_last_not_of('.');
    // A name of dots alone, such as "...", has no other character to stop at and stays as written;
    // npos + 1 would be 0 and empty it.
    if (keep != std::string::npos) part.resize(keep + 1);
    wanted.push_back(part);
  }

  out.host = out.root;
  out.exists = true;
  for (size_t i = 0; i < wanted.size(); ++i) {
    bool last = i + 1 == wanted.size();
    const std::string& part = wanted[i];
    if (has_wildcard(part)) return last ? DOS_FILE_NOT_FOUND : DOS_PATH_NOT_FOUND;
    // The walk goes on for a device, so the directories before it must still exist; "NODIR\NUL"
    // fails when NODIR is missing.
    if (last && device_name(part, out.device)) out.is_device = true;
    std::string name = find_entry(out.host, part);
    if (name.empty()) {
      // A missing last component is still a success, with exists false and host the path it would
      // have, so that callers can create or rename to it.
      if (!last) return DOS_PATH_NOT_FOUND;
      out.parts.push_back(part);
      out.host = join(out.host, part);
      out.exists = false;
      return DOS_OK;
    }
    std::string host = join(out.host, name);
    struct stat st {};
    if (lstat(host.c_str(), &st) != 0) return dos_error_from_errno(errno, last ? DOS_FILE_NOT_FOUND : DOS_PATH_NOT_FOUND);
    if (S_ISLNK(st.st_mode)) {
      // A link may lead elsewhere within the drive, but not out of its root. out.host keeps the
      // path of the link itself, so a later unlink() or rename() acts on the link and not on its
      // target.
      std::string real = real_path(host);
      if (real.empty() || !contained(real, real_root)) return last ? DOS_ACCESS_DENIED : DOS_PATH_NOT_FOUND;
    }
    // stat() follows a link, so a linked directory can be walked through, while a file in the
    // middle of a path ends the walk.
    if (!last && (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) return DOS_PATH_NOT_FOUND;
    out.parts.push_back(name);
    out.host = host;
  }
  return DOS_OK;
}

int locate_entry(const char* dos_path, HostPath& out, struct stat& st) {
  if (int rc = locate(dos_path, out)) return rc;
  // Success with st untouched: callers must test is_device before they read st.
  if (out.is_device) return DOS_OK;
  if (!out.exists || stat(out.host.c_str(), &st) != 0) return DOS_FILE_NOT_FOUND;
  return DOS_OK;
}

int resolve_path(const char* dos_path, std::string& host_path) {
  HostPath p;
  int rc = locate(dos_path, p);
  // host_path changes only on success, which includes a last component that does not exist yet.
  if (rc == DOS_OK) host_path = p.host;
  return rc;
}

}  // namespace pc
