// The DOS handles of this process.
#pragma once
#include <cstdint>

namespace pc {

// The host descriptor behind an open DOS handle (-1 for the NUL and CON devices): 0 or
// DOS_INVALID_HANDLE.
int host_descriptor(int handle, int& fd);

// The host identity (device and inode) of the file behind an open handle: 0 or DOS_INVALID_HANDLE
// (also for a device).
int host_file_identity(int handle, uint64_t& device, uint64_t& inode);

// Sets the attributes of an open file (the four that dos_set_attributes sets) on its descriptor:
// 0, DOS_INVALID_HANDLE, or DOS_ACCESS_DENIED for a device or bits that cannot be kept.
int set_handle_attributes(int handle, uint16_t attributes);

}  // namespace pc
