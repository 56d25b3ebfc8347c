// The restore side's access to an archive: asks for the disks of a set in order, checks each
// disk's header and presents the volumes as one stream through block_buf. Prompts and progress
// appear in the disk window; fatal errors in a popup that waits for a key.
#pragma once
#include <cstdint>

#include "tav/archive_format.h"
#include "tav/block_buffer.h"

// The path of an entry on disk: a stored name (at most the 50 bytes of the header's field) or a
// part of it, and the terminator.
constexpr int TARGET_PATH_SIZE = STORED_NAME_SIZE + 1;

struct VolumeReader {
  int16_t expected_disk = 0;        // number of the disk asked for last
  int16_t set_end = 0;              // the last disk has been read to its end
  int16_t volume_short = 0;         // the volume being read ended short, and is not the last
  int16_t handed_out = -1;          // block_count when block_fill last returned it from that volume
  const char* disk_kind = "Data";   // "Program" or "Data"
  int16_t small_disks = 0;          // the archive's drive holds less than 1,200,000 bytes
  int disk_win = 0;
  int16_t disk_win_open = 0;
  int16_t first_status = 1;         // the first accepted disk has not shown its status yet
  char target_path[TARGET_PATH_SIZE] = "";
  int target_fd = -1;               // the file written (x) or compared (v), -1 when none
  int64_t volume_read = 0;          // bytes of the volume file read so far, its header included
};

extern VolumeReader reader;

// Before the first disk: volume_path, disk_kind, small_disks, and the last-disk flag 'N'.
void setup_reader();
// Back to the state of a fresh run (closes what is open); for harnesses that run many archives.
void reset_reader();

void ask_disk();
void next_disk();
void disk_status();
int16_t block_fill();
void block_consume(int n);
// The offset in the volume file of the stream's next byte (the first one block_fill gives).
int64_t stream_offset();
void wait_drive_ready();

// The message (a format with one %s, filled with arg) in a popup, a key, and the end of the run.
[[noreturn]] void fatal_popup(const char* format, const char* arg);

// Writes text at a row of the disk window, opening the window first when it is not open; the row
// is blanked across the window first.
void disk_print(int row, const char* text);
// A refused disk or a missing file: "Incorrect disk." padded to width on row 1, width blanks on
// rows 2 and 3, three bells with pauses, then a longer pause.
void incorrect_disk(int width);
// The disk prompt: "Please insert ..." with the disk number, or unnumbered when number < 0 or
// the set is presented as one disk; a key (Esc ends the run), then the drive's readiness.
void prompt_disk(int number);
