// Whether an entry's stored name may be restored where it points.
#include "tav/safe_target.h"

#include <cstring>
#include <string>
#include <string_view>

#include "pc/console.h"
#include "pc/dos.h"
#include "pc/host_paths.h"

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
  return links_stay_within(path);
}

bool confine_restore(bool within_current_dir) { return pc::confine_changes(within_current_dir ? "." : "\\") == 0; }

void report_unsafe_target(TargetPlace place, const char* path, bool within_current_dir) {
  const char* bound = within_current_dir ? "the current directory" : "the drive's root";
  switch (place) {
    case TargetPlace::outside:
      pc::err_printf("* * * Not restored, the name leads outside %s: %s\n", bound, path);
      break;
    case TargetPlace::through_link:
      pc::err_printf("* * * Not restored, a link leads outside %s: %s\n", bound, path);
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
