// Disk images as removable media: mounting, the empty disk that a missing image reads as, and the
// image made at the first change. Declared in image_media.h.
#include "drives/image_media.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <map>
#include <string_view>

#include "pc/dos_names.h"

namespace pc {
namespace {

// Mounted images by path, and the empty disks of each size that missing images read as.
struct Mounts {
  std::map<std::string, MountedImage> images;
  std::map<uint32_t, MountedImage> empty;
};

Mounts& mounts() {
  // Never destroyed: the programs' end-of-process handlers may still close files.
  static Mounts& m = *new Mounts;
  return m;
}

std::string_view base_name(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

int mount_path(const std::string& path, const struct stat& st, MountedImage& out, std::string& why) {
  MountedImage& m = mounts().images[path];
  if (m.volume && m.device == st.st_dev && m.inode == st.st_ino) {
    out = m;
    return DOS_OK;
  }
  std::unique_ptr<fat::Volume> v;
  if (int rc = fat::Volume::mount(path, v, why)) {
    mounts().images.erase(path);
    return rc;
  }
  m = MountedImage{std::move(v), st.st_dev, st.st_ino};
  out = m;
  return DOS_OK;
}

// An empty disk of `bytes` held in memory, for an image that does not exist yet.
int empty_disk(uint32_t bytes, MountedImage& out) {
  MountedImage& m = mounts().empty[bytes];
  if (!m.volume) {
    int fd = memfd_create("qvr-empty-disk", MFD_CLOEXEC);
    std::string why;
    std::unique_ptr<fat::Volume> v;
    int rc = fd < 0 ? DOS_NOT_READY : fat::format_image(fd, bytes, why);
    if (rc == DOS_OK) rc = fat::Volume::mount(fd, v, why);
    if (fd >= 0) ::close(fd);
    if (rc) return DOS_NOT_READY;
    m.volume = std::move(v);
  }
  out = m;
  return DOS_OK;
}

// A new image, formatted beside its place and then given its name (never over a file that
// appeared meanwhile), so that a run killed while it formats leaves no half-made disk.
int create_image(const std::string& path, uint32_t bytes) {
  std::string made = path + ".qvr-new";
  std::string why;
  if (int rc = fat::format_image(made, bytes, why)) {
    ::unlink(made.c_str());
    return rc;
  }
  int moved = renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
  ::unlink(made.c_str());
  return moved == 0 || errno == EEXIST ? DOS_OK : DOS_ACCESS_DENIED;
}

const std::string* inserted_image(int drive) {
  if (drive < 0 || drive >= 26) return nullptr;
  const Drive& d = drive_map().drives[drive];
  int m = medium_inserted(drive);
  if (m < 0 || static_cast<size_t>(m) >= d.images.size() || !d.images[static_cast<size_t>(m)]) return nullptr;
  return &d.media[static_cast<size_t>(m)];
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

bool drive_holds_image(int drive) { return inserted_image(drive) != nullptr; }

int drive_image(int drive, bool to_change, MountedImage& out) {
  const std::string* path = inserted_image(drive);
  if (!path) return DOS_NOT_READY;
  struct stat st {};
  std::string why;
  if (stat(path->c_str(), &st) != 0) {
    if (!to_change) return empty_disk(drive_map().drives[drive].capacity, out);
    if (int rc = create_image(*path, drive_map().drives[drive].capacity)) return rc;
    if (stat(path->c_str(), &st) != 0) return DOS_NOT_READY;
  }
  if (!S_ISREG(st.st_mode)) return DOS_NOT_READY;
  return mount_path(*path, st, out, why) ? DOS_NOT_READY : DOS_OK;
}

int format_drive_image(int drive) {
  const std::string* path = inserted_image(drive);
  if (!path) return DOS_NOT_READY;
  struct stat st {};
  MountedImage m;
  std::string why;
  if (stat(path->c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || mount_path(*path, st, m, why)))
    return DOS_ACCESS_DENIED;
  mounts().images.erase(*path);
  return fat::format_image(*path, drive_map().drives[drive].capacity, why);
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
