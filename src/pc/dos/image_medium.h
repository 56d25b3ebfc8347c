// The FAT disk image as a medium (medium.h): the services that name entries by path in
// image_medium.cpp, its files and their handles in image_files.cpp, on the image's volume
// (drives/image_media.h) at the path inside it that a DOS path names (drives/image_paths.h).
#pragma once
#include <cstdint>

#include "dos/medium.h"

namespace pc {

Medium& image_medium();

// Creates (or empties, or with must_be_new only creates) or opens a file of a disk image.
int open_in_image(const char* path, bool create, bool must_be_new, uint16_t attributes, int access, Opened& out);

}  // namespace pc
