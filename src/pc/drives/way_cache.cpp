// The ways to directories that the walk takes from the caches. Declared in drives/way_cache.h.
#include "drives/way_cache.h"

#include <cstring>
#include <string_view>

#include "drives/current_dir.h"
#include "drives/path_components.h"
#include "pc/dos_codes.h"
#include "pc/drives.h"

namespace pc {

namespace {

// The directory of a path's last component straight from the cache, when the components before
// it are written as the host spells them and that place, looked up by the host in one call from
// the drive root's path, is still the directory cached for it: what the walk would find, without
// a call per component. Fills out's parts and host, and cur with the directory. Without
// check_place the cached directory is taken unlooked-at (cur's status left empty).
bool cached_way(HostPath& out, const std::vector<std::string>& wanted, HostEntry& cur, bool check_place = true) {
  std::string place;
  for (size_t i = 0; i + 1 < wanted.size(); ++i) {
    if (has_wildcard(wanted[i])) return false;
    if (i > 0) place += '/';
    place += wanted[i];
  }
  DirRef dir = cached_dir(out.root, place);
  if (!dir) return false;
  struct stat st {};
  if (check_place && !at_its_place(*dir, st)) return false;
  out.parts.assign(wanted.begin(), wanted.end() - 1);
  out.host.reserve(dir->host().size() + 1 + wanted.back().size());  // room for the last component
  out.host = dir->host();
  cur = HostEntry{dir, st, "", {}};
  return true;
}

LastWay& last_way() {
  static LastWay& w = *new LastWay;
  return w;
}

// The length of a DOS path up to its last separator, that included, when a name follows it (the
// path's last component, in the directory that the text before names); 0 otherwise.
size_t directory_text_length(const char* dos_path) {
  size_t cut = std::strlen(dos_path);
  while (cut > 0 && !is_separator(dos_path[cut - 1])) --cut;
  const std::string_view name(dos_path + cut);
  return name.empty() || name == "." || name == ".." ? 0 : cut;
}

void remember_way(const char* dos_path, const HostPath& out, const DirRef& dir) {
  const size_t start = dos_path[0] && dos_path[1] == ':' ? 2 : 0;
  const size_t cut = directory_text_length(dos_path);
  if (cut == 0 || !is_separator(dos_path[start]) || drive_map().drives[out.drive].removable) return;
  LastWay& w = last_way();
  w.text.assign(dos_path, cut);
  w.version = cache_version();
  w.current_drive = current_drive_index();
  w.drive = out.drive;
  w.root = out.root;
  w.parts = out.parts;
  w.dir = dir;
}

}  // namespace

// The remembered way when a path lies in its directory: cur and last as cached_way() gives them
// (the last component's trailing dots gone); nullptr when the path lies elsewhere or its last
// component is no name.
const LastWay* remembered_way(const char* dos_path, HostEntry& cur, std::string& last, bool check_place) {
  const LastWay& w = last_way();
  if (!w.dir || w.version != cache_version() || w.current_drive != current_drive_index()) return nullptr;
  const size_t cut = directory_text_length(dos_path);
  if (cut != w.text.size() || w.text.compare(0, cut, dos_path, cut) != 0) return nullptr;
  struct stat st {};
  if (check_place && !at_its_place(*w.dir, st)) return nullptr;
  cur = HostEntry{w.dir, st, "", {}};
  last = without_trailing_dots(dos_path + cut);
  return &w;
}

// The directory of a path's last component from the cache, as cached_way() finds it, its last
// component in last; out's parts and host are filled only with `names`. False with rc 0 when the
// path is to be walked (its components in wanted), with rc set when it names no place.
bool directory_from_cache(const char* dos_path, HostPath& out, std::vector<std::string>& wanted, HostEntry& cur,
                          std::string& last, bool check_place, bool names, int& rc) {
  rc = DOS_OK;
  if (const LastWay* w = remembered_way(dos_path, cur, last, check_place)) {
    out.drive = w->drive;
    out.root = w->root;
    if (names) {
      out.parts = w->parts;
      out.host.reserve(cur.dir->host().size() + 1 + last.size());
      out.host = cur.dir->host();
    }
    return true;
  }
  if ((rc = dos_components(dos_path, out, wanted))) return false;
  if (wanted.size() < 2 || !cached_way(out, wanted, cur, check_place)) return false;
  last = wanted.back();
  remember_way(dos_path, out, cur.dir);
  return true;
}

bool cached_directory_of(const char* dos_path, HostPath& out, std::string& last, bool check_place) {
  out = HostPath{};
  std::vector<std::string> wanted;
  HostEntry dir;
  int rc = DOS_OK;
  if (!directory_from_cache(dos_path, out, wanted, dir, last, check_place, false, rc) || has_wildcard(last))
    return false;
  out.is_device = device_name(last, out.device);
  out.exists = true;
  out.at = out.named = HostEntry{dir.dir, dir.dir_seen, ".", dir.dir_seen};
  return true;
}

}  // namespace pc
