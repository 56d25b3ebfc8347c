// The entry that the restore side is working on, and the per-entry steps that the commands x, t
// and v share: taking the header, selection, the target path, the overwrite rules, stored data.
#pragma once
#include <cstdint>

#include "tav/archive_format.h"
#include "tav/volume_reader.h"

extern FileHeader current_header;
// The header's name, complete even when it fills the whole field without a terminator.
extern char stored_name[TARGET_PATH_SIZE];

// Decodes a raw header into current_header and stored_name.
void read_file_header(const uint8_t raw[FILE_HEADER_SIZE]);
// Takes the next header from block_buf (the caller made sure that 91 bytes are there).
void take_file_header();
// The head of the x, t and v loops: false when the archive has ended (or a break came), else the
// next entry's header has been taken; a stream that ends inside a header ends the run.
bool next_entry();
bool is_directory_entry();

int entry_selected(int count, char** names, const char* stored);
void base_name(char* dest, const char* stored);
// target_path from the stored name, by the options c and r.
void set_target_path();
int may_overwrite();

// Steps over the current entry's stored data chunk by chunk. While the entry is selected each
// chunk is deciphered, summed and handed to use (chunk, length), which returns 0 to unselect the
// entry; the rest is then only stepped over. Returns the sum of the selected bytes.
template <class Use> uint16_t take_stored(int& selected, Use use);
uint16_t copy_stored(int selected, int test);

// The bytes that the current entry's data gave: its stored length, or for a compressed entry the
// length the expander produced. Set by take_stored and the expansion.
extern int64_t entry_length;

// The checksum word behind an entry's data: compared with sum when the entry is selected, and the
// entry's length with the size in its header (a difference ends the run), then consumed.
void take_checksum(int selected, uint16_t sum);
// The stream ends early: the popup "Unexpected EOF", after a line that names the entry cut when
// its header was taken (as after a backup ended at a disk prompt).
[[noreturn]] void unexpected_eof();
// The line "* * * The set ends inside NAME" for the current entry.
void tell_set_ends_inside_entry();

void decipher_chunk(int32_t remaining, int chunk);

template <class Use> uint16_t take_stored(int& selected, Use use) {
  uint16_t sum = 0;
  int32_t remaining = current_header.stored_length;
  entry_length = remaining;
  while (remaining != 0) {
    int avail = block_fill();
    if (avail == 0) unexpected_eof();
    int chunk = avail < remaining ? avail : static_cast<int>(remaining);
    if (selected) {
      decipher_chunk(remaining, chunk);
      sum = checksum_add(sum, block_buf, static_cast<size_t>(chunk));
      selected = use(block_buf, chunk);
    }
    block_consume(chunk);
    remaining -= chunk;
  }
  return sum;
}
