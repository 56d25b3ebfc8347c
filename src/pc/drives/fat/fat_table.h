// The file allocation table of a volume: read again when the image may have changed, its changed
// sectors written back to every copy.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "drives/fat/boot_sector.h"
#include "drives/fat/image_file.h"

namespace pc::fat {

// A chain of clusters as a file or directory owns it.
struct Chain {
  std::vector<uint32_t> clusters;
  bool damaged = false;  // cut before a loop, a join with another chain, a free or bad entry, or
                         // a pointer past the last cluster
};

class FatTable {
 public:
  // Reads the first copy's entries of every cluster: false when the image cannot be read. What
  // was decoded from the same bytes before is kept.
  bool load(const ImageFile& image, const Layout& layout);

  uint32_t get(uint32_t cluster) const { return entries_[cluster]; }
  void set(uint32_t cluster, uint32_t value);
  uint32_t end_mark() const { return layout_.fat_bits == 12 ? 0xFFF : 0xFFFF; }
  bool is_end(uint32_t value) const { return value >= (layout_.fat_bits == 12 ? 0xFF8u : 0xFFF8u); }

  // The chain that starts at `first` (none for 0), only as far as it is the owner's alone: every
  // cluster after the first is pointed to by its predecessor only, nothing points to the first, and
  // none is marked free or bad. At most `most` clusters are followed.
  Chain chain(uint32_t first, size_t most = SIZE_MAX) const;

  // Free clusters: marked free, and no other entry points to them (a damaged chain may).
  uint32_t free_clusters() const;
  // `count` free clusters linked into a chain that ends with the last, the first free ones from
  // `from` on (then from the start): false (and nothing changed) when fewer are free.
  bool allocate(uint32_t count, std::vector<uint32_t>& out, uint32_t from = 2);
  // As many as there are of `count`, in the same way.
  void allocate_some(uint32_t count, std::vector<uint32_t>& out, uint32_t from = 2);
  // Marks the clusters free.
  void release(const std::vector<uint32_t>& clusters, size_t from = 0);

  // Whether entries were changed and not written since.
  bool pending() const;

  // Writes the changed sectors to every copy of the FAT, the first copy first, and to a later copy
  // every sector in which it differs from the first (read once after a load: a flush that has
  // written every copy leaves them equal).
  bool flush(const ImageFile& image);

 private:
  bool usable_free(uint32_t c) const { return entries_[c] == 0 && incoming_[c] == 0; }
  void decode();

  Layout layout_;
  std::vector<uint8_t> bytes_;      // the first copy, as far as the clusters reach
  std::vector<uint8_t> fresh_;      // the same as read now (or a later copy), compared with bytes_
  std::vector<bool> dirty_;         // per sector of bytes_
  std::vector<uint16_t> entries_;   // every cluster's entry
  std::vector<uint16_t> incoming_;  // entries that point to each cluster
  bool copies_equal_ = false;       // every copy holds bytes_ (as a whole flush since the load left them)
};

}  // namespace pc::fat
