// The backup side's volumes: starting or appending to a set, writing whole blocks to the disks.
#include "tav/volume_writer.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "pc/console.h"
#include "pc/dos.h"
#include "pc/drives.h"
#include "pc/file_handles.h"
#include "pc/keyboard.h"
#include "pc/process.h"
#include "tav/backup.h"
#include "tav/backup_log.h"
#include "tav/block_buffer.h"
#include "tav/run_settings.h"

namespace {

int16_t current_disk = 0;  // number of the volume being written; 0 before the first
pc::KnownIdentity volume_identity;  // the open volume's

int32_t header_pos = 0;    // offset in block_buf of the next entry header to account for
int64_t skip_left = 0;     // when not 0: stream bytes still to be written before that header
int32_t volume_pos = 0;    // the volume's file position
int64_t stream_written = 0;

// What waits for a stored file's bytes to reach a volume, in stream order: its deletion (option d)
// or the clearing of its archive bit. Each waits for at most one buffer of bytes, and a file entry
// takes at least a header and a checksum, so this many can be pending at once.
constexpr int MAX_PENDING = BLOCK_BUF_SIZE / (FILE_HEADER_SIZE + 2) + 1;
constexpr int32_t DELETE_FILE = -1;
// Handles kept open for the pending: well within the handle table beside the look-ahead's.
constexpr int MAX_HELD = 32;
struct PendingAction {
  char path[STORED_NAME_SIZE];
  int64_t stream_end;
  int32_t attributes;  // the attributes to set, or DELETE_FILE
  int handle;          // the file's, kept open for it, or -1
};
PendingAction pending[MAX_PENDING];
int pending_count = 0;
int held_count = 0;

// The volumes this run has closed, by disk number and creation time, so that a new volume is never
// created over one of them when the full disk is still in the drive.
struct ClosedVolume {
  uint16_t disk_number;
  int32_t creation_time;
};
std::vector<ClosedVolume> closed_volumes;

const char* vpath() { return run_settings.volume_path; }

[[noreturn]] void fail(const char* format) {
  pc::err_printf(format, vpath());
  end_run(1);
}

// Writes to the volume: the count written, or -1 when the write failed.
int32_t volume_write(const uint8_t* bytes, int32_t n) {
  uint32_t done = 0;
  if (pc::dos_write(volume_fd, bytes, static_cast<uint32_t>(n), done) != 0) return -1;
  volume_pos += static_cast<int32_t>(done);
  return static_cast<int32_t>(done);
}

void finish_written_files() {
  int done = 0;
  while (done < pending_count && pending[done].stream_end <= stream_written) {
    const PendingAction& p = pending[done];
    if (p.attributes == DELETE_FILE) {
      pc::dos_delete(p.path);
    } else if (p.handle >= 0) {
      pc::set_handle_attributes(p.handle, static_cast<uint16_t>(p.attributes));
      pc::dos_close(p.handle);
      --held_count;
    } else {
      pc::dos_set_attributes(p.path, static_cast<uint16_t>(p.attributes));
    }
    ++done;
  }
  if (done == 0) return;
  std::memmove(pending, pending + done, sizeof(PendingAction) * (pending_count - done));
  pending_count -= done;
}

void ring_bells() {
  for (int i = 0; i < 10; ++i) {
    pc::out_putc('\a');
    pc::out_putc('\a');
    pc::flush_all();
    if (i < 9) pc::delay_ms(400);
  }
}

// The number of the closed volume of this run that the path holds, or 0.
int closed_volume_at(const char* path);

// A break at the prompt for a new disk ends the backup there, as a person without another disk
// needs: the volume closed before the prompt becomes the set's last, so that every entry before
// the one it cuts restores, and the cut file and those after it are neither deleted nor given a
// cleared archive bit (their bytes never reached a volume).
[[noreturn]] void end_at_disk_prompt() {
  if (closed_volumes.empty()) end_run(1);  // the first disk's prompt: nothing is written yet
  const ClosedVolume last = closed_volumes.back();
  if (closed_volume_at(vpath()) == last.disk_number &&
      pc::dos_open(vpath(), pc::OPEN_READ_WRITE, volume_fd) == 0) {
    close_volume('Y');
    pc::err_printf("\nThe backup ends on disk %d, the last of the set; %s is not stored whole.\n",
                   last.disk_number, entry_path);
  } else {
    volume_fd = -1;
    pc::err_printf("\nThe backup ends; disk %d is not in the drive, so it stays marked as not the last "
                   "of the set, and %s is not stored whole.\n", last.disk_number, entry_path);
  }
  end_run(1);
}

void prompt_new_disk() {
  const int breaks = run_settings.interrupt_count;
  pc::flush_all();
  pc::err_printf("\n\nAbout to start %s disk number %d\n", run_settings.disk_label, current_disk);
  if (run_settings.format_disk)
    pc::err_printf("Drive %s will be formatted.\n", run_settings.drive);
  else if (run_settings.erase_disk)
    pc::err_printf("All files in drive %s will be erased.\n", run_settings.drive);
  if (run_settings.format_disk) return;
  pc::err_printf("Strike any key when ready...");
  pc::flush_all();
  ring_bells();
  if (run_settings.interrupt_count == breaks) pc::bios_read_key();
  if (run_settings.interrupt_count != breaks) end_at_disk_prompt();
  pc::err_printf("\n\n");
}

// The free bytes of a removable volume's disk, or -1 when the drive is fixed (no limit applies).
int32_t removable_free_bytes() {
  int drive = pc::path_drive(vpath());
  if (!drive_is_removable(drive)) return -1;
  pc::DiskFree df{};
  if (pc::dos_get_disk_free(drive + 1, df) != 0) return 0;
  return pc::disk_free_bytes(df);
}

int closed_volume_at(const char* path) {
  int fd = -1;
  if (pc::dos_open(path, pc::OPEN_READ, fd) != 0) return 0;
  uint8_t bytes[DISK_HEADER_SIZE];
  uint32_t got = 0;
  int rc = pc::dos_read(fd, bytes, DISK_HEADER_SIZE, got);
  pc::dos_close(fd);
  if (rc != 0 || got != DISK_HEADER_SIZE) return 0;
  DiskHeader h;
  decode_disk_header(bytes, h);
  for (const ClosedVolume& v : closed_volumes)
    if (h.version == TAV_VERSION && h.disk_number == v.disk_number && h.creation_time == v.creation_time)
      return v.disk_number;
  return 0;
}

}  // namespace

