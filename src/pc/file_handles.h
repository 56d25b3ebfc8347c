// The DOS handles of this process.
#pragma once

namespace pc {

// The host descriptor behind an open DOS handle (-1 for the NUL and CON devices): 0 or
// DOS_INVALID_HANDLE.
int host_descriptor(int handle, int& fd);

}  // namespace pc
