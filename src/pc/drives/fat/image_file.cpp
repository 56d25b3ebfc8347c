// Reads and writes of an image file, confined to the volume's bytes.
#include "drives/fat/image_file.h"

#include <unistd.h>

#include <cerrno>

namespace pc::fat {
namespace {

bool inside(uint64_t offset, size_t count, uint64_t limit) { return offset <= limit && count <= limit - offset; }

}  // namespace

bool ImageFile::read(uint64_t offset, void* buffer, size_t count) const {
  if (!inside(offset, count, limit)) return false;
  auto* p = static_cast<uint8_t*>(buffer);
  while (count > 0) {
    ssize_t n = pread(fd, p, count, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    offset += static_cast<uint64_t>(n);
    count -= static_cast<size_t>(n);
  }
  return true;
}

bool ImageFile::write(uint64_t offset, const void* buffer, size_t count) const {
  if (!inside(offset, count, limit)) return false;
  const auto* p = static_cast<const uint8_t*>(buffer);
  while (count > 0) {
    ssize_t n = pwrite(fd, p, count, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    offset += static_cast<uint64_t>(n);
    count -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace pc::fat
