// Reads and writes of an image file, confined to the volume's bytes.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pc::fat {

struct ImageFile {
  int fd = -1;
  uint64_t limit = 0;  // bytes of the volume: nothing at or past it is read or written

  // Whole reads and writes inside [0, limit): false for a short transfer or one that would leave it.
  bool read(uint64_t offset, void* buffer, size_t count) const;
  bool write(uint64_t offset, const void* buffer, size_t count) const;
};

}  // namespace pc::fat
