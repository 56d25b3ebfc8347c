// DOS paths on a drive whose disk is an image: the path inside the image that a DOS path names,
// from the drive's current directory, with "." and ".." taken as DOS takes them ("..", never above
// the root) and a trailing dot meaning no extension.
#pragma once
#include <string>
#include <vector>

#include "drives/image_media.h"

namespace pc {

struct ImagePath {
  int drive = -1;
  MountedImage image;
  std::vector<std::string> parts;  // components below the root, as written
  std::string inside;              // the parts joined by '\' ("" for the root)
  bool is_device = false;          // the last component names a DOS character device
  std::string device;
};

// Whether a DOS path lies on a drive whose disk is an image (its services are the image's).
bool on_image(const char* dos_path);

// Resolves a DOS path on an image, its components split as drives/path_components.h splits
// them: 0, DOS_INVALID_DRIVE, DOS_NOT_READY, DOS_PATH_NOT_FOUND (a wildcard on the way),
// DOS_FILE_NOT_FOUND (a wildcard in the last component). With to_change a missing image is
// created (image_media.h).
int image_path(const char* dos_path, bool to_change, ImagePath& out);

// The identity that dos_stat and the searches give a file of an image, which no host file has.
uint64_t image_file_device(const MountedImage& image);

}  // namespace pc
