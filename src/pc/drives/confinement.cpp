// The confinement of the PC's changes on the host to a directory. Declared in pc/confinement.h
// and drives/host_paths.h.
#include "pc/confinement.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "drives/host_paths.h"
#include "drives/host_walk.h"
#include "drives/image_paths.h"
#include "drives/way_cache.h"
#include "pc/dos_codes.h"

namespace pc {

namespace {

// The confinement of confine_changes(): a directory's place on a drive root.
struct Confinement {
  bool set = false;
  std::string root;
  std::string path;
};

Confinement& confinement() {
  static Confinement& c = *new Confinement;
  return c;
}

// The place below the root of an entry.
std::string place_of(const HostEntry& e) {
  if (e.name == ".") return e.dir->path;
  return e.dir->path.empty() ? e.name : e.dir->path + "/" + e.name;
}

bool within(const std::string& place, const std::string& bound) {
  return bound.empty() || place == bound ||
         (place.size() > bound.size() && place.compare(0, bound.size(), bound) == 0 && place[bound.size()] == '/');
}

// within(place_of(e), bound), without making the place: an entry lies within the bound when its
// directory does, or when it is the bound itself.
bool entry_within(const HostEntry& e, const std::string& bound) {
  const std::string& dir = e.dir->path;
  if (within(dir, bound)) return true;
  if (e.name == ".") return false;
  if (dir.empty()) return bound == e.name;
  return bound.size() == dir.size() + 1 + e.name.size() && bound.compare(0, dir.size(), dir) == 0 &&
         bound[dir.size()] == '/' && bound.compare(dir.size() + 1, std::string::npos, e.name) == 0;
}

}  // namespace

int confine_changes(const char* dos_dir) {
  Confinement& c = confinement();
  c = Confinement{};
  if (!dos_dir) return DOS_OK;
  if (on_image(dos_dir)) {
    // Names in an image lead nowhere else; a run confined to an image changes nothing on the host.
    c.set = true;
    return DOS_OK;
  }
  HostPath p;
  if (int rc = locate(dos_dir, p)) return rc;
  if (p.is_device || !p.exists || !S_ISDIR(p.at.st.st_mode)) return DOS_PATH_NOT_FOUND;
  c.set = true;
  c.root = p.at.dir->root;
  c.path = place_of(p.at);
  return DOS_OK;
}

int check_change(const HostEntry& entry) {
  const Confinement& c = confinement();
  if (!c.set) return DOS_OK;
  return entry.dir->root == c.root && entry_within(entry, c.path) ? DOS_OK : DOS_ACCESS_DENIED;
}

int path_within_confinement(const char* dos_path) {
  if (on_image(dos_path)) return DOS_OK;  // an image holds no links
  // A path in the directory of the last one, its last component missing or no link: at once.
  HostEntry dir;
  std::string last;
  if (remembered_way(dos_path, dir, last, false) && !has_wildcard(last)) {
    // A name that the index as last kept lacks is missing, without a status read: a change made
    // there looks its name up again then (and never follows a link that came meanwhile).
    if (index_lacks(*dir.dir, last)) return check_change(HostEntry{dir.dir, {}, ".", {}});
    if (fstat(dir.dir->fd, &dir.dir_seen) == 0) {
      // The index, current as of the status just taken, holds no spelling of the name.
      std::string shown;
      if (indexed_name(*dir.dir, dir.dir_seen, last, shown) == 0 && shown.empty())
        return check_change(HostEntry{dir.dir, {}, ".", {}});
      HostEntry entry{dir.dir, dir.dir_seen, "", {}};
      const int error = lookup(dir, last, entry.name, entry.st);
      if (error == ENOENT) return check_change(HostEntry{dir.dir, {}, ".", {}});
      if (error == 0 && !S_ISLNK(entry.st.st_mode)) return check_change(entry);
    }
  }
  HostPath p;
  int rc = walk(dos_path, p, true, true);
  if (rc == LINK_OUT) return DOS_ACCESS_DENIED;
  if (rc) return rc;
  return p.exists ? check_change(p.at) : check_change(HostEntry{p.at.dir, {}, ".", {}});
}

}  // namespace pc
