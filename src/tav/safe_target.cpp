// Whether an entry's stored name may be restored where it points.
#include "tav/safe_target.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "pc/ascii_lower.h"
#include "pc/console.h"
#include "pc/dos.h"
#include "pc/confinement.h"
#include "pc/dos_names.h"

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

int current_dir_depth() {
  char dir[64] = "";
  if (pc::dos_get_current_dir(0, dir) != 0) return 0;
  int depth = 0;
  for (const char* p = dir; *p;) {
    while (is_separator(*p)) ++p;
    if (!*p) break;
    ++depth;
    while (*p && !is_separator(*p)) ++p;
  }
  return depth;
}

// The directory of QVR_RESTORE_WITHIN as given, its components from the drive's root, and whether
// the PC confines the run's changes to it (else to the run's own bound, which lies within it).
struct RestoreBound {
  const char* text = nullptr;
  bool on_current_drive = true;
  std::vector<std::string> parts;
  bool confines = false;
};

RestoreBound& restore_bound() {
  static RestoreBound& b = *new RestoreBound;
  return b;
}

// Adds a DOS path's components to parts, '.' and '..' applied.
void add_components(const char* path, std::vector<std::string>& parts) {
  for (const char* p = path; *p;) {
    while (is_separator(*p)) ++p;
    const char* start = p;
    while (*p && !is_separator(*p)) ++p;
    std::string part(start, static_cast<size_t>(p - start));
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else {
      parts.push_back(part);
    }
  }
}

// A path's components from the current drive's root; false for a path on another drive.
bool components_from_root(const char* path, std::vector<std::string>& parts) {
  parts.clear();
  if (path[0] && path[1] == ':') {
    if (pc::drive_index(path[0]) != pc::dos_get_current_drive()) return false;
    path += 2;
  }
  char dir[64] = "";
  if (!is_separator(path[0]) && pc::dos_get_current_dir(0, dir) == 0) add_components(dir, parts);
  add_components(path, parts);
  return true;
}

bool lies_within(const std::vector<std::string>& place, const std::vector<std::string>& bound) {
  if (place.size() < bound.size()) return false;
  for (size_t i = 0; i < bound.size(); ++i)
    if (!pc::same_name(place[i], bound[i])) return false;
  return true;
}

// The part of the path that exists must lie within the bound once its links are followed (the
// PC confines the restore's changes to it, see confine_restore); the parts that do not exist yet
// are made by the restore itself.
TargetPlace links_stay_within(const char* path) {
  int status = pc::path_within_confinement(path);
  if (status == pc::DOS_ACCESS_DENIED) return TargetPlace::through_link;
  // A file on the way: the restore's own making of the directories reports it.
  if (status == 0 || status == pc::DOS_PATH_NOT_FOUND || status == pc::DOS_FILE_NOT_FOUND) return TargetPlace::inside;
  return TargetPlace::unreadable;
}

}  // namespace

TargetPlace check_target(const char* path, bool within_current_dir) {
  if (std::strchr(path, ':')) return TargetPlace::outside;  // a drive, or a device
  bool absolute = is_separator(path[0]);
  if (absolute && within_current_dir) return TargetPlace::outside;
  int depth = absolute || within_current_dir ? 0 : current_dir_depth();
  std::string_view last;
  for (const char* p = path; *p;) {
    while (is_separator(*p)) ++p;
    const char* start = p;
    while (*p && !is_separator(*p)) ++p;
    std::string_view part(start, static_cast<size_t>(p - start));
    if (part.empty()) break;
    last = part;
    std::string device;
    if (pc::has_wildcard(part)) return TargetPlace::wildcard;
    if (pc::device_name(part, device)) return TargetPlace::device;
    if (part == ".") continue;
    if (part == "..") {
      if (--depth < 0) return TargetPlace::outside;
    } else {
      ++depth;
    }
  }
  if (last.empty() || last == "." || last == ".." || is_separator(path[std::strlen(path) - 1]))
    return TargetPlace::no_name;
  const RestoreBound& bound = restore_bound();
  if (bound.text) {
    std::vector<std::string> parts;
    if (!bound.on_current_drive || !components_from_root(path, parts) || !lies_within(parts, bound.parts))
      return TargetPlace::beyond_bound;
  }
  return links_stay_within(path);
}

bool confine_restore(bool within_current_dir, const char*& bound_text) {
  RestoreBound& bound = restore_bound();
  bound = RestoreBound{};
  const char* within = std::getenv("QVR_RESTORE_WITHIN");
  const char* own = within_current_dir ? "." : "\\";
  bound_text = own;
  if (within && *within) {
    bound.text = within;
    bound.on_current_drive = components_from_root(within, bound.parts);
    std::vector<std::string> current;
    components_from_root(own, current);
    // The deeper of the two bounds confines the changes; where neither holds the other, no name
    // passes both checks.
    bound.confines = !(within_current_dir && lies_within(current, bound.parts));
    if (bound.confines) bound_text = within;
  }
  return pc::confine_changes(bound_text) == 0;
}

void report_unsafe_target(TargetPlace place, const char* path, bool within_current_dir) {
  const RestoreBound& restore = restore_bound();
  const char* bound = within_current_dir ? "the current directory" : "the drive's root";
  switch (place) {
    case TargetPlace::outside:
      pc::err_printf("* * * Not restored, the name leads outside %s: %s\n", bound, path);
      break;
    case TargetPlace::beyond_bound:
      pc::err_printf("* * * Not restored, the name leads outside %s: %s\n", restore.text, path);
      break;
    case TargetPlace::through_link:
      pc::err_printf("* * * Not restored, a link leads outside %s: %s\n", restore.confines ? restore.text : bound, path);
      break;
    case TargetPlace::no_name:
      pc::err_printf("* * * Not restored, the name names no file: %s\n", path);
      break;
    case TargetPlace::device:
      pc::err_printf("* * * Not restored, the name is a device's: %s\n", path);
      break;
    case TargetPlace::wildcard:
      pc::err_printf("* * * Not restored, the name holds a wildcard: %s\n", path);
      break;
    case TargetPlace::unreadable:
      pc::err_printf("* * * Not restored, the way to the file cannot be examined: %s\n", path);
      break;
    case TargetPlace::inside:
      break;
  }
}
