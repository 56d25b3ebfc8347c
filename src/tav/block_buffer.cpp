// The block buffer and the volume that both sides of the archive stream share.
#include "tav/block_buffer.h"

#include <cstring>

namespace {
uint8_t block_store[BLOCK_BUF_SIZE];
}  // namespace

uint8_t* block_buf = block_store;
int16_t block_count = 0;
int16_t block_skip = 0;
int volume_fd = -1;
DiskHeader disk_hdr;

void block_compact() {
  if (block_buf == block_store) return;
  std::memmove(block_store, block_buf, static_cast<size_t>(block_count));
  block_buf = block_store;
}
