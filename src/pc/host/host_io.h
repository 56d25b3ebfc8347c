// Small host I/O helpers of the PC.
#pragma once
#include <cstddef>

namespace pc {

// Writes all of the bytes to a descriptor, again after a signal (async-signal-safe); gives up on
// an error.
void write_fully(int fd, const char* bytes, size_t length);

}  // namespace pc
