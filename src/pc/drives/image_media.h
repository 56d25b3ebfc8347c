// Disk images as the media of removable drives: the image in a drive mounted as a FAT volume.
// Which media are images is in image_probe.h.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>

#include "drives/fat/fat_volume.h"
#include "pc/drives.h"

namespace pc {

// An image mounted, with the host identity of its file.
struct MountedImage {
  std::shared_ptr<fat::Volume> volume;
  dev_t device = 0;
  ino_t inode = 0;
};

// Whether the medium in the drive now is an image.
bool drive_holds_image(int drive);

// The image in the drive, mounted (again whenever another file stands at its path). An image that
// does not exist yet reads as an empty disk of the drive's size; with to_change it is created so
// first, as an empty formatted image. 0, DOS_NOT_READY (no disk, or one that is no DOS disk), or
// the error of the image's creation.
int drive_image(int drive, bool to_change, MountedImage& out);

// Formats the image in the drive afresh (DOS_ACCESS_DENIED for an existing file that is no DOS
// disk: it is never overwritten).
int format_drive_image(int drive);

}  // namespace pc
