// A DOS path's components below its drive's root. Declared in drives/path_components.h.
#include "drives/path_components.h"

#include <string_view>

#include "drives/current_dir.h"
#include "pc/ascii_lower.h"
#include "pc/dos_codes.h"
#include "pc/dos_names.h"
#include "pc/drives.h"

namespace pc {

// A path without a leading separator starts from the drive's current directory, even after a drive
// letter. With one, parts are added to wanted as it stands, so callers pass it empty.
int split_dos_path(std::string_view path, int& drive, std::vector<std::string>& wanted, const ComponentRule& rule) {
  size_t pos = 0;
  drive = current_drive_index();
  if (path.size() >= 2 && path[1] == ':') {
    drive = drive_index(path[0]);
    if (drive < 0) return DOS_INVALID_DRIVE;
    pos = 2;
  }
  if (!drive_map().drives[drive].mapped) return DOS_INVALID_DRIVE;
  if (pos < path.size() && is_separator(path[pos])) {
    ++pos;
  } else {
    wanted = current_dir_parts(drive);
  }
  wanted.reserve(wanted.size() + 8);
  while (pos <= path.size()) {
    size_t end = pos;
    while (end < path.size() && !is_separator(path[end])) ++end;
    std::string_view part = path.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // At the root ".." is dropped, so a path cannot climb above it.
      if (!wanted.empty()) wanted.pop_back();
      continue;
    }
    wanted.push_back(without_trailing_dots(part));
    // The rule sees a component before a later ".." can remove it. In "A\B\" B is not last, since
    // a separator follows it.
    if (rule)
      if (int rc = rule(wanted.back(), end == path.size())) return rc;
  }
  return DOS_OK;
}

// No rule is passed, so wildcards and device names are left to the walk. An empty path fails here,
// though split_dos_path would take it as the current directory.
int dos_components(const char* dos_path, HostPath& out, std::vector<std::string>& wanted) {
  std::string_view path = dos_path ? dos_path : "";
  if (path.empty()) return DOS_PATH_NOT_FOUND;
  int drive = -1;
  if (int rc = split_dos_path(path, drive, wanted)) return rc;
  out.drive = drive;
  out.root = drive_root(drive);
  return DOS_OK;
}

}  // namespace pc
