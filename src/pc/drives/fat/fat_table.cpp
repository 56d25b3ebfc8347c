// The file allocation table: entries of 12 or 16 bits, chains checked as they are followed.
#include "drives/fat/fat_table.h"

#include <algorithm>

namespace pc::fat {

bool FatTable::load(const ImageFile& image, const Layout& layout) {
  layout_ = layout;
  uint64_t entries = uint64_t{layout.clusters} + 2;
  uint64_t need = layout.fat_bits == 12 ? (entries * 3 + 1) / 2 : entries * 2;
  uint64_t sectors = (need + layout.bytes_per_sector - 1) / layout.bytes_per_sector;
  bytes_.assign(sectors * layout.bytes_per_sector, 0);
  dirty_.assign(sectors, false);
  incoming_.clear();
  return image.read(uint64_t{layout.fat_start} * layout.bytes_per_sector, bytes_.data(), bytes_.size());
}

uint32_t FatTable::get(uint32_t c) const {
  if (layout_.fat_bits == 16) return bytes_[2 * c] | bytes_[2 * c + 1] << 8;
  size_t at = c + c / 2;
  uint32_t pair = bytes_[at] | bytes_[at + 1] << 8;
  return c & 1 ? pair >> 4 : pair & 0xFFF;
}

void FatTable::set(uint32_t c, uint32_t value) {
  size_t at;
  if (layout_.fat_bits == 16) {
    at = 2 * size_t{c};
    bytes_[at] = static_cast<uint8_t>(value);
    bytes_[at + 1] = static_cast<uint8_t>(value >> 8);
  } else {
    at = c + c / 2;
    uint32_t pair = bytes_[at] | bytes_[at + 1] << 8;
    pair = c & 1 ? (pair & 0x000F) | (value & 0xFFF) << 4 : (pair & 0xF000) | (value & 0xFFF);
    bytes_[at] = static_cast<uint8_t>(pair);
    bytes_[at + 1] = static_cast<uint8_t>(pair >> 8);
  }
  dirty_[at / layout_.bytes_per_sector] = true;
  dirty_[(at + 1) / layout_.bytes_per_sector] = true;
  incoming_.clear();
}

void FatTable::count_incoming() {
  if (!incoming_.empty()) return;
  incoming_.assign(size_t{layout_.clusters} + 2, 0);
  for (uint32_t c = 2; c <= layout_.clusters + 1; ++c) {
    uint32_t next = get(c);
    if (layout_.valid_cluster(next) && incoming_[next] < 2) ++incoming_[next];
  }
}

bool FatTable::usable_free(uint32_t c) {
  count_incoming();
  return get(c) == 0 && incoming_[c] == 0;
}

Chain FatTable::chain(uint32_t first) {
  Chain out;
  if (first == 0) return out;
  count_incoming();
  if (!layout_.valid_cluster(first) || incoming_[first] != 0) {
    out.damaged = true;
    return out;
  }
  // Each cluster after the first has exactly one pointer to it: a loop or a join shows as a second.
  // A cluster marked free or bad is no file's, whatever points to it.
  uint32_t bad = layout_.fat_bits == 12 ? 0xFF7 : 0xFFF7;
  uint32_t c = first;
  for (;;) {
    uint32_t next = get(c);
    if (next == 0 || next == bad) {
      out.damaged = true;
      return out;
    }
    out.clusters.push_back(c);
    if (is_end(next)) return out;
    if (!layout_.valid_cluster(next) || incoming_[next] != 1 || out.clusters.size() > layout_.clusters) {
      out.damaged = true;
      return out;
    }
    c = next;
  }
}

uint32_t FatTable::free_clusters() {
  uint32_t n = 0;
  for (uint32_t c = 2; c <= layout_.clusters + 1; ++c) n += usable_free(c);
  return n;
}

bool FatTable::allocate(uint32_t count, std::vector<uint32_t>& out) {
  out.clear();
  for (uint32_t c = 2; c <= layout_.clusters + 1 && out.size() < count; ++c)
    if (usable_free(c)) out.push_back(c);
  if (out.size() < count) {
    out.clear();
    return false;
  }
  for (size_t i = 0; i < out.size(); ++i) set(out[i], i + 1 < out.size() ? out[i + 1] : end_mark());
  return true;
}

void FatTable::release(const std::vector<uint32_t>& clusters, size_t from) {
  for (size_t i = from; i < clusters.size(); ++i) set(clusters[i], 0);
}

bool FatTable::flush(const ImageFile& image) {
  uint32_t bps = layout_.bytes_per_sector;
  for (uint32_t copy = 0; copy < layout_.fats; ++copy) {
    uint64_t base = (uint64_t{layout_.fat_start} + uint64_t{copy} * layout_.fat_sectors) * bps;
    for (size_t s = 0; s < dirty_.size();) {
      if (!dirty_[s]) {
        ++s;
        continue;
      }
      size_t e = s;
      while (e < dirty_.size() && dirty_[e]) ++e;
      if (!image.write(base + s * bps, bytes_.data() + s * bps, (e - s) * bps)) return false;
      s = e;
    }
  }
  std::fill(dirty_.begin(), dirty_.end(), false);
  return true;
}

}  // namespace pc::fat
