// The boot sector's parameter block (DOS 3.3 to 7), checked before anything is read by it.
#include "drives/fat/boot_sector.h"

#include "drives/fat/fat_volume.h"

namespace pc::fat {
namespace {

// Turns an image's first sector into a Layout, or into a sentence saying why it cannot be one.
// read_layout collects the numbers, from the parameter block or, for an unsigned sector, from a
// standard floppy format, and layout_of checks them and derives the region starts, the FAT width
// and the cluster count. Both sources pass through layout_of, so they meet the same limits. The
// caller's Layout is written only on success.
uint32_t u16(const uint8_t* p) { return p[0] | p[1] << 8; }
uint32_t u32(const uint8_t* p) { return u16(p) | u16(p + 2) << 16; }
bool power_of_two(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// The layout a parameter block gives, or why it is impossible.
bool layout_of(uint32_t bps, uint32_t spc, uint32_t reserved, uint32_t fats, uint32_t root_entries,
               uint32_t total, uint32_t fat_sectors, uint8_t media, Layout& l, std::string& why) {
  if (bps < 128 || bps > 4096 || !power_of_two(bps)) {
    why = "the boot sector gives " + std::to_string(bps) + " bytes per sector";
    return false;
  }
  // Zero fails power_of_two, so the division by spc below never meets it.
  if (!power_of_two(spc) || spc > 128) {
    why = "the boot sector gives " + std::to_string(spc) + " sectors per cluster";
    return false;
  }
  if (reserved == 0) return why = "the boot sector reserves no sector for itself", false;
  if (fats == 0 || fats > 4) return why = "the boot sector gives " + std::to_string(fats) + " copies of the FAT", false;
  if (fat_sectors == 0) return why = "the boot sector gives a FAT of 0 sectors", false;
  if (root_entries == 0) return why = "the boot sector gives no root directory", false;
  if (total == 0) return why = "the boot sector gives a disk of 0 sectors", false;
  uint64_t fat_end = uint64_t{reserved} + uint64_t{fats} * fat_sectors;
  if (fat_end >= total) return why = "the FAT is larger than the disk", false;
  // Rounded up to whole sectors. A 1.44 MB floppy has 1 + 2 * 9 = 19 sectors before the root, 224
  // entries fill 14, and data starts at sector 33.
  uint64_t root_sectors = (uint64_t{root_entries} * 32 + bps - 1) / bps;
  if (fat_end + root_sectors >= total) return why = "more root directory entries than fit on the disk", false;
  l.bytes_per_sector = bps;
  l.sectors_per_cluster = spc;
  l.fats = fats;
  l.fat_sectors = fat_sectors;
  l.root_entries = root_entries;
  l.total_sectors = total;
  l.media = media;
  l.fat_start = reserved;
  l.root_start = static_cast<uint32_t>(fat_end);
  l.data_start = static_cast<uint32_t>(fat_end + root_sectors);
  uint32_t clusters = (total - l.data_start) / spc;
  if (clusters == 0) return why = "the disk has no room for data", false;
  if (clusters >= 65525) return why = "a FAT32 volume", false;
  // The cluster count alone decides the width: 4084 clusters make FAT12, 4085 make FAT16.
  l.fat_bits = clusters < 4085 ? 12 : 16;
  // A FAT too short for every cluster: the clusters it has no entry for are not used.
  uint64_t entries = uint64_t{fat_sectors} * bps * 8 / l.fat_bits;
  if (entries < 3) return why = "the FAT is too small", false;
  // Entries 0 and 1 stand for no cluster. Nine 512-byte sectors of FAT12 hold 3072 entries, enough
  // for 3070 clusters.
  if (entries - 2 < clusters) clusters = static_cast<uint32_t>(entries - 2);
  l.clusters = clusters;
  return true;
}

}  // namespace

bool read_layout(const uint8_t* b, uint8_t fat_media, uint64_t image_bytes, Layout& out, std::string& why) {
  uint32_t total = u16(b + 19);
  // A zero 16-bit count means that the total is in the 32-bit field.
  if (total == 0) total = u32(b + 32);
  bool signed_sector = b[510] == 0x55 && b[511] == 0xAA;
  bool jump = b[0] == 0xEB || b[0] == 0xE9;
  std::string bpb_why;
  Layout l;
  bool bpb_ok = layout_of(u16(b + 11), b[13], u16(b + 14), b[16], u16(b + 17), total, u16(b + 22), b[21], l, bpb_why);
  if (bpb_ok && !(b[21] >= 0xF0 || signed_sector)) {
    bpb_ok = false;
    bpb_why = "the boot sector's media byte is not a DOS disk's";
  }
  // The size check keeps the cast to 32 bits from cutting a huge image down to a floppy's size.
  if (!bpb_ok && !signed_sector && image_bytes <= UINT32_MAX) {
    // An old disk without a parameter block: a standard floppy known by its size and media byte.
    const FloppyFormat* f = floppy_format(static_cast<uint32_t>(image_bytes));
    if (f && f->media == fat_media) {
      bpb_ok = layout_of(512, f->sectors_per_cluster, 1, 2, f->root_entries, f->bytes / 512, f->fat_sectors,
                         f->media, l, bpb_why);
    } else if (!jump) {
      // With a jump at the start, the reason found in the parameter block is kept, as it says
      // more.
      bpb_why = "the boot sector holds no DOS parameter block";
    }
  }
  if (!bpb_ok) {
    why = bpb_why;
    return false;
  }
  // A longer image is accepted; only missing sectors are refused.
  if (image_bytes < l.total_bytes()) {
    why = "the image is truncated (" + std::to_string(image_bytes) + " of " + std::to_string(l.total_bytes()) + " bytes)";
    return false;
  }
  out = l;
  return true;
}

}  // namespace pc::fat
