// A directory's slots (32 bytes each): the root's fixed region or a sub-directory's chain.
#pragma once
#include <cstdint>
#include <vector>

#include "drives/fat/boot_sector.h"
#include "drives/fat/fat_table.h"
#include "drives/fat/fat_volume.h"
#include "drives/fat/image_file.h"

namespace pc::fat {

constexpr size_t SLOT_BYTES = 32;
constexpr size_t MAX_DIRECTORY_SLOTS = 65536;  // a directory larger than FAT allows is cut there
constexpr uint8_t ATTR_LONG_NAME = 0x0F;

// Fields of a slot.
inline uint32_t slot_u16(const uint8_t* s, int at) { return s[at] | s[at + 1] << 8; }
inline void put_u16(uint8_t* s, int at, uint32_t v) {
  s[at] = static_cast<uint8_t>(v);
  s[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline uint32_t slot_size(const uint8_t* s) { return slot_u16(s, 28) | slot_u16(s, 30) << 16; }
inline void put_size(uint8_t* s, uint32_t v) {
  put_u16(s, 28, v & 0xFFFF);
  put_u16(s, 30, v >> 16);
}
inline uint32_t slot_cluster(const uint8_t* s) { return slot_u16(s, 26); }
// The write time and date (and the access date with them, as DOS 7 keeps it); for an entry being
// made, its creation time and date as well.
inline void put_written(uint8_t* s, uint16_t date, uint16_t time, bool made = false) {
  if (made) {
    s[13] = 0;
    put_u16(s, 14, time);
    put_u16(s, 16, date);
  }
  put_u16(s, 18, date);
  put_u16(s, 22, time);
  put_u16(s, 24, date);
}

enum class SlotKind { end, free, long_name, label, unusable, entry };
// What a slot holds (an entry with a name no DOS program can use is unusable).
SlotKind slot_kind(const uint8_t* slot);

struct Directory {
  uint32_t first_cluster = 0;       // 0: the root
  std::vector<uint32_t> clusters;   // a sub-directory's chain
  std::vector<uint8_t> slots;
  uint32_t per_cluster = 0;         // slots of one cluster

  size_t count() const { return slots.size() / SLOT_BYTES; }
  uint8_t* slot(size_t i) { return slots.data() + i * SLOT_BYTES; }
  const uint8_t* slot(size_t i) const { return slots.data() + i * SLOT_BYTES; }
  uint64_t place(const Layout& l, size_t i) const {
    if (first_cluster == 0) return l.root_offset() + i * SLOT_BYTES;
    return l.cluster_offset(clusters[i / per_cluster]) + (i % per_cluster) * SLOT_BYTES;
  }
};

// Reads the directory whose chain starts at `first_cluster` (0: the root). False when the image
// cannot be read; a damaged chain gives the directory as far as it is whole.
bool read_directory(const ImageFile& image, const Layout& l, FatTable& fat, uint32_t first_cluster, Directory& out);

// The entry a slot holds.
Entry entry_of(const uint8_t* slot, uint64_t place);

// A slot for a new entry: the first free one, or one in a cluster added to a sub-directory (zeroed
// on the image, linked in `fat`, which the caller flushes). DOS_ACCESS_DENIED when the root is full
// or the disk has no free cluster, DOS_WRITE_FAULT when the image cannot be written.
int free_slot(const ImageFile& image, const Layout& l, FatTable& fat, Directory& dir, size_t& index);

// Writes a slot's 32 bytes (from dir's copy) to the image.
bool write_slot(const ImageFile& image, const Layout& l, const Directory& dir, size_t index);

// Marks free the long-name slots in front of a slot, which belong to it.
bool delete_long_name(const ImageFile& image, const Layout& l, Directory& dir, size_t index);

// Marks the slot free, with its long name.
bool delete_slot(const ImageFile& image, const Layout& l, Directory& dir, size_t index);

}  // namespace pc::fat
