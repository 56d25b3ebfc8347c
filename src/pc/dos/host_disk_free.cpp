// Free space: removable disks by their DOS format less what their files occupy, fixed drives by
// the host's free space. Declared in disk_geometry.h and host_medium.h.
#include <sys/statvfs.h>

#include <filesystem>

#include "drives/current_dir.h"
#include "dos/disk_geometry.h"
#include "dos/host_medium.h"
#include "pc/drives.h"

namespace pc {
namespace {

// Applied before the division into clusters, so a fixed drive reports just under 2 GiB at most and
// its counts fit 32 bits.
constexpr uint64_t MAX_BYTES = 0x7fffffff;

// Rounds up: with 1024-byte clusters, 1025 bytes take 2 and an empty file none. cluster_bytes must
// not be 0.
uint32_t clusters_of(uint64_t bytes, uint32_t cluster_bytes) {
  return static_cast<uint32_t>((bytes + cluster_bytes - 1) / cluster_bytes);
}

uint32_t cluster_bytes_of(const Drive& d) { return uint32_t{d.sectors_per_cluster} * SECTOR_BYTES; }

}  // namespace

// Walks the tree below root, which is not counted itself: a directory takes one cluster, a regular
// file its rounded size, and a link nothing, as it is not followed.
uint32_t used_clusters(const std::string& root, uint32_t cluster_bytes) {
  namespace fs = std::filesystem;
  uint64_t used = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    fs::file_status st = it->symlink_status(ec);
    if (ec) break;
    if (fs::is_directory(st)) {
      used += 1;
    } else if (fs::is_regular_file(st)) {
      // A separate error code skips just the file whose size cannot be read; in ec it would end
      // the walk.
      std::error_code size_error;
      uint64_t size = it->file_size(size_error);
      if (!size_error) used += clusters_of(size, cluster_bytes);
    }
  }
  return used > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(used);
}

uint32_t free_clusters(const Drive& drive, const std::string& root) {
  uint32_t used = used_clusters(root, cluster_bytes_of(drive));
  // The host directory can hold more than the disk's format allows, and the unsigned difference
  // would then wrap.
  return used >= drive.clusters ? 0 : drive.clusters - used;
}

uint64_t size_limit(const Drive& drive, const std::string& root, uint64_t size) {
  uint32_t cb = cluster_bytes_of(drive);
  // The file's own clusters count too, with the slack of its last one: 1500 bytes in 1024-byte
  // clusters with 3 free give (2 + 3) * 1024 = 5120.
  return (uint64_t{clusters_of(size, cb)} + free_clusters(drive, root)) * cb;
}

int HostMedium::disk_free(int d, DiskFree& out) {
  if (!drive_ready(d)) return DOS_NOT_READY;
  const Drive& dr = drive_map().drives[d];
  out.bytes_per_sector = SECTOR_BYTES;
  if (dr.removable) {
    out.sectors_per_cluster = dr.sectors_per_cluster;
    out.total_clusters = dr.clusters;
    out.free_clusters = free_clusters(dr, drive_root(d));
    return DOS_OK;
  }
  struct statvfs vfs {};
  if (statvfs(drive_root(d).c_str(), &vfs) != 0) return DOS_NOT_READY;
  uint64_t total = std::min<uint64_t>(uint64_t{vfs.f_blocks} * vfs.f_frsize, MAX_BYTES);
  // f_bavail is what unprivileged processes may use, counted in units of f_frsize.
  uint64_t avail = std::min<uint64_t>(uint64_t{vfs.f_bavail} * vfs.f_frsize, MAX_BYTES);
  uint32_t cluster = uint32_t{FIXED_SECTORS_PER_CLUSTER} * SECTOR_BYTES;
  out.sectors_per_cluster = FIXED_SECTORS_PER_CLUSTER;
  out.total_clusters = static_cast<uint32_t>(total / cluster);
  out.free_clusters = static_cast<uint32_t>(avail / cluster);
  return DOS_OK;
}

}  // namespace pc
