// Where a FAT volume keeps what: its layout, read from the boot sector's parameter block, or from
// the image's size and media byte for an old image that has none.
#pragma once
#include <cstdint>
#include <string>

namespace pc::fat {

struct Layout {
  uint32_t bytes_per_sector = 0;
  uint32_t sectors_per_cluster = 0;
  uint32_t fats = 0;                 // copies of the FAT
  uint32_t fat_sectors = 0;          // of one copy
  uint32_t root_entries = 0;
  uint32_t total_sectors = 0;
  uint8_t media = 0;
  int fat_bits = 12;                 // 12 or 16
  uint32_t fat_start = 0;            // first sector of the first FAT
  uint32_t root_start = 0;           // first sector of the root directory
  uint32_t data_start = 0;           // first sector of cluster 2
  uint32_t clusters = 0;             // data clusters: numbers 2 .. clusters + 1

  uint32_t cluster_bytes() const { return bytes_per_sector * sectors_per_cluster; }
  uint64_t total_bytes() const { return uint64_t{total_sectors} * bytes_per_sector; }
  uint64_t cluster_offset(uint32_t cluster) const {
    return (uint64_t{data_start} + uint64_t{cluster - 2} * sectors_per_cluster) * bytes_per_sector;
  }
  uint64_t root_offset() const { return uint64_t{root_start} * bytes_per_sector; }
  bool valid_cluster(uint32_t c) const { return c >= 2 && c <= clusters + 1; }
};

// The layout of an image of `image_bytes` whose first sector is `boot` (512 bytes) and whose
// second starts with `fat_media` (the FAT's media byte): true, or false with why it is no DOS disk.
bool read_layout(const uint8_t* boot, uint8_t fat_media, uint64_t image_bytes, Layout& out, std::string& why);

}  // namespace pc::fat
