// The backup side of the compression staging: runs the LZW coder from the file being stored into
// memory, or for a large file into the temporary file, and keeps the compressed form only when it
// is shorter.
#pragma once
#include <cstdint>

// Opens the file to store, of `size` bytes by its status: the handle that was opened for it when
// it was planned for compression ahead (its compressed form kept for stage_file when a worker
// made it), else by its name. 0, or the DOS error of the open.
int open_source(const char* path, int32_t size, int& handle);

// Sets the entry header's stored length and compressed flag, gives the handle of the data to store
// (source_fd, or the temporary file with the compressed form) at its offset 0, or, for a
// compressed form held in memory, the form itself in `data` (until the next call); and the sum of the file's bytes (meaningful when it compressed them).
// False, with the message written, when the file could not be read whole or a seek failed: then
// nothing of the entry has been placed.
bool stage_file(uint16_t& sum, int& data_fd, const uint8_t*& data);

// Closes the temporary file (at the end of the run, before it is deleted).
void close_stage();

// Whether a host file (device and inode) is the open temporary file.
bool is_stage_file(uint64_t device, uint64_t inode);
