// The restore side of the compression staging: feeds the LZW expander with an entry's stored
// bytes from the archive stream, deciphered when a pass phrase is set, and sends what it expands
// to the restored file (extract), to a comparison with the file on disk (verify) or nowhere (test).
#pragma once
#include <cstdint>

#include "tav/block_buffer.h"
#include "tav/lzw.h"

// The bytes of the file on disk that verify compares with the archived ones, chunk by chunk.
extern uint8_t compare_buf[BLOCK_BUF_SIZE];

// Expands the current entry into reader.target_fd, or nowhere with test set; the sum of the
// expanded bytes.
uint16_t expand_entry(int test);
// Expands the current entry and compares it with reader.target_fd; a difference clears selected,
// closes the file and counts one error.
uint16_t expand_compare(int16_t& selected, int& errors);

// Writes the expander's failure message for a result to standard error (nothing for ok), in every
// mode: a test or verify run that stops at a corrupt stream says why. The caller then ends the run
// with status 1.
void lzw_report(const LzwResult& result);

int bytes_differ(long n, const uint8_t* a, const uint8_t* b);
