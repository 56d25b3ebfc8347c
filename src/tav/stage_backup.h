// The backup side of the compression staging: runs the LZW coder from the file being stored into
// the temporary file and keeps the compressed form only when it is shorter.
#pragma once
#include <cstdint>

// Sets the entry header's stored length and compressed flag, leaves source_fd at offset 0 of the
// data to store, and returns the sum of the file's bytes (meaningful when it compressed them).
uint16_t stage_file();
