// What the DOS services other than the handles' own need of a handle open on a disk image.
#pragma once
#include <cstdint>

namespace pc {

// Reads or sets the date and time of a file of an image open as handle: 0 or a DOS error; -1 when
// the handle is no such file.
int image_file_time(int handle, bool set, uint16_t& date, uint16_t& time);

}  // namespace pc
