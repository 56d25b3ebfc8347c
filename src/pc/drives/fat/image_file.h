// Reads and writes of an image file, confined to the volume's bytes.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace pc::fat {

// The one place where an image's bytes go to the host file (pwrite). A weak definition, as the
// library's key exits are: a test replaces it by defining its own, to end a run at a chosen write.
ssize_t write_image_bytes(int fd, const void* buffer, size_t count, off_t offset);

struct ImageFile {
  int fd = -1;
  uint64_t limit = 0;  // bytes of the volume: nothing at or past it is read or written
  // The run's count of image writes as last seen, and whether what the volume decoded is still the
  // image's: every write counts (in the run's shared state), and one that another write came
  // before, or that failed, makes it not current.
  mutable uint32_t seen = 0;
  mutable bool current = false;

  // Whole reads and writes inside [0, limit): false for a short transfer or one that would leave it.
  bool read(uint64_t offset, void* buffer, size_t count) const;
  bool write(uint64_t offset, const void* buffer, size_t count) const;
  // Whether no process of the run has written to an image since `seen`, the count being `now`.
  bool unchanged(uint32_t& now) const;
};

}  // namespace pc::fat
