// Small host I/O helpers of the PC. Declared in host/host_io.h.
#include "host/host_io.h"

#include <unistd.h>

#include <cerrno>

namespace pc {

void write_fully(int fd, const char* bytes, size_t length) {
  while (length > 0) {
    ssize_t w = write(fd, bytes, length);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes += w;
    length -= static_cast<size_t>(w);
  }
}

}  // namespace pc
