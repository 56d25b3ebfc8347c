// How much a removable disk holds: its clusters, and what its files occupy in whole clusters.
#pragma once
#include <cstdint>
#include <string>

#include "pc/drives.h"

namespace pc {

constexpr uint16_t SECTOR_BYTES = 512;

// Fixed drives report the host's free space in 32 KB clusters, at most 2 GiB - 1 in all.
constexpr uint16_t FIXED_SECTORS_PER_CLUSTER = 64;

// Clusters that the files and sub-directories under a medium's root occupy: a file whole
// clusters of its size, a sub-directory one. Symbolic links occupy nothing and are not followed.
uint32_t used_clusters(const std::string& root, uint32_t cluster_bytes);

// Free clusters of a removable drive's medium (the host directory `root`).
uint32_t free_clusters(const Drive& drive, const std::string& root);

// The size that a file of `size` bytes on that medium may grow to now: its own clusters plus the
// disk's free ones.
uint64_t size_limit(const Drive& drive, const std::string& root, uint64_t size);

}  // namespace pc
