// The per-entry steps that x, t and v share: the header, selection, target path, overwrite rules.
#include "tav/restore_entries.h"

#include <strings.h>

#include <cctype>
#include <cstring>

#include "pc/ascii_lower.h"
#include "pc/console.h"
#include "pc/dos.h"
#include "pc/keyboard.h"
#include "tav/cipher.h"
#include "tav/run_settings.h"

FileHeader current_header;
int64_t entry_length = 0;
char stored_name[TARGET_PATH_SIZE];

namespace {
bool inside_entry = false;  // the current entry's header is taken, its data and checksum not all
}  // namespace

void read_file_header(const uint8_t raw[FILE_HEADER_SIZE]) {
  decode_file_header(raw, current_header);
  std::memcpy(stored_name, raw, STORED_NAME_SIZE);
  stored_name[STORED_NAME_SIZE] = '\0';
  if (is_directory_entry()) {
    current_header.stored_length = 0;
    current_header.compressed = 'N';
  }
}

void take_file_header() {
  read_file_header(block_buf);
  block_consume(FILE_HEADER_SIZE);
  // No stream holds data of a negative length: the header is damaged, and what it claims to be
  // its data cannot be found in the set.
  if (current_header.stored_length < 0) unexpected_eof();
  inside_entry = true;
}

bool is_directory_entry() { return (current_header.status.mode & MODE_DIRECTORY) != 0; }

int entry_selected(int count, char** names, const char* stored) {
  if (count == 0) return 1;
  size_t stored_length = std::strlen(stored);
  for (int i = 0; i < count; ++i) {
    const char* name = names[i];
    if (strcasecmp(name, stored) == 0) return 1;
    size_t length = std::strlen(name);
    if (run_settings.subdirs && length < stored_length && stored[length] == '/' &&
        strncasecmp(stored, name, length) == 0)
      return 1;
  }
  return 0;
}

void base_name(char* dest, const char* stored) {
  const char* slash = std::strrchr(stored, '/');
  std::strcpy(dest, slash ? slash + 1 : stored);
}

void set_target_path() {
  if (run_settings.to_current_dir)
    base_name(reader.target_path, stored_name);
  else if (run_settings.relative && stored_name[0] == '/')
    std::strcpy(reader.target_path, stored_name + 1);
  else
    std::strcpy(reader.target_path, stored_name);
}

int may_overwrite() {
  if (!run_settings.newer_only && !run_settings.unique && !run_settings.ask_overwrite) return 1;
  pc::DosStat existing{};
  if (pc::dos_stat(reader.target_path, existing) != 0) return 1;
  if (run_settings.unique) return 0;
  if (run_settings.newer_only &&
      !(current_header.status.modification_time >
        pc::dos_time_to_calendar(existing.date, existing.time)))
    return 0;
  if (run_settings.ask_overwrite) {
    pc::flush_all();
    for (;;) {
      pc::err_printf("\nOverwrite pre-existing %s?  ", reader.target_path);
      char key = static_cast<char>(pc::bios_read_key() & 0xFF);
      run_settings.last_key = static_cast<uint8_t>(key);
      if (std::isprint(static_cast<unsigned char>(key))) pc::out_putc(key);
      pc::flush_all();
      key = pc::ascii_lower(key);
      if (key == 'y') return 1;
      if (key == 'n') return 0;
    }
  }
  return 1;
}

uint16_t copy_stored(int selected, int test) {
  return take_stored(selected, [test](const uint8_t* chunk, int length) {
    uint32_t done = 0;
    if (!test && (pc::dos_write(reader.target_fd, chunk, static_cast<uint32_t>(length), done) != 0 ||
                  done < static_cast<uint32_t>(length)))
      fatal_popup("Write error for file %s", reader.target_path);
    return 1;
  });
}

// The pass phrase's keystream restarts at the first byte of every entry's data.
void decipher_chunk(int32_t remaining, int chunk) {
  if (run_settings.password_set)
    keystream_xor(block_buf, chunk, remaining == current_header.stored_length ? 1 : 0);
}

// block_fill for a record of `need` bytes: when fewer are held, asking again goes on to the next
// disk of a volume that ended short.
int fill_for(int need) {
  int avail = block_fill();
  if (avail > 0 && avail < need) avail = block_fill();
  return avail;
}

void take_checksum(int selected, uint16_t sum) {
  if (fill_for(2) < 2) unexpected_eof();
  if (selected && get_u16(block_buf) != sum)
    fatal_popup("CHECKSUM ERROR for file %s", reader.target_path);
  // A sum cannot tell a cut copy whose bytes happen to sum up right; the length can.
  if (selected && entry_length != current_header.status.size)
    fatal_popup("LENGTH ERROR for file %s", reader.target_path);
  block_consume(2);
}

bool next_entry() {
  inside_entry = false;
  if (run_settings.interrupt_count != 0) return false;
  int avail = fill_for(FILE_HEADER_SIZE);
  if (avail == 0) return false;
  if (avail < FILE_HEADER_SIZE) unexpected_eof();
  take_file_header();
  return true;
}

void unexpected_eof() {
  if (inside_entry) tell_set_ends_inside_entry();
  fatal_popup("Unexpected EOF in %s", run_settings.volume_path);
}

void tell_set_ends_inside_entry() { pc::err_printf("\n* * * The set ends inside %s\n", stored_name); }
