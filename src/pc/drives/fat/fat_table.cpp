// The file allocation table: entries of 12 or 16 bits, decoded once for the bytes read, chains
// checked as they are followed.
#include "drives/fat/fat_table.h"

#include <algorithm>
#include <cstring>

namespace pc::fat {

// Sizes the read by the clusters in use, not by the FAT's full length. Cluster numbers start at 2,
// hence two extra entries: 2847 clusters in FAT12 make 2849 entries, 4274 bytes, 9 sectors of 512.
bool FatTable::load(const ImageFile& image, const Layout& layout) {
  uint64_t entries = uint64_t{layout.clusters} + 2;
  uint64_t need = layout.fat_bits == 12 ? (entries * 3 + 1) / 2 : entries * 2;
  uint64_t sectors = (need + layout.bytes_per_sector - 1) / layout.bytes_per_sector;
  fresh_.resize(sectors * layout.bytes_per_sector);
  // A failed read has touched only the scratch buffer, so the table decoded earlier stays whole.
  if (!image.read(uint64_t{layout.fat_start} * layout.bytes_per_sector, fresh_.data(), fresh_.size())) return false;
  bool same = fresh_ == bytes_ && layout.fat_bits == layout_.fat_bits && layout.clusters == layout_.clusters &&
              layout.bytes_per_sector == layout_.bytes_per_sector;
  layout_ = layout;
  // Changes not flushed by now are dropped: they make bytes_ differ from the image, so the image's
  // version is decoded over them.
  dirty_.assign(sectors, false);
  copies_equal_ = false;
  if (!same) {
    bytes_.swap(fresh_);
    decode();
  }
  return true;
}

void FatTable::decode() {
  size_t n = size_t{layout_.clusters} + 2;
  entries_.resize(n);
  for (size_t c = 0; c < n; ++c) {
    if (layout_.fat_bits == 16) {
      entries_[c] = static_cast<uint16_t>(bytes_[2 * c] | bytes_[2 * c + 1] << 8);
    } else {
      // Two 12-bit entries share three bytes: entry 2 is the low 12 bits at byte 3, entry 3 the
      // high 12 bits at byte 4.
      size_t at = c + c / 2;
      uint32_t pair = bytes_[at] | bytes_[at + 1] << 8;
      entries_[c] = static_cast<uint16_t>(c & 1 ? pair >> 4 : pair & 0xFFF);
    }
  }
  incoming_.assign(n, 0);
  // Entries 0 and 1 belong to no cluster, so they count as pointers to nothing.
  for (size_t c = 2; c < n; ++c)
    if (layout_.valid_cluster(entries_[c])) ++incoming_[entries_[c]];
}

// Keeps entries_, bytes_ and incoming_ in step; chain() and the search for free clusters rely on
// those counts. Only memory changes until flush().
void FatTable::set(uint32_t c, uint32_t value) {
  uint32_t old = entries_[c];
  if (layout_.valid_cluster(old)) --incoming_[old];
  if (layout_.valid_cluster(value)) ++incoming_[value];
  entries_[c] = static_cast<uint16_t>(value);
  size_t at;
  if (layout_.fat_bits == 16) {
    at = 2 * size_t{c};
    bytes_[at] = static_cast<uint8_t>(value);
    bytes_[at + 1] = static_cast<uint8_t>(value >> 8);
  } else {
    at = c + c / 2;
    uint32_t pair = bytes_[at] | bytes_[at + 1] << 8;
    // The other four bits of the pair belong to the neighbouring entry and must survive.
    pair = c & 1 ? (pair & 0x000F) | (value & 0xFFF) << 4 : (pair & 0xF000) | (value & 0xFFF);
    bytes_[at] = static_cast<uint8_t>(pair);
    bytes_[at + 1] = static_cast<uint8_t>(pair >> 8);
  }
  dirty_[at / layout_.bytes_per_sector] = true;
  // A 12-bit entry can straddle two sectors: entry 341 lies in bytes 511 and 512.
  dirty_[(at + 1) / layout_.bytes_per_sector] = true;
}

Chain FatTable::chain(uint32_t first, size_t most) const {
  Chain out;
  if (first == 0) return out;
  // A start that some entry points to lies inside another chain, so no cluster of it is handed
  // out.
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
    if (is_end(next) || out.clusters.size() >= most) return out;
    // The clusters gathered so far stay in the result, so a reader can still use the sound part.
    if (!layout_.valid_cluster(next) || incoming_[next] != 1 || out.clusters.size() > layout_.clusters) {
      out.damaged = true;
      return out;
    }
    c = next;
  }
}

