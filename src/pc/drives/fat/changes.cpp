// Changes of names and entries: delete, rename, replace, make and remove directories, attributes
// and times by path. A name disappears before its clusters are freed, and a name appears only
// after its clusters are written and linked, so an interruption leaves lost clusters at most.
#include <algorithm>
#include <cstring>

#include "drives/fat/volume_state.h"

namespace pc::fat {
namespace {

constexpr uint8_t SETTABLE = ATTR_READ_ONLY | ATTR_HIDDEN | ATTR_SYSTEM | ATTR_ARCHIVE;

// A walk to an entry that exists and is no root: 0, or the error the walk gave (a bad name is
// `missing` too).
int walk_existing(VolumeState& v, std::string_view path, Walk& w, int missing) {
  int rc = walk(v, path, w);
  if (rc == DOS_FILE_NOT_FOUND) return missing;
  if (rc) return rc;
  return w.exists ? DOS_OK : missing;
}

// Frees an entry's chain (as far as it is its own) once its slot is gone.
int release_chain(VolumeState& v, uint32_t first) {
  Chain chain = v.fat.chain(first);
  v.fat.release(chain.clusters);
  return v.fat.flush(v.image) ? DOS_OK : DOS_WRITE_FAULT;
}

// Whether a directory holds nothing but "." and "..".
bool empty_directory(const Directory& dir) {
  for (size_t i = 0; i < dir.count(); ++i) {
    const uint8_t* s = dir.slot(i);
    SlotKind kind = slot_kind(s);
    if (kind == SlotKind::end) break;
    if (kind == SlotKind::free || kind == SlotKind::long_name) continue;
    if (kind == SlotKind::entry && s[0] == '.') continue;
    return false;
  }
  return true;
}

// Points a moved directory's ".." at its new parent.
int repoint_parent(VolumeState& v, uint32_t dir_cluster, uint32_t parent) {
  const Layout& l = v.layout;
  if (!l.valid_cluster(dir_cluster)) return DOS_OK;
  uint8_t dots[2 * SLOT_BYTES];
  uint64_t at = l.cluster_offset(dir_cluster);
  if (l.cluster_bytes() < sizeof dots || !v.image.read(at, dots, sizeof dots)) return DOS_WRITE_FAULT;
  uint8_t* s = dots + SLOT_BYTES;
  if (std::memcmp(s, "..         ", 11) != 0) return DOS_OK;
  put_u16(s, 26, parent);
  return v.image.write(at + SLOT_BYTES, s, SLOT_BYTES) ? DOS_OK : DOS_WRITE_FAULT;
}

}  // namespace

int Volume::remove(std::string_view path) {
  VolumeState& v = *state_;
  if (int rc = v.refresh_for_change()) return rc;
  Walk w;
  if (int rc = walk_existing(v, path, w, DOS_FILE_NOT_FOUND)) return rc;
  if (w.root || (w.entry.attributes & (ATTR_DIRECTORY | ATTR_READ_ONLY))) return DOS_ACCESS_DENIED;
  if (!delete_slot(v.image, v.layout, w.dir, w.index)) return DOS_WRITE_FAULT;
  return release_chain(v, w.entry.first_cluster);
}

int Volume::rename(std::string_view from, std::string_view to) {
  VolumeState& v = *state_;
  if (int rc = v.refresh_for_change()) return rc;
  Walk a, b;
  if (int rc = walk_existing(v, from, a, DOS_FILE_NOT_FOUND)) return rc;
  if (a.root) return DOS_ACCESS_DENIED;
  int rc = walk(v, to, b);
  if (rc == DOS_FILE_NOT_FOUND) return DOS_ACCESS_DENIED;  // no name a DOS file can have
  if (rc) return rc;
  const Layout& l = v.layout;
  if (b.exists) {
    if (b.root || b.entry.place != a.entry.place) return DOS_ACCESS_DENIED;
    if (std::memcmp(b.name, a.dir.slot(a.index), 11) == 0) return DOS_OK;
  }
  bool directory = a.entry.attributes & ATTR_DIRECTORY;
  if (a.dir.first_cluster == b.dir.first_cluster) {
    // In its directory: the name is rewritten in place (its long name, which no longer fits, goes).
    if (!delete_long_name(v.image, l, a.dir, a.index)) return DOS_WRITE_FAULT;
    std::memcpy(a.dir.slot(a.index), b.name, 11);
    return write_slot(v.image, l, a.dir, a.index) ? DOS_OK : DOS_WRITE_FAULT;
  }
  // To another directory: never into itself or below.
  uint32_t parent = b.ancestors.back();
  if (directory && std::find(b.ancestors.begin(), b.ancestors.end(), a.entry.first_cluster) != b.ancestors.end())
    return DOS_ACCESS_DENIED;
  size_t index;
  if (int rc2 = free_slot(v.image, l, v.fat, b.dir, index)) return rc2;
  if (!v.fat.flush(v.image)) return DOS_WRITE_FAULT;
  std::memcpy(b.dir.slot(index), a.dir.slot(a.index), SLOT_BYTES);
  std::memcpy(b.dir.slot(index), b.name, 11);
  if (!write_slot(v.image, l, b.dir, index)) return DOS_WRITE_FAULT;
  if (!delete_slot(v.image, l, a.dir, a.index)) return DOS_WRITE_FAULT;
  return directory ? repoint_parent(v, a.entry.first_cluster, parent) : DOS_OK;
}

int Volume::replace(std::string_view from, std::string_view to, bool read_only_too) {
  VolumeState& v = *state_;
  if (int rc = v.refresh_for_change()) return rc;
  Walk a, b;
  if (int rc = walk_existing(v, from, a, DOS_FILE_NOT_FOUND)) return rc;
  if (a.root || (a.entry.attributes & ATTR_DIRECTORY)) return DOS_ACCESS_DENIED;
  int rc = walk(v, to, b);
  if (rc == DOS_FILE_NOT_FOUND) return DOS_ACCESS_DENIED;
  if (rc) return rc;
  if (!b.exists) return rename(from, to);
  if (b.root || (b.entry.attributes & ATTR_DIRECTORY)) return DOS_ACCESS_DENIED;
  if ((b.entry.attributes & ATTR_READ_ONLY) && !read_only_too) return DOS_ACCESS_DENIED;
  if (b.entry.place == a.entry.place) return DOS_OK;
  const Layout& l = v.layout;
  // The new file's name goes first (its clusters are lost until the old name takes them), then the
  // old name is given the new file, then the old file's clusters are freed.
  uint8_t moved[SLOT_BYTES];
  std::memcpy(moved, a.dir.slot(a.index), SLOT_BYTES);
  if (!delete_slot(v.image, l, a.dir, a.index)) return DOS_WRITE_FAULT;
  if (a.dir.first_cluster == b.dir.first_cluster) std::memcpy(b.dir.slots.data(), a.dir.slots.data(), b.dir.slots.size());
  std::memcpy(moved, b.dir.slot(b.index), 11);
  std::memcpy(b.dir.slot(b.index), moved, SLOT_BYTES);
  if (!write_slot(v.image, l, b.dir, b.index)) return DOS_WRITE_FAULT;
  return release_chain(v, b.entry.first_cluster);
}

int Volume::mkdir(std::string_view path) {
  VolumeState& v = *state_;
  if (int rc = v.refresh_for_change()) return rc;
  Walk w;
  int rc = walk(v, path, w);
  if (rc == DOS_FILE_NOT_FOUND) return DOS_PATH_NOT_FOUND;
  if (rc) return rc;
  if (w.exists) return DOS_ACCESS_DENIED;
  if (w.ancestors.size() > MAX_DIRECTORY_DEPTH) return DOS_PATH_NOT_FOUND;
  const Layout& l = v.layout;
  std::vector<uint32_t> own;
  if (!v.fat.allocate(1, own)) return DOS_ACCESS_DENIED;
  size_t index;
  if (int rc2 = free_slot(v.image, l, v.fat, w.dir, index)) return rc2;
  // The new directory's cluster with "." and "..", then the FAT, then its entry.
  uint16_t date, time;
  now_packed(date, time);
  uint8_t dots[2 * SLOT_BYTES] = {};
  uint8_t* dot = dots;
  uint8_t* dotdot = dots + SLOT_BYTES;
  std::memset(dot, ' ', 11);
  dot[0] = '.';
  std::memset(dotdot, ' ', 11);
  dotdot[0] = dotdot[1] = '.';
  for (uint8_t* s : {dot, dotdot}) {
    s[11] = ATTR_DIRECTORY;
    put_written(s, date, time, true);
  }
  put_u16(dot, 26, own[0]);
  put_u16(dotdot, 26, w.ancestors.back());
  std::vector<uint8_t> cluster(l.cluster_bytes(), 0);
  std::copy(dots, dots + sizeof dots, cluster.begin());
  if (!v.image.write(l.cluster_offset(own[0]), cluster.data(), cluster.size())) return DOS_WRITE_FAULT;
  if (!v.fat.flush(v.image)) return DOS_WRITE_FAULT;
  uint8_t* s = w.dir.slot(index);
  std::memset(s, 0, SLOT_BYTES);
  std::memcpy(s, w.name, 11);
  s[11] = ATTR_DIRECTORY;
  put_written(s, date, time, true);
  put_u16(s, 26, own[0]);
  return write_slot(v.image, l, w.dir, index) ? DOS_OK : DOS_WRITE_FAULT;
}

int Volume::rmdir(std::string_view path) {
  VolumeState& v = *state_;
  if (int rc = v.refresh_for_change()) return rc;
  Walk w;
  if (int rc = walk_existing(v, path, w, DOS_PATH_NOT_FOUND)) return rc;
  if (w.root || !(w.entry.attributes & ATTR_DIRECTORY)) return DOS_ACCESS_DENIED;
  Directory inside;
  if (!read_directory(v.image, v.layout, v.fat, w.entry.first_cluster, inside)) return DOS_READ_FAULT;
  if (!empty_directory(inside)) return DOS_ACCESS_DENIED;
  if (!delete_slot(v.image, v.layout, w.dir, w.index)) return DOS_WRITE_FAULT;
  return release_chain(v, w.entry.first_cluster);
}

int Volume::set_attributes(std::string_view path, uint8_t attributes) {
  VolumeState& v = *state_;
  if (int rc = v.refresh_for_change()) return rc;
  Walk w;
  if (int rc = walk_existing(v, path, w, DOS_FILE_NOT_FOUND)) return rc;
  if (w.root || (attributes & ATTR_VOLUME)) return DOS_ACCESS_DENIED;
  uint8_t* s = w.dir.slot(w.index);
  if ((attributes & ATTR_DIRECTORY) && !(s[11] & ATTR_DIRECTORY)) return DOS_ACCESS_DENIED;
  s[11] = static_cast<uint8_t>((s[11] & ATTR_DIRECTORY) | (attributes & SETTABLE));
  return write_slot(v.image, v.layout, w.dir, w.index) ? DOS_OK : DOS_WRITE_FAULT;
}

int Volume::set_entry_time(std::string_view path, uint16_t date, uint16_t time) {
  VolumeState& v = *state_;
  if (int rc = v.refresh_for_change()) return rc;
  Walk w;
  if (int rc = walk_existing(v, path, w, DOS_FILE_NOT_FOUND)) return rc;
  if (w.root) return DOS_ACCESS_DENIED;
  uint8_t* s = w.dir.slot(w.index);
  put_u16(s, 22, time);
  put_u16(s, 24, date);
  return write_slot(v.image, v.layout, w.dir, w.index) ? DOS_OK : DOS_WRITE_FAULT;
}

}  // namespace pc::fat
