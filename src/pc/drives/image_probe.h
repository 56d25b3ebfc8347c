// Disk images looked at as files, for the parsing of a drive map: nothing here reads the run's
// map. A medium is an image when its name ends in .img or .ima (any case), whether or not the
// file exists yet, or when it is an existing regular file.
#pragma once
#include <string>

#include "pc/drives.h"

namespace pc {

bool image_medium(const std::string& path);

// The geometry of the drive taken from an existing image (its size and its FAT's clusters):
// 0, or a DOS error with why.
int image_geometry(const std::string& path, Drive& drive, std::string& why);

// "A: disk 2 (name.img) is not a DOS disk: why" for the first existing image of the map that
// cannot be mounted; empty when every one can.
std::string unusable_image(const DriveMap& map);

}  // namespace pc
