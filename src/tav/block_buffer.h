// The one buffer through which the archive stream passes, and the volume both sides work on.
// A run uses either the backup side (volume_writer) or the restore side (volume_reader).
#pragma once
#include <cstdint>

#include "tav/archive_format.h"

constexpr int BLOCK_BUF_SIZE = 30811;
constexpr int BLOCK_SIZE = 2048;

// The bytes held begin at block_buf: the buffer's start, or on the restore side further in once
// bytes before them were consumed (block_compact moves them back to the start).
extern uint8_t* block_buf;
extern int16_t block_count;   // bytes held, from block_buf
extern int16_t block_skip;    // bytes of the volume's current block before the buffer's first byte
extern int volume_fd;         // the open volume (a DOS handle), -1 when none
extern DiskHeader disk_hdr;   // header of the volume being written or read

// Moves the bytes held to the buffer's start, so that BLOCK_BUF_SIZE - block_count bytes fit
// behind them.
void block_compact();
