// The ways to directories that the walk takes from the caches: the directory cache of host_dirs.h
// by a path's components, and the directory of the last path so taken by its text.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "drives/host_paths.h"

namespace pc {

// The directory that the last path taken from the cache led to, by the text of that path's
// directory part: the next path in the same directory (the files of a restore or of a backup, one
// after the other) comes to it without its components split and joined again. Kept for absolute
// paths on fixed drives; it holds while the cache, which the drive map empties, stays as it was.
struct LastWay {
  std::string text;  // the DOS path up to its last separator, that included
  uint64_t version = 0;
  int current_drive = -1;
  int drive = -1;
  std::string root;
  std::vector<std::string> parts;
  DirRef dir;
};

// The remembered way when a path lies in its directory: cur and last as cached_way() gives them
// (the last component's trailing dots gone); nullptr when the path lies elsewhere or its last
// component is no name.
const LastWay* remembered_way(const char* dos_path, HostEntry& cur, std::string& last, bool check_place);

// The directory of a path's last component from the cache, as cached_way() finds it, its last
// component in last; out's parts and host are filled only with `names`. False with rc 0 when the
// path is to be walked (its components in wanted), with rc set when it names no place.
bool directory_from_cache(const char* dos_path, HostPath& out, std::vector<std::string>& wanted, HostEntry& cur,
                          std::string& last, bool check_place, bool names, int& rc);

}  // namespace pc
