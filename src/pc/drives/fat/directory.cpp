// Directories: read whole for each service, written back one slot at a time.
#include "drives/fat/directory.h"

#include <algorithm>
#include <cstring>

#include "drives/fat/entry_names.h"

namespace pc::fat {

// Loads a directory's slots into memory, classifies them, and writes changes back as single slots
// or just their first byte. A Directory pairs the slot copy with its cluster list, and place()
// turns an index into an image offset through that list, so both must grow together. Changes reach
// the copy before the image, so after a failed write the two can differ. In slot_kind the first
// byte is tested before the attributes, which a deleted slot still carries, and long names before
// labels, because their attribute value includes the volume bit.
SlotKind slot_kind(const uint8_t* s) {
  if (s[0] == 0x00) return SlotKind::end;
  if (s[0] == 0xE5) return SlotKind::free;
  if ((s[11] & 0x3F) == ATTR_LONG_NAME) return SlotKind::long_name;
  if (s[11] & ATTR_VOLUME) return SlotKind::label;
  return usable_name(s) ? SlotKind::entry : SlotKind::unusable;
}

bool read_directory(const ImageFile& image, const Layout& l, FatTable& fat, uint32_t first_cluster, Directory& out) {
  out.first_cluster = first_cluster;
  out.per_cluster = l.cluster_bytes() / SLOT_BYTES;
  out.clusters.clear();
  // The root has no chain: its cluster list stays empty and its size comes from the layout.
  if (first_cluster == 0) {
    out.slots.resize(size_t{std::min<uint32_t>(l.root_entries, MAX_DIRECTORY_SLOTS)} * SLOT_BYTES);
    return image.read(l.root_offset(), out.slots.data(), out.slots.size());
  }
  out.clusters = fat.chain(first_cluster).clusters;
  size_t most = MAX_DIRECTORY_SLOTS / out.per_cluster;
  if (out.clusters.size() > most) out.clusters.resize(std::max<size_t>(most, 1));
  size_t cb = l.cluster_bytes();
  out.slots.resize(out.clusters.size() * cb);
  // Runs of adjacent clusters in one read.
  for (size_t i = 0; i < out.clusters.size();) {
    // Clusters 5, 6, 7, 20 take two reads, one of three clusters and one of a single cluster.
    size_t j = i + 1;
    while (j < out.clusters.size() && out.clusters[j] == out.clusters[j - 1] + 1) ++j;
    if (!image.read(l.cluster_offset(out.clusters[i]), out.slots.data() + i * cb, (j - i) * cb)) return false;
    i = j;
  }
  return true;
}

Entry entry_of(const uint8_t* s, uint64_t place) {
  Entry e{};
  std::string name = shown_name(s);
  // Entry e{} starts zeroed and one byte is held back, so the name stays terminated.
  std::memcpy(e.name, name.data(), std::min(name.size(), sizeof e.name - 1));
  e.attributes = s[11] & 0x3F;
  e.time = static_cast<uint16_t>(slot_u16(s, 22));
  e.date = static_cast<uint16_t>(slot_u16(s, 24));
  e.size = e.attributes & ATTR_DIRECTORY ? 0 : slot_size(s);
  e.first_cluster = slot_cluster(s);
  e.place = place;
  return e;
}

int free_slot(const ImageFile& image, const Layout& l, FatTable& fat, Directory& dir, size_t& index) {
  for (size_t i = 0; i < dir.count(); ++i) {
    uint8_t first = dir.slot(i)[0];
    if (first == 0xE5) {
      index = i;
      return DOS_OK;
    }
    if (first == 0x00) {
      // Slots past the end mark are not the directory's: the next one becomes the end mark.
      if (i + 1 < dir.count() && dir.slot(i + 1)[0] != 0) {
        // Once slot i is filled it no longer ends the directory, and a scan would run on into
        // stale slots; the new mark is therefore written first.
        dir.slot(i + 1)[0] = 0;
        if (!image.write(dir.place(l, i + 1), dir.slot(i + 1), 1)) return DOS_WRITE_FAULT;
      }
      index = i;
      return DOS_OK;
    }
  }
  if (dir.first_cluster == 0 || dir.count() + dir.per_cluster > MAX_DIRECTORY_SLOTS || dir.clusters.empty())
    return DOS_ACCESS_DENIED;
  std::vector<uint32_t> added;
  if (!fat.allocate(1, added)) return DOS_ACCESS_DENIED;
  // Zeroed slots read as end marks, so the new cluster must be cleared before it is linked.
  std::vector<uint8_t> zeros(l.cluster_bytes(), 0);
  if (!image.write(l.cluster_offset(added[0]), zeros.data(), zeros.size())) {
    fat.release(added);
    return DOS_WRITE_FAULT;
  }
  fat.set(dir.clusters.back(), added[0]);
  // The old count is the first slot of the added cluster: with 64 slots per cluster, index 64
  // falls in clusters[1] at offset 0.
  index = dir.count();
  dir.clusters.push_back(added[0]);
  dir.slots.resize(dir.slots.size() + zeros.size(), 0);
  return DOS_OK;
}

bool write_slot(const ImageFile& image, const Layout& l, const Directory& dir, size_t index) {
  return image.write(dir.place(l, index), dir.slot(index), SLOT_BYTES);
}

bool delete_long_name(const ImageFile& image, const Layout& l, Directory& dir, size_t index) {
  // Walks backwards and stops at the first slot that is not a long-name one; index 0 has nothing
  // in front.
  for (size_t i = index; i-- > 0 && slot_kind(dir.slot(i)) == SlotKind::long_name;) {
    dir.slot(i)[0] = 0xE5;
    if (!image.write(dir.place(l, i), dir.slot(i), 1)) return false;
  }
  return true;
}

bool delete_slot(const ImageFile& image, const Layout& l, Directory& dir, size_t index) {
  // The long name goes first, so an interruption leaves a short entry without it, not long-name
  // slots without an owner.
  if (!delete_long_name(image, l, dir, index)) return false;
  dir.slot(index)[0] = 0xE5;
  return image.write(dir.place(l, index), dir.slot(index), 1);
}

}  // namespace pc::fat
