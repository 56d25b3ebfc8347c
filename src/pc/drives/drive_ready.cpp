// Whether a drive answers: a directory medium or a fixed drive's root that exists, an image that
// mounts (a missing one reads as an empty disk). Declared in drives.h.
#include <sys/stat.h>

#include "drives/image_media.h"
#include "pc/drives.h"

namespace pc {

bool drive_ready(int drive) {
  if (drive_holds_image(drive)) {
    MountedImage image;
    return drive_image(drive, false, image) == 0;
  }
  std::string root = drive_root(drive);
  struct stat st {};
  return !root.empty() && stat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int bios_disk_verify(int unit) {
  if (unit != 0 && unit != 1) return 0x80;
  return drive_ready(unit) ? 0 : 0x80;
}

}  // namespace pc
