// The restore side's volumes: asking for the disks of a set and reading them as one stream.
#include "tav/volume_reader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "pc/console.h"
#include "pc/dos.h"
#include "pc/drives.h"
#include "pc/key_codes.h"
#include "pc/keyboard.h"
#include "tav/expand_ahead.h"
#include "tav/popup.h"
#include "tav/run_settings.h"

VolumeReader reader;

namespace {

constexpr const char* BLANKS_36 = "                                    ";

int whole_blocks(int n) { return n / BLOCK_SIZE * BLOCK_SIZE; }

// The program set on a large drive is presented as one disk, without numbers.
bool unnumbered() { return !reader.small_disks && std::strstr(reader.disk_kind, "Program"); }

void bell() { pc::out_putc('\a'); }

uint16_t read_key() {
  uint16_t key = pc::bios_read_key();
  run_settings.last_key = key;
  return key;
}

[[noreturn]] void end_on_escape() {
  pop_close_all();
  end_run(1);
}

// Row 3 of the status texts: the entry's path once there is one worth showing.
void print_target_row() {
  if (std::strlen(reader.target_path) < 5) {
    disk_print(3, BLANKS_36);
  } else {
    char line[8 + TARGET_PATH_SIZE];
    std::snprintf(line, sizeof line, "File:%s", reader.target_path);
    disk_print(3, line);
  }
}

// Appends up to want bytes of the volume behind the unconsumed bytes. A failed read is a damaged
// archive, never its end.
int read_volume(int want) {
  block_compact();
  uint32_t done = 0;
  if (pc::dos_read(volume_fd, block_buf + block_count, static_cast<uint32_t>(want), done) != 0)
    fatal_popup("Read error %s", run_settings.volume_path);
  reader.volume_read += done;
  return static_cast<int>(done);
}

// The drive letter that the archive lies on: the one its path names, else the current drive.
char archive_drive_letter() {
  const char* path = run_settings.volume_path;
  if (std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') return path[0];  // as typed
  return static_cast<char>('A' + pc::path_drive(path));
}

// The progress text of an accepted disk; its two callers pad the numbered line and the wait line
// with their own blanks.
void show_copying(const char* numbered_format, const char* wait_line) {
  char line[64];
  if (unnumbered())
    std::snprintf(line, sizeof line, "Copying Program Disk");
  else
    std::snprintf(line, sizeof line, numbered_format, reader.disk_kind, disk_hdr.disk_number);
  disk_print(1, line);
  disk_print(2, wait_line);
  print_target_row();
}

}  // namespace

void setup_reader() {
  char path[sizeof run_settings.drive + sizeof run_settings.archive_name];
  std::snprintf(path, sizeof path, "%s%s", run_settings.drive, run_settings.archive_name);
  size_t length = std::min(std::strlen(path), sizeof run_settings.volume_path - 1);
  std::memcpy(run_settings.volume_path, path, length);
  run_settings.volume_path[length] = '\0';
  reader.disk_kind = "Data";
  reader.small_disks = 0;
  if (std::strstr(run_settings.archive_name, "quivar")) {
    reader.disk_kind = "Program";
    const char* name = run_settings.archive_name;
    int drive = (std::strstr(name, "a:") || std::strstr(name, "A:")) ? 1 : 2;
    pc::DiskFree free_space{};
    // A drive that cannot be queried is taken as small: its disks are then asked for by number,
    // which names the right disk whatever the drive.
    if (pc::dos_get_disk_free(drive, free_space) != 0) {
      reader.small_disks = 1;
    } else {
      uint64_t capacity = uint64_t{free_space.total_clusters} * free_space.sectors_per_cluster *
                          free_space.bytes_per_sector;
      reader.small_disks = capacity < 1200000;
    }
  }
  disk_hdr.last_disk = 'N';
}

void reset_reader() {
  forget_expanded();
  if (volume_fd >= 0) pc::dos_close(volume_fd);
  if (reader.target_fd >= 0) pc::dos_close(reader.target_fd);
  volume_fd = -1;
  reader = VolumeReader{};
  block_count = 0;
  block_compact();
  block_skip = 0;
  disk_hdr = DiskHeader{};
}

void disk_print(int row, const char* text) {
  if (!reader.disk_win_open) {
    reader.disk_win = pop_open(6, 10, 10, 50, 15, 2, 2);
    reader.disk_win_open = 1;
    pop_cursor_off();
  }
  // The row is blanked first: a long file name that wrapped and scrolled the window leaves no
  // characters behind a shorter text.
  pop_clear_row(reader.disk_win, row);
  pop_print(reader.disk_win, row, 2, text);
}

void incorrect_disk(int width) {
  char line[64];
  std::snprintf(line, sizeof line, "%-*s", width, "Incorrect disk.");
  disk_print(1, line);
  std::snprintf(line, sizeof line, "%*s", width, "");
  disk_print(2, line);
  disk_print(3, line);
  for (int i = 0; i < 3; ++i) {
    bell();
    pc::delay_ms(250);
  }
  pc::delay_ms(1500);
}

void prompt_disk(int number) {
  pc::flush_all();
  char line[64];
  if (number < 0 || unnumbered())
    std::snprintf(line, sizeof line, "Please insert %s Disk", reader.disk_kind);
  else
    std::snprintf(line, sizeof line, "Please insert %s Disk number %d", reader.disk_kind, number);
  disk_print(1, line);
  disk_print(2, "and press any key                   ");
  disk_print(3, BLANKS_36);
  bell();
  if ((read_key() & 0xFF) == (pc::KEY_ESC & 0xFF)) end_on_escape();
  wait_drive_ready();
}

void wait_drive_ready() {
  char letter = archive_drive_letter();
  int unit;
  switch (letter) {
    case 'A': case 'a': unit = 0; break;
    case 'B': case 'b': unit = 1; break;
    default: return;  // not a floppy drive: nothing to wait for
  }
  while (pc::bios_disk_verify(unit) == 0x80) {
    char line[64];
    std::snprintf(line, sizeof line, "Drive %c is not ready!             ", letter);
    disk_print(1, line);
    disk_print(2, "                                ");
    disk_print(3, "Hit any key to continue.        ");
    for (int i = 0; i < 3; ++i) {
      bell();
      pc::delay_ms(250);
    }
    if ((read_key() & 0xFF) == (pc::KEY_ESC & 0xFF)) end_on_escape();
  }
}

void ask_disk() {
  ++reader.expected_disk;
  bool prompt = run_settings.wait_first;
  run_settings.wait_first = 1;
  for (;; prompt = true) {
    if (prompt) prompt_disk(reader.expected_disk);
    if (pc::dos_open(run_settings.volume_path, pc::OPEN_READ, volume_fd) != 0) {
      volume_fd = -1;
      incorrect_disk(34);
      continue;
    }
    block_skip = DISK_HEADER_SIZE;
    uint8_t raw[DISK_HEADER_SIZE];
    uint32_t done = 0;
    if (pc::dos_read(volume_fd, raw, DISK_HEADER_SIZE, done) != 0 || done < DISK_HEADER_SIZE) {
      pc::err_printf("Read error for file %s\n", run_settings.volume_path);
      end_run(1);
    }
    reader.volume_read = DISK_HEADER_SIZE;
    decode_disk_header(raw, disk_hdr);
    if (disk_hdr.version != TAV_VERSION) {
      pc::err_printf("This disk was created with version %d\n", disk_hdr.version);
      end_run(1);
    }
    if (disk_hdr.disk_number != reader.expected_disk) {
      pc::dos_close(volume_fd);
      volume_fd = -1;
      incorrect_disk(36);
      continue;
    }
    break;
  }
  if (run_settings.quiet) return;
  if (reader.first_status) {
    disk_status();
    reader.first_status = 0;
    return;
  }
  char line[64];
  if (unnumbered())
    std::snprintf(line, sizeof line, "%s Disk. ", reader.disk_kind);
  else
    std::snprintf(line, sizeof line, "%s Disk number %d          ", reader.disk_kind,
                  disk_hdr.disk_number);
  disk_print(1, line);
  disk_print(2, "Please wait...                      ");
  disk_print(3, BLANKS_36);
}

void disk_status() {
  if (disk_hdr.name[0]) pc::out_printf("Name is %s\n", disk_hdr.name);
  show_copying("Copying %s Disk number %d        ", "Please wait...                 ");
}

void next_disk() {
  forget_expanded();
  int status = pc::dos_close(volume_fd);
  volume_fd = -1;
  if (status != 0) {
    pc::err_printf("error in closing %s\n", run_settings.volume_path);
    end_run(1);
  }
  ask_disk();
  if (run_settings.quiet || run_settings.command == 'l') return;
  show_copying("Copying %s Disk number %d      ", "Please wait...                  ");
}

// A volume that ends short is not the set's last unless its header says so: its bytes are handed
// out first, all of them, and the set goes on on the next disk only when the caller asks again
// without having taken any (or has taken them all). So whatever a volume holds can be restored
// also when the disks after it are missing, as after a backup that was killed.
int16_t block_fill() {
  for (;;) {
    if (reader.volume_short) {
      if (block_count > 0 && block_count != reader.handed_out) {
        reader.handed_out = block_count;
        return block_count;
      }
      reader.volume_short = 0;
      next_disk();
    } else if (block_count >= BLOCK_SIZE) {
      return static_cast<int16_t>(whole_blocks(block_count));
    }
    if (reader.set_end) return block_count;
    int want = whole_blocks(BLOCK_BUF_SIZE - block_count) - block_skip;
    int got = want > 0 ? read_volume(want) : 0;
    block_count = static_cast<int16_t>(block_count + got);
    if (got == want) {
      block_skip = 0;
      return static_cast<int16_t>(whole_blocks(block_count));
    }
    if (got > 0) block_skip = 0;
    if (disk_hdr.last_disk == 'Y') {
      reader.set_end = 1;
      return block_count;
    }
    reader.volume_short = 1;
    reader.handed_out = -1;
  }
}

int64_t stream_offset() { return reader.volume_read - block_count; }

void block_consume(int n) {
  if (block_count <= n) {
    block_count = 0;
    block_compact();
    return;
  }
  block_buf += n;
  block_count = static_cast<int16_t>(block_count - n);
}

void fatal_popup(const char* format, const char* arg) {
  char message[128];
  std::snprintf(message, sizeof message, format, arg);
  int window = pop_open(6, 10, 10, 50, 15, 2, 2);
  pop_print(window, 1, 2, message);
  pop_print(window, 3, 2, "Press any key to continue");
  pop_cursor_off();
  read_key();
  pop_close(window);
  end_run(1);
}