bool drive_is_removable(int drive) {
  return drive >= 0 && drive < 26 && pc::drive_map().drives[drive].removable;
}

void start_volume() {
  ++current_disk;
  for (;;) {
    if (!run_settings.wait_first)
      run_settings.wait_first = 1;
    else
      prompt_new_disk();
    // The format program asks for the disk itself; otherwise the disk is in the drive now.
    if (int old = run_settings.format_disk ? 0 : closed_volume_at(vpath())) {
      pc::err_printf("\nThis is disk number %d of this backup;  insert a new disk.\n", old);
      continue;
    }
    if (run_settings.format_disk) {
      pc::run_command((std::string("format ") + run_settings.drive).c_str());
      pc::err_printf("\n\n");
    } else if (run_settings.erase_disk) {
      erase_tree(run_settings.drive);
    }
    if (pc::dos_create(vpath(), 0, volume_fd) != 0) fail("Can't create %s\n");
    volume_identity.forget();
    int32_t room = removable_free_bytes();
    if (room < 0 || room >= MIN_VOLUME_ROOM) break;
    pc::dos_close(volume_fd);
    volume_fd = -1;
    pc::dos_delete(vpath());
    pc::err_printf("\nOnly %ld bytes are free for %s; a disk of this set needs %ld.\n",
                   static_cast<long>(room), vpath(), static_cast<long>(MIN_VOLUME_ROOM));
  }
  disk_hdr.version = TAV_VERSION;
  disk_hdr.disk_number = static_cast<uint16_t>(current_disk);
  disk_hdr.first_header_offset = 0;
  disk_hdr.creation_time = pc::calendar_time();
  std::strcpy(disk_hdr.name, run_settings.set_name);
  block_skip = DISK_HEADER_SIZE;
  volume_pos = 0;
  uint8_t bytes[DISK_HEADER_SIZE];
  encode_disk_header(disk_hdr, bytes);
  if (volume_write(bytes, DISK_HEADER_SIZE) != DISK_HEADER_SIZE) fail("Write error for file %s\n");
}

