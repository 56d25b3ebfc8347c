// The FAT disk image as a medium (medium.h): its services, in image_medium.cpp, on the image's
// volume (drives/image_media.h) at the path inside it that a DOS path names
// (drives/image_paths.h); its open files are ImageFile (image_file.h).
#pragma once

#include "dos/medium.h"

namespace pc {

// The table of its services.
const Medium& image_medium();

}  // namespace pc
