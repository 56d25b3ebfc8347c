// The backup side's access to a TAV archive: starts or appends to a set, asks for disks, writes the
// block buffer to the volume in whole 2048-byte blocks, moves on to the next disk when one is full,
// and closes every volume by rewriting its disk header.
#pragma once
#include <cstdint>

#include "tav/block_buffer.h"

// A fresh volume on a removable disk must take its header and one whole buffer, so that the reader's
// first read after a disk change (15 blocks less the header) and the writer's carry-over after a
// change both fit; a disk with less free space is refused and asked for again.
constexpr int32_t MIN_VOLUME_ROOM = DISK_HEADER_SIZE + BLOCK_BUF_SIZE;  // 30,889 bytes

void start_volume();
void append_volume();
void close_volume(char flag);
// Whether a host file (device and inode) is the volume being written.
bool is_volume_file(uint64_t device, uint64_t inode);
int16_t block_room();
int32_t write_blockwise(int32_t n);
void note_written(int32_t count, int32_t base);
void flush_volume();
void next_volume();
void erase_tree(const char* directory);

// Option d, and the clearing of the archive bit: the file is deleted, or given its new attributes,
// once every byte placed in the buffer so far (its data and checksum included) has been written to
// a volume; a run that ends earlier leaves it as it was, so that a later backup still takes it.
// With the file's open handle the attributes are set on that file, the handle kept open until
// then and closed after, while few are held so (else it is closed now and the path is used).
void delete_when_written(const char* path);
void set_attributes_when_written(const char* path, uint16_t attributes, int handle = -1);

bool drive_is_removable(int drive);