uint32_t FatTable::free_clusters() const {
  uint32_t n = 0;
  for (uint32_t c = 2; c <= layout_.clusters + 1; ++c) n += usable_free(c);
  return n;
}

void FatTable::allocate_some(uint32_t count, std::vector<uint32_t>& out, uint32_t from) {
  out.clear();
  uint32_t last = layout_.clusters + 1;
  // A caller may pass the number after a file's last cluster, which can lie past the volume's end.
  if (!layout_.valid_cluster(from)) from = 2;
  for (uint32_t c = from; c <= last && out.size() < count; ++c)
    if (usable_free(c)) out.push_back(c);
  for (uint32_t c = 2; c < from && out.size() < count; ++c)
    if (usable_free(c)) out.push_back(c);
  // Links only after the search is over: 5, 6, 9 become 5 to 6, 6 to 9, 9 to the end mark. Joining
  // the first to an existing file is left to the caller.
  for (size_t i = 0; i < out.size(); ++i) set(out[i], i + 1 < out.size() ? out[i + 1] : end_mark());
}

bool FatTable::allocate(uint32_t count, std::vector<uint32_t>& out, uint32_t from) {
  allocate_some(count, out, from);
  if (out.size() == count) return true;
  // Each of these entries was 0 before, so releasing them restores the table.
  release(out);
  out.clear();
  return false;
}

// The entry before `from` is not touched: a caller that keeps the front of a chain must set the
// end mark there itself, or the first freed cluster still counts as pointed to and is not reused.
void FatTable::release(const std::vector<uint32_t>& clusters, size_t from) {
  for (size_t i = from; i < clusters.size(); ++i) set(clusters[i], 0);
}

bool FatTable::pending() const { return std::find(dirty_.begin(), dirty_.end(), true) != dirty_.end(); }

bool FatTable::flush(const ImageFile& image) {
  uint32_t bps = layout_.bytes_per_sector;
  std::vector<bool> write = dirty_;
  bool equal = copies_equal_;
  // Stays false if a write fails midway; dirty_ is then kept too, so the next flush repeats the
  // work and compares the copies again.
  copies_equal_ = false;
  bool compared = true;
  for (uint32_t copy = 0; copy < layout_.fats; ++copy) {
    uint64_t base = (uint64_t{layout_.fat_start} + uint64_t{copy} * layout_.fat_sectors) * bps;
    // A later copy also gets every sector in which it differs from the first (one that an
    // interrupted write left behind), so that the copies are equal again.
    if (copy == 1) fresh_.resize(bytes_.size());
    if (copy > 0 && !equal) {
      if (image.read(base, fresh_.data(), fresh_.size())) {
        for (size_t s = 0; s < write.size(); ++s)
          write[s] = dirty_[s] || std::memcmp(fresh_.data() + s * bps, bytes_.data() + s * bps, bps) != 0;
      } else {
        // Without a comparison the sectors already chosen are still written, but the copies are
        // not taken as equal afterwards.
        compared = false;
      }
    }
    for (size_t s = 0; s < write.size();) {
      if (!write[s]) {
        ++s;
        continue;
      }
      // Neighbouring sectors go out in one write: 2, 3 and 4 as a single run.
      size_t e = s;
      while (e < write.size() && write[e]) ++e;
      if (!image.write(base + s * bps, bytes_.data() + s * bps, (e - s) * bps)) return false;
      s = e;
    }
  }
  std::fill(dirty_.begin(), dirty_.end(), false);
  copies_equal_ = compared;
  return true;
}

}  // namespace pc::fat
