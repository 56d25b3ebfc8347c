// Files on a volume: create, open, read, write (data, then the FAT, then the entry), close and
// the time of a handle.
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "drives/fat/volume_state.h"

namespace pc::fat {
namespace {

constexpr uint8_t KEPT_ATTRIBUTES = ATTR_READ_ONLY | ATTR_HIDDEN | ATTR_SYSTEM | ATTR_ARCHIVE;

// The open file's entry as it is on the image now: false when its slot no longer holds a file.
bool read_entry_slot(const VolumeState& v, const OpenFile& f, uint8_t* slot) {
  if (!v.image.read(f.place, slot, SLOT_BYTES)) return false;
  SlotKind kind = slot_kind(slot);
  return (kind == SlotKind::entry || kind == SlotKind::unusable) && !(slot[11] & ATTR_DIRECTORY);
}

// Takes the file's size and first cluster from its entry, which another handle or process may
// have changed since.
int sync_with_entry(const VolumeState& v, OpenFile& f, uint8_t* slot, int fault) {
  if (!read_entry_slot(v, f, slot)) return fault;
  f.first_cluster = slot_cluster(slot);
  f.size = slot_size(slot);
  return DOS_OK;
}

// Transfers [offset, offset + count) of a file's bytes, which its clusters hold, from the image
// into buffer (Byte = uint8_t) or from buffer onto the image (Byte = const uint8_t).
template <typename Byte>
bool transfer(const VolumeState& v, const std::vector<uint32_t>& clusters, uint64_t offset, Byte* buffer,
              uint64_t count) {
  constexpr bool write = std::is_const_v<Byte>;
  const Layout& l = v.layout;
  uint64_t cb = l.cluster_bytes();
  while (count > 0) {
    size_t k = offset / cb;
    uint64_t within = offset % cb;
    // Adjacent clusters in one transfer.
    size_t j = k + 1;
    while (j < clusters.size() && clusters[j] == clusters[j - 1] + 1 && (j - k) * cb < within + count) ++j;
    uint64_t n = std::min<uint64_t>(count, (j - k) * cb - within);
    uint64_t at = l.cluster_offset(clusters[k]) + within;
    bool ok;
    if constexpr (write) ok = v.image.write(at, buffer, n);
    else ok = v.image.read(at, buffer, n);
    if (!ok) return false;
    offset += n;
    buffer += n;
    count -= n;
  }
  return true;
}

bool write_zeros(const VolumeState& v, const std::vector<uint32_t>& clusters, uint64_t offset, uint64_t count) {
  static const uint8_t zeros[16384] = {};
  while (count > 0) {
    uint64_t n = std::min<uint64_t>(count, sizeof zeros);
    if (!transfer(v, clusters, offset, zeros, n)) return false;
    offset += n;
    count -= n;
  }
  return true;
}

void fill_new_slot(uint8_t* slot, const uint8_t* name, uint8_t attributes) {
  std::memset(slot, 0, SLOT_BYTES);
  std::memcpy(slot, name, 11);
  slot[11] = attributes;
  uint16_t date, time;
  now_packed(date, time);
  put_written(slot, date, time, true);
}

}  // namespace

int Volume::create(std::string_view path, uint8_t attributes, OpenFile& f, bool must_be_new) {
  VolumeState& v = *state_;
  if (int rc = v.refresh_for_change()) return rc;
  Walk w;
  int rc = walk(v, path, w);
  if (rc == DOS_FILE_NOT_FOUND) {
    NameForm form = entry_name(path.substr(path.find_last_of("\\/") + 1), w.name);
    return form == NameForm::wildcard ? DOS_FILE_NOT_FOUND : DOS_PATH_NOT_FOUND;
  }
  if (rc) return rc;
  const Layout& l = v.layout;
  uint8_t attr = static_cast<uint8_t>((attributes & KEPT_ATTRIBUTES) | ATTR_ARCHIVE);
  size_t index;
  if (w.exists) {
    if (must_be_new) return DOS_FILE_EXISTS;
    if (w.root || (w.entry.attributes & (ATTR_DIRECTORY | ATTR_READ_ONLY))) return DOS_ACCESS_DENIED;
    // The entry is emptied before its clusters are freed: an interruption leaves lost clusters.
    index = w.index;
    Chain old = v.fat.chain(w.entry.first_cluster);
    uint8_t* slot = w.dir.slot(index);
    slot[11] = attr;
    put_u16(slot, 26, 0);
    put_size(slot, 0);
    uint16_t date, time;
    now_packed(date, time);
    put_written(slot, date, time);
    if (!write_slot(v.image, l, w.dir, index)) return DOS_WRITE_FAULT;
    v.fat.release(old.clusters);
    if (!v.fat.flush(v.image)) return DOS_WRITE_FAULT;
  } else {
    if (int rc2 = free_slot(v.image, l, v.fat, w.dir, index)) return rc2;
    if (!v.fat.flush(v.image)) return DOS_WRITE_FAULT;
    fill_new_slot(w.dir.slot(index), w.name, attr);
    if (!write_slot(v.image, l, w.dir, index)) return DOS_WRITE_FAULT;
  }
  f = OpenFile{};
  f.place = w.dir.place(l, index);
  f.writable = true;
  f.written = true;
  return DOS_OK;
}

int Volume::open(std::string_view path, int mode, OpenFile& f) {
  VolumeState& v = *state_;
  bool writing = mode == OPEN_WRITE || mode == OPEN_READ_WRITE;
  if (int rc = writing ? v.refresh_for_change() : v.refresh()) return rc;
  Walk w;
  if (int rc = walk(v, path, w)) return rc;
  if (!w.exists) return DOS_FILE_NOT_FOUND;
  if (w.root || (w.entry.attributes & ATTR_DIRECTORY)) return DOS_ACCESS_DENIED;
  if (writing && (w.entry.attributes & ATTR_READ_ONLY)) return DOS_ACCESS_DENIED;
  f = OpenFile{};
  f.place = w.entry.place;
  f.first_cluster = w.entry.first_cluster;
  f.size = w.entry.size;
  f.writable = writing;
  return DOS_OK;
}

int Volume::read(OpenFile& f, void* buffer, uint32_t count, uint32_t& done) {
  VolumeState& v = *state_;
  done = 0;
  if (int rc = v.refresh()) return rc;
  uint8_t slot[SLOT_BYTES];
  if (int rc = sync_with_entry(v, f, slot, DOS_READ_FAULT)) return rc;
  if (f.position >= f.size || count == 0) return DOS_OK;
  // The chain as far as this read goes.
  uint64_t cb = v.layout.cluster_bytes();
  uint64_t end = f.position + std::min<uint64_t>(count, f.size - f.position);
  Chain chain = v.fat.chain(f.first_cluster, static_cast<size_t>((end + cb - 1) / cb));
  uint64_t held = std::min<uint64_t>(end, uint64_t{chain.clusters.size()} * cb);
  // A size past the end of the file's chain: the bytes it has, then a read fault.
  if (f.position >= held) return DOS_READ_FAULT;
  uint32_t n = static_cast<uint32_t>(held - f.position);
  if (!transfer(v, chain.clusters, f.position, static_cast<uint8_t*>(buffer), n)) return DOS_READ_FAULT;
  f.position += n;
  done = n;
  return DOS_OK;
}

int Volume::write(OpenFile& f, const void* buffer, uint32_t count, uint32_t& done) {
  VolumeState& v = *state_;
  done = 0;
  if (!f.writable) return DOS_ACCESS_DENIED;
  if (int rc = v.refresh_for_change()) return rc;
  uint8_t slot[SLOT_BYTES];
  if (int rc = sync_with_entry(v, f, slot, DOS_WRITE_FAULT)) return rc;
  const Layout& l = v.layout;
  uint64_t cb = l.cluster_bytes();
  Chain chain = v.fat.chain(f.first_cluster);
  if (chain.damaged || uint64_t{chain.clusters.size()} * cb < f.size) return DOS_WRITE_FAULT;
  f.written = true;
  uint32_t first = f.first_cluster;
  uint8_t attr = slot[11] | ATTR_ARCHIVE;
  if (count == 0 && f.position < f.size) {
    // Cut at the position: the entry first, then the clusters past it are freed.
    size_t keep = static_cast<size_t>((f.position + cb - 1) / cb);
    slot[11] = attr;
    put_u16(slot, 26, keep ? first : 0);
    put_size(slot, f.position);
    if (!v.image.write(f.place, slot, SLOT_BYTES)) return DOS_WRITE_FAULT;
    f.size = f.position;
    f.first_cluster = keep ? first : 0;
    if (keep) v.fat.set(chain.clusters[keep - 1], v.fat.end_mark());
    v.fat.release(chain.clusters, keep);
    return v.fat.flush(v.image) ? DOS_OK : DOS_WRITE_FAULT;
  }
  uint64_t end = std::min<uint64_t>(uint64_t{f.position} + count, UINT32_MAX);
  if (end <= f.size && count == 0) return DOS_OK;
  std::vector<uint32_t> clusters = chain.clusters;
  std::vector<uint32_t> added;
  uint64_t need = (end + cb - 1) / cb;
  if (need > clusters.size()) {
    // Clusters after the file's last where they are free; on a full disk what fits.
    uint64_t more = need - clusters.size();
    v.fat.allocate_some(static_cast<uint32_t>(more), added, clusters.empty() ? 2 : clusters.back() + 1);
    if (added.size() < more) {
      end = (clusters.size() + added.size()) * cb;
      if (end <= f.position) return DOS_OK;
    }
    clusters.insert(clusters.end(), added.begin(), added.end());
  }
  uint32_t written = static_cast<uint32_t>(end - std::min<uint64_t>(end, f.position));
  // Data first: a gap past the old end is zeros, then the bytes given.
  if (f.position > f.size && !write_zeros(v, clusters, f.size, f.position - f.size)) return DOS_WRITE_FAULT;
  if (written && !transfer(v, clusters, f.position, static_cast<const uint8_t*>(buffer), written))
    return DOS_WRITE_FAULT;
  // Then the FAT, then the entry.
  if (!added.empty()) {
    if (chain.clusters.empty()) first = added[0];
    else v.fat.set(chain.clusters.back(), added[0]);
    if (!v.fat.flush(v.image)) return DOS_WRITE_FAULT;
  }
  uint32_t size = static_cast<uint32_t>(std::max<uint64_t>(f.size, end));
  if (size != f.size || first != f.first_cluster || attr != slot[11]) {
    slot[11] = attr;
    put_u16(slot, 26, first);
    put_size(slot, size);
    if (!v.image.write(f.place, slot, SLOT_BYTES)) return DOS_WRITE_FAULT;
  }
  f.size = size;
  f.first_cluster = first;
  f.position = static_cast<uint32_t>(end);
  done = written;
  return DOS_OK;
}

int Volume::close(OpenFile& f) {
  VolumeState& v = *state_;
  if (!f.writable || !f.written || f.time_set) return DOS_OK;
  if (int rc = v.refresh_for_change()) return rc;
  uint8_t slot[SLOT_BYTES];
  if (!read_entry_slot(v, f, slot)) return DOS_OK;  // the file is gone: nothing to stamp
  uint16_t date, time;
  now_packed(date, time);
  put_written(slot, date, time);
  f.written = false;
  return v.image.write(f.place, slot, SLOT_BYTES) ? DOS_OK : DOS_WRITE_FAULT;
}

int Volume::get_file_time(const OpenFile& f, uint16_t& date, uint16_t& time) {
  VolumeState& v = *state_;
  if (int rc = v.refresh()) return rc;
  uint8_t slot[SLOT_BYTES];
  if (!read_entry_slot(v, f, slot)) return DOS_READ_FAULT;
  time = static_cast<uint16_t>(slot_u16(slot, 22));
  date = static_cast<uint16_t>(slot_u16(slot, 24));
  return DOS_OK;
}

int Volume::set_file_time(OpenFile& f, uint16_t date, uint16_t time) {
  VolumeState& v = *state_;
  if (int rc = v.refresh_for_change()) return rc;
  uint8_t slot[SLOT_BYTES];
  if (!read_entry_slot(v, f, slot)) return DOS_WRITE_FAULT;
  put_u16(slot, 22, time);
  put_u16(slot, 24, date);
  f.time_set = true;
  return v.image.write(f.place, slot, SLOT_BYTES) ? DOS_OK : DOS_WRITE_FAULT;
}

}  // namespace pc::fat