void append_volume() {
  uint8_t bytes_of_header[DISK_HEADER_SIZE];
  for (;;) {
    if (run_settings.wait_first) {
      pc::flush_all();
      pc::err_printf("\n\nAbout to append to an existing %s disk.\n", run_settings.disk_label);
      pc::err_printf("Strike any key when ready...");
      pc::bios_read_key();
      pc::err_printf("\n\n");
    } else {
      run_settings.wait_first = 1;
    }
    if (pc::dos_open(vpath(), pc::OPEN_READ_WRITE, volume_fd) != 0) fail("Can't open %s\n");
    volume_identity.forget();
    uint8_t bytes[DISK_HEADER_SIZE];
    uint32_t got = 0;
    if (pc::dos_read(volume_fd, bytes, DISK_HEADER_SIZE, got) != 0 || got != DISK_HEADER_SIZE)
      fail("Read error for file %s\n");
    decode_disk_header(bytes, disk_hdr);
    if (disk_hdr.version != TAV_VERSION) {
      pc::err_printf("This backup was created with backup version %d\n", disk_hdr.version);
      end_run(1);
    }
    if (disk_hdr.last_disk == 'Y') break;
    pc::err_printf("\nThis is disk number %d (not the last disk);  Cannot append.\n",
                   disk_hdr.disk_number);
    pc::dos_close(volume_fd);
    volume_fd = -1;
  }
  std::strcpy(run_settings.set_name, disk_hdr.name);
  // Until the run closes it, the volume is not marked as the set's last: a run that ends early
  // leaves it to be read, but not appended to behind an entry that may be cut.
  disk_hdr.last_disk = 'N';
  int32_t end = 0;
  encode_disk_header(disk_hdr, bytes_of_header);
  if (pc::dos_seek(volume_fd, 0, pc::SEEK_FROM_START, end) != 0) fail("Lseek error for file %s\n");
  if (volume_write(bytes_of_header, DISK_HEADER_SIZE) != DISK_HEADER_SIZE) fail("Write error for file %s\n");
  if (pc::dos_seek(volume_fd, 0, pc::SEEK_FROM_END, end) != 0) fail("Seek error for file %s\n");
  volume_pos = end;
  block_skip = static_cast<int16_t>(end % BLOCK_SIZE);
  current_disk = static_cast<int16_t>(disk_hdr.disk_number);
  if (!run_settings.quiet) pc::out_printf("\nThis is disk number %d\n\n", current_disk);
}

bool is_volume_file(uint64_t device, uint64_t inode) { return volume_identity.is(volume_fd, device, inode); }

void close_volume(char flag) {
  closed_volumes.push_back({disk_hdr.disk_number, disk_hdr.creation_time});
  disk_hdr.last_disk = flag;
  int32_t position = 0;
  if (pc::dos_seek(volume_fd, 0, pc::SEEK_FROM_START, position) != 0) fail("Lseek error for file %s\n");
  uint8_t bytes[DISK_HEADER_SIZE];
  encode_disk_header(disk_hdr, bytes);
  if (volume_write(bytes, DISK_HEADER_SIZE) != DISK_HEADER_SIZE) fail("Write error for file %s\n");
  if (pc::dos_close(volume_fd) != 0) fail("Error in closing %s\n");
  volume_fd = -1;
}

int16_t block_room() {
  int32_t room = (BLOCK_BUF_SIZE - block_count) / BLOCK_SIZE * BLOCK_SIZE;
  if (room > 0) return static_cast<int16_t>(room);
  int32_t n = block_count / BLOCK_SIZE * BLOCK_SIZE - block_skip;
  int32_t w = volume_write(block_buf, n);
  if (w == n) {
    note_written(w, 0);
  } else {
    if (w < 0) w = write_blockwise(n);
    note_written(w, 0);
    next_volume();
    int32_t m = (block_count - w) / BLOCK_SIZE * BLOCK_SIZE - block_skip;
    if (m > 0 && volume_write(block_buf + w, m) != m) fail("Write error %s\n");
    if (m < 0) m = 0;
    note_written(m, w);
    n = w + m;
  }
  if (n < block_count) std::memmove(block_buf, block_buf + n, static_cast<size_t>(block_count - n));
  block_count = static_cast<int16_t>(block_count - n);
  if (skip_left == 0) header_pos -= n;
  block_skip = 0;
  return static_cast<int16_t>((BLOCK_BUF_SIZE - block_count) / BLOCK_SIZE * BLOCK_SIZE);
}

