// The removable drives' inserted media, kept in the run's shared state, and the drives' roots.
// Declared in drives.h.
#include <string_view>

#include "pc/drives.h"
#include "pc/shared_state.h"

namespace pc {
namespace {

// The last `count` components of a path ("/m/maps/disk1", 2: "maps/disk1"); the whole path when
// it has no more.
std::string_view path_tail(std::string_view path, int count) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  // With "/m/maps/disk1" and count 2, start goes from 13 to the slash at 7, then to the one at 2,
  // and the tail begins at 3.
  size_t start = path.size();
  for (int i = 0; i < count; ++i) {
    size_t slash = start == 0 ? std::string_view::npos : path.rfind('/', start - 1);
    if (slash == std::string_view::npos) return path;
    start = slash;
  }
  return path.substr(start + 1);
}

const Drive* removable_drive(int drive) {
  if (drive < 0 || drive >= 26) return nullptr;
  const Drive& d = drive_map().drives[drive];
  return d.mapped && d.removable ? &d : nullptr;
}

}  // namespace

int medium_inserted(int drive) {
  const Drive* d = removable_drive(drive);
  if (!d) return -1;
  int v = shared_state().inserted[drive];
  // MEDIUM_FROM_MAP defers to the medium that the map names at first.
  if (v == MEDIUM_FROM_MAP) v = d->initially_inserted;
  // An index outside the list reads as an empty drive, so a result of 0 or more can index media
  // unchecked.
  return v >= 0 && v < static_cast<int>(d->media.size()) ? v : -1;
}

void insert_medium(int drive, int index) {
  const Drive* d = removable_drive(drive);
  // -1 is accepted and empties the drive; any other index outside the list changes nothing.
  if (!d || index < -1 || index >= static_cast<int>(d->media.size())) return;
  shared_state().inserted[drive] = static_cast<int8_t>(index);
}

void next_media() {
  for (int drive = 0; drive < 26; ++drive) {
    const Drive* d = removable_drive(drive);
    if (!d || d->media.empty()) continue;
    // An empty drive gives -1 and so gets disk 0; of three disks, index 2 wraps to 0.
    int next = (medium_inserted(drive) + 1) % static_cast<int>(d->media.size());
    shared_state().inserted[drive] = static_cast<int8_t>(next);
  }
}

// Lengthens the tail until no other medium shares it: "/a/disk1" beside "/b/disk1" becomes
// "a/disk1". The index must be valid. Two equal paths never differ, so the loop also ends at the
// whole path.
std::string medium_label(const Drive& drive, int index) {
  const std::string& path = drive.media[static_cast<size_t>(index)];
  for (int count = 1;; ++count) {
    std::string_view tail = path_tail(path, count);
    bool unique = true;
    for (size_t m = 0; m < drive.media.size() && unique; ++m)
      unique = m == static_cast<size_t>(index) || path_tail(drive.media[m], count) != tail;
    if (unique || tail.data() == path.data()) return std::string(tail);  // unique, or the whole path
  }
}

// Empty when the drive is out of range, unmapped or holds no medium.
std::string drive_root(int drive) {
  if (drive < 0 || drive >= 26) return {};
  const Drive& d = drive_map().drives[drive];
  if (!d.mapped) return {};
  if (!d.removable) return d.root;
  int m = medium_inserted(drive);
  return m < 0 ? std::string() : d.media[static_cast<size_t>(m)];
}

}  // namespace pc
