// Reads and writes of an image file, confined to the volume's bytes.
#include "drives/fat/image_file.h"

#include <unistd.h>

#include <cerrno>

#include "pc/shared_state.h"

namespace pc::fat {
namespace {

bool inside(uint64_t offset, size_t count, uint64_t limit) { return offset <= limit && count <= limit - offset; }

// One whole transfer at an offset (pread or pwrite), again after a signal: false for an error or
// a short end.
template <class Transfer, class Byte>
bool whole(Transfer transfer, int fd, Byte* p, size_t count, uint64_t offset) {
  while (count > 0) {
    ssize_t n = transfer(fd, p, count, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    offset += static_cast<uint64_t>(n);
    count -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

__attribute__((weak)) ssize_t write_image_bytes(int fd, const void* buffer, size_t count, off_t offset) {
  return pwrite(fd, buffer, count, offset);
}

bool ImageFile::read(uint64_t offset, void* buffer, size_t count) const {
  return inside(offset, count, limit) && whole(pread, fd, static_cast<uint8_t*>(buffer), count, offset);
}

bool ImageFile::write(uint64_t offset, const void* buffer, size_t count) const {
  if (!inside(offset, count, limit)) return false;
  bool ok = whole(write_image_bytes, fd, static_cast<const uint8_t*>(buffer), count, offset);
  // Counted after the bytes are on the file, also when only some are: a process that sees the
  // count reads them.
  uint32_t after = __atomic_add_fetch(&shared_state().image_changes, 1, __ATOMIC_SEQ_CST);
  current = current && ok && after == seen + 1;
  seen = after;
  return ok;
}

bool ImageFile::unchanged(uint32_t& now) const {
  now = __atomic_load_n(&shared_state().image_changes, __ATOMIC_SEQ_CST);
  return now == seen;
}

}  // namespace pc::fat
