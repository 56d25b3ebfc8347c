// Disk images looked at as files, before any is mounted for a drive: which media are images, the
// geometry of an existing one, and the first image of a map that cannot be mounted. Declared in
// image_probe.h.
#include "drives/image_probe.h"

#include <sys/stat.h>

#include <memory>
#include <string_view>

#include "drives/fat/fat_volume.h"
#include "pc/dos_names.h"

namespace pc {
namespace {

std::string_view base_name(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool image_medium(const std::string& path) {
  std::string_view name = base_name(path);
  if (name.size() > 4) {
    std::string_view ext = name.substr(name.size() - 4);
    if (same_name(ext, ".img") || same_name(ext, ".ima")) return true;
  }
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int image_geometry(const std::string& path, Drive& drive, std::string& why) {
  std::unique_ptr<fat::Volume> v;
  if (int rc = fat::Volume::mount(path, v, why)) return rc;
  fat::Space space{};
  struct stat st {};
  if (v->space(space) != DOS_OK || stat(path.c_str(), &st) != 0 || st.st_size > 0x7fffffff) {
    why = "its size cannot be read";
    return DOS_GENERAL_FAILURE;
  }
  drive.capacity = static_cast<uint32_t>(st.st_size);
  drive.clusters = space.total_clusters;
  drive.sectors_per_cluster = space.sectors_per_cluster;
  return DOS_OK;
}

std::string unusable_image(const DriveMap& map) {
  for (int drive = 0; drive < 26; ++drive) {
    const Drive& d = map.drives[drive];
    for (size_t m = 0; m < d.images.size(); ++m) {
      struct stat st {};
      if (!d.images[m] || stat(d.media[m].c_str(), &st) != 0) continue;
      std::unique_ptr<fat::Volume> v;
      std::string why;
      if (!S_ISREG(st.st_mode)) why = "it is not a regular file";
      else if (fat::Volume::mount(d.media[m], v, why) == DOS_OK) continue;
      return std::string(1, static_cast<char>('A' + drive)) + ": disk " + std::to_string(m + 1) + " (" +
             std::string(base_name(d.media[m])) + ") is not a DOS disk: " + why;
    }
  }
  return {};
}

}  // namespace pc
