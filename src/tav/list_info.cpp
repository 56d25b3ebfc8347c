// The l and i commands: the list of a set's entries and a disk's information (declared in
// restore.h).
#include <cstring>

#include "pc/console.h"
#include "pc/dos.h"
#include "tav/restore.h"
#include "tav/restore_entries.h"
#include "tav/run_settings.h"
#include "tav/volume_reader.h"

namespace {

// Reads up to n bytes of the volume; -1 on an error.
int read_volume(uint8_t* buffer, int n) {
  uint32_t done = 0;
  if (pc::dos_read(volume_fd, buffer, static_cast<uint32_t>(n), done) != 0) return -1;
  return static_cast<int>(done);
}

// The bytes of the volume behind its current position.
int64_t left_in_volume() {
  int32_t position = 0, length = 0, back = 0;
  if (pc::dos_seek(volume_fd, 0, pc::SEEK_FROM_CURRENT, position) != 0 ||
      pc::dos_seek(volume_fd, 0, pc::SEEK_FROM_END, length) != 0 ||
      pc::dos_seek(volume_fd, position, pc::SEEK_FROM_START, back) != 0)
    fatal_popup("Seek error for file %s", run_settings.volume_path);
  return int64_t{length} - position;
}

[[noreturn]] void seek_error() { fatal_popup("Seek error for file %s", run_settings.volume_path); }

}  // namespace

void list_files() {
  int count = 0;
  long total = 0;
  int spanned = 0;
  ask_disk();
  while (run_settings.interrupt_count == 0) {
    uint8_t raw[FILE_HEADER_SIZE];
    int n = read_volume(raw, FILE_HEADER_SIZE);
    if (n != FILE_HEADER_SIZE) {
      bool at_end = left_in_volume() == 0;
      if (n == 0 && at_end && disk_hdr.last_disk == 'Y') break;  // a failed read is no end
      if (n >= 0 && at_end && disk_hdr.last_disk == 'N') {
        next_disk();
        if (read_volume(raw + n, FILE_HEADER_SIZE - n) == FILE_HEADER_SIZE - n) spanned = 1;
      }
      if (!spanned) fatal_popup("Read error for file %s", run_settings.volume_path);
    }
    read_file_header(raw);
    std::strcpy(reader.target_path, stored_name);
    long size = current_header.status.size;
    if (!run_settings.quiet)
      pc::out_printf("%d - %s (%ld)\n", reader.expected_disk - spanned, stored_name, size);
    spanned = 0;
    ++count;
    total += size;
    // A negative length would seek back into what has been listed, and a length beyond the
    // last disk has no data to skip: both are damage that no seek gets over.
    int64_t skip = is_directory_entry() ? 0 : int64_t{current_header.stored_length} + 2;
    if (skip < 0) seek_error();
    int64_t left = left_in_volume();
    while (skip > left) {
      if (disk_hdr.last_disk == 'Y') {
        tell_set_ends_inside_entry();
        seek_error();
      }
      next_disk();
      skip -= left;
      left = left_in_volume();
    }
    int32_t position = 0;
    if (pc::dos_seek(volume_fd, static_cast<int32_t>(skip), pc::SEEK_FROM_CURRENT, position) != 0)
      seek_error();
  }
  if (!run_settings.quiet) pc::out_printf("\nTotal number of files = %d (%ld bytes)\n\n", count, total);
}

void show_disk_info() {
  // Any disk of a set may be asked about, so the prompt names none.
  if (run_settings.wait_first) prompt_disk(-1);
  if (pc::dos_open(run_settings.volume_path, pc::OPEN_READ, volume_fd) != 0) {
    volume_fd = -1;
    incorrect_disk(31);
    end_run(1);
  }
  uint8_t raw[DISK_HEADER_SIZE];
  if (read_volume(raw, DISK_HEADER_SIZE) != DISK_HEADER_SIZE) {
    pc::err_printf("Read error for file %s\n", run_settings.volume_path);
    end_run(1);
  }
  decode_disk_header(raw, disk_hdr);
  if (disk_hdr.version != TAV_VERSION) {
    pc::err_printf("This disk was created with version %d\n", disk_hdr.version);
    pc::dos_close(volume_fd);
    volume_fd = -1;
    end_run(1);
  }
  disk_status();
  if (disk_hdr.last_disk == 'Y')
    pc::out_printf("This is the last disk in the set.\n\n");
  else
    pc::out_printf("This is not the last disk in the set.\n\n");
  pc::dos_close(volume_fd);
  volume_fd = -1;
}
