// Disk images as removable media: mounting, the empty disk that a missing image reads as, and the
// image made at the first change. Declared in image_media.h.
#include "drives/image_media.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <map>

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

}  // namespace pc
