// The block buffer and the volume that both sides of the archive stream share.
#include "tav/block_buffer.h"

uint8_t block_buf[BLOCK_BUF_SIZE];
int16_t block_count = 0;
int16_t block_skip = 0;
int volume_fd = -1;
DiskHeader disk_hdr;