int32_t write_blockwise(int32_t n) {
  int32_t total = 0;
  while (n - total >= BLOCK_SIZE) {
    int32_t w = volume_write(block_buf + total, BLOCK_SIZE);
    if (w != BLOCK_SIZE) {
      if (w > 0) total += w;
      break;
    }
    total += w;
  }
  return total;
}

void note_written(int32_t count, int32_t base) {
  stream_written += count;
  int32_t end = base + count;
  if (skip_left != 0) {
    if (count < skip_left) {
      skip_left -= count;
      finish_written_files();
      return;
    }
    header_pos = static_cast<int32_t>(base + skip_left);
    skip_left = 0;
  }
  // A header counts for the write that takes its first byte.
  if (disk_hdr.first_header_offset == 0 && header_pos < end)
    disk_hdr.first_header_offset = volume_pos - (end - header_pos);
  while (header_pos < end) {
    const uint8_t* header = block_buf + header_pos;
    if (run_settings.write_log) log_entry(current_disk, header);
    int64_t next = int64_t{header_pos} + FILE_HEADER_SIZE +
                   static_cast<int32_t>(get_u32(header + FH_STORED_LENGTH)) +
                   ((get_u16(header + FH_MODE) & MODE_DIRECTORY) ? 0 : 2);
    if (next + FILE_HEADER_SIZE > block_count) {
      if (next > end)
        skip_left = next - end;
      else
        header_pos = static_cast<int32_t>(next);
      break;
    }
    header_pos = static_cast<int32_t>(next);
  }
  finish_written_files();
}

void flush_volume() {
  int32_t total = block_count;
  int32_t w = volume_write(block_buf, total);
  if (w == total) {
    note_written(total, 0);
  } else {
    if (w < 0) w = 0;
    note_written(w, 0);
    next_volume();
    if (volume_write(block_buf + w, total - w) != total - w) fail("Write error %s\n");
    note_written(total - w, w);
  }
  block_count = 0;
  block_skip = 0;
  header_pos = 0;
}

void next_volume() {
  close_volume('N');
  if (!drive_is_removable(pc::path_drive(vpath()))) {
    pc::err_printf("\nThe disk of %s is full, and a fixed disk cannot take the next volume: "
                   "the backup is incomplete.\n", vpath());
    end_run(1);
  }
  start_volume();
  if (!run_settings.quiet) pc::out_printf("%s continued.\n", entry_path);
}

void erase_tree(const char* directory) {
  std::vector<std::string> names;
  pc::DosFind found{};
  std::string pattern = std::string(directory) + "/*.*";
  for (int rc = pc::dos_find_first(pattern.c_str(), pc::ATTR_DIRECTORY, found); rc == 0;
       rc = pc::dos_find_next(found)) {
    if (std::strcmp(found.name, ".") != 0 && std::strcmp(found.name, "..") != 0)
      names.emplace_back(found.name);
  }
  for (const std::string& name : names) {
    std::string path = std::string(directory) + "/" + name;
    pc::DosStat st{};
    if (pc::dos_stat(path.c_str(), st) == 0 && (st.attributes & pc::ATTR_DIRECTORY)) {
      erase_tree(path.c_str());
      pc::dos_rmdir(path.c_str());
    } else {
      pc::dos_delete(path.c_str());
    }
  }
}

namespace {

void act_when_written(const char* path, int32_t attributes, int handle) {
  if (pending_count == MAX_PENDING) return;  // cannot happen: see MAX_PENDING
  PendingAction& p = pending[pending_count++];
  std::strncpy(p.path, path, sizeof p.path - 1);
  p.path[sizeof p.path - 1] = '\0';
  p.stream_end = stream_written + block_count;
  p.attributes = attributes;
  p.handle = handle;
}

}  // namespace

void delete_when_written(const char* path) { act_when_written(path, DELETE_FILE, -1); }

void set_attributes_when_written(const char* path, uint16_t attributes, int handle) {
  if (handle >= 0 && held_count == MAX_HELD) {
    pc::dos_close(handle);
    handle = -1;
  }
  if (handle >= 0) ++held_count;
  act_when_written(path, attributes, handle);
}
