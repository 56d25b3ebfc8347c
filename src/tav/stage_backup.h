// The backup side of the compression staging: runs the LZW coder from the file being stored into
// the temporary file and keeps the compressed form only when it is shorter.
#pragma once
#include <cstdint>

// Sets the entry header's stored length and compressed flag, leaves source_fd at offset 0 of the
// data to store, and gives the sum of the file's bytes (meaningful when it compressed them).
// False, with the message written, when the file could not be read whole or a seek failed: then
// nothing of the entry has been placed.
bool stage_file(uint16_t& sum);
