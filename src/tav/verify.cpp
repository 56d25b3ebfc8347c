// The v command: compares the selected entries with the files on disk (declared in restore.h).
#include "pc/console.h"
#include "pc/dos.h"
#include "tav/dialogs.h"
#include "tav/restore.h"
#include "tav/restore_entries.h"
#include "tav/run_settings.h"
#include "tav/stage_restore.h"
#include "tav/volume_reader.h"

namespace {

// Walks through the archive's entries and checks each selected one against its file on disk, first
// by length and then by content. The content goes through compare_stored, or through
// expand_compare when the entry is compressed. Both read the open target from its current
// position, so file_length must seek back to the start after measuring. A difference closes the
// target, clears selected and adds one error, and the loop goes on.
int32_t file_length(int fd) {
  int32_t length = -1, start = 0;
  if (pc::dos_seek(fd, 0, pc::SEEK_FROM_END, length) != 0) return -1;
  pc::dos_seek(fd, 0, pc::SEEK_FROM_START, start);
  return length;
}

void close_target() {
  pc::dos_close(reader.target_fd);
  reader.target_fd = -1;
}

}  // namespace

uint16_t compare_stored(int16_t& selected, int& errors) {
  int still_selected = selected;
  uint16_t sum = take_stored(still_selected, [&errors](const uint8_t* chunk, int length) {
    uint32_t done = 0;
    // The lengths were found equal before, so a short read counts as a failure and not as a
    // difference.
    if (pc::dos_read(reader.target_fd, compare_buf, static_cast<uint32_t>(length), done) != 0 ||
        done < static_cast<uint32_t>(length))
      fatal_popup("Read error for %s", reader.target_path);
    if (!bytes_differ(length, chunk, compare_buf)) return 1;
    pc::out_printf("* * * Compare error for file %s\n\n", reader.target_path);
    close_target();
    ++errors;
    error_pause();
    return 0;
  });
  selected = static_cast<int16_t>(still_selected);
  return sum;
}

void verify_files(int count, char** names) {
  int verified = 0;
  long total = 0;
  int errors = 0;
  ask_disk();
  while (next_entry()) {
    bool directory = is_directory_entry();
    int16_t selected = !directory && entry_selected(count, names, stored_name);
    set_target_path();
    if (selected) selected = may_overwrite() && ask_yes_no("Verify %s?", reader.target_path);
    long size = current_header.status.size;
    if (selected) {
      if (!run_settings.quiet) pc::out_printf("Verifying %s (%ld)\n", reader.target_path, size);
      // Counted before the file is opened, so the totals also take in files that fail to open or
      // differ.
      ++verified;
      total += size;
      if (pc::dos_open(reader.target_path, pc::OPEN_READ, reader.target_fd) != 0) {
        reader.target_fd = -1;
        incorrect_disk(34);
        selected = 0;
        ++errors;
      }
    }
    if (selected && file_length(reader.target_fd) != size) {
      pc::out_printf("* * * Files different length.  (%s)\n\n", reader.target_path);
      close_target();
      selected = 0;
      ++errors;
      error_pause();
    }
    // Only a selected entry is worth expanding; an unselected one goes through compare_stored even
    // when it is compressed.
    uint16_t sum = (current_header.compressed == 'Y' && selected)
                       ? expand_compare(selected, errors)
                       : compare_stored(selected, errors);
    if (!directory) take_checksum(selected, sum);
    // The paths that found a difference have closed the target and cleared selected, so the handle
    // is closed here only for an entry that is still selected.
    if (selected) {
      if (!run_settings.quiet) pc::out_printf("Verified OK.\n\n");
      int status = pc::dos_close(reader.target_fd);
      reader.target_fd = -1;
      if (status != 0) fatal_popup("Error in closing %s", reader.target_path);
    }
  }
  if (!run_settings.quiet) {
    pc::out_printf("\nTotal files verified = %d (%ld bytes)\n", verified, total);
    pc::out_printf("%d errors found.\n", errors);
  }
}
