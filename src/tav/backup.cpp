// The backup commands c and a: the names, the walk of directories, and storing each entry.
#include "tav/backup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pc/console.h"
#include "pc/dos.h"
#include "pc/drives.h"
#include "pc/file_handles.h"
#include "pc/dos_names.h"
#include "tav/archive_format.h"
#include "tav/backup_log.h"
#include "tav/block_buffer.h"
#include "tav/cipher.h"
#include "tav/compress_ahead.h"
#include "tav/dialogs.h"
#include "tav/run_settings.h"
#include "tav/stage_backup.h"
#include "tav/volume_writer.h"

char entry_path[STORED_NAME_SIZE];
FileHeader entry_header;
int source_fd = -1;

namespace {

int16_t files_stored = 0;
int32_t bytes_stored = 0;
bool something_missed = false;  // a directory could not be read: the run ends with status 1

void store_entry(const char* name, const pc::DosStat* searched = nullptr);

void delete_temp() {
  close_stage();
  pc::dos_delete(run_settings.temp_file);
}

// The host file of the temporary file's name before the run made it (a file left by another run).
uint64_t found_temp_device = 0, found_temp_inode = 0;

// Keeps the temporary file off the archive's removable drive, where it would take room on the disk
// being written and go away with it at a disk change: it moves to the root of the first fixed drive,
// and without one files are stored uncompressed. (On a fixed drive the command line has already
// given it a name apart from the volume's.)
void place_temp_file() {
  int archive_drive = pc::path_drive(run_settings.volume_path);
  if (pc::path_drive(run_settings.temp_file) != archive_drive || !drive_is_removable(archive_drive)) return;
  for (int i = 0; i < 26; ++i) {
    int drive = (i + 2) % 26;  // C: first, A: and B: last
    const pc::Drive& d = pc::drive_map().drives[drive];
    if (d.mapped && !d.removable) {
      std::snprintf(run_settings.temp_file, sizeof run_settings.temp_file, "%c:/tav.@@@", 'A' + drive);
      return;
    }
  }
  run_settings.compress_files = 0;
}

// The archive never stores itself, whatever form its name takes, nor the temporary file: a file
// found is compared with them by its host identity.
bool is_own_file(const pc::DosStat& found) {
  if (found.is_device) return false;
  if (is_volume_file(found.host_device, found.host_inode)) return true;
  if (is_stage_file(found.host_device, found.host_inode)) return true;
  return found_temp_inode != 0 && found.host_device == found_temp_device && found.host_inode == found_temp_inode;
}

void place_header() {
  block_room();
  encode_file_header(entry_header, block_buf + block_count);
  block_count = static_cast<int16_t>(block_count + FILE_HEADER_SIZE);
}

void refuse(const char* format, const char* name) {
  pc::err_printf(format, name);
  error_pause();
}

// Ends the run early with what has been stored restorable: the buffer goes to the volume, the
// volume is closed as the set's last, and the files whose bytes it holds are finished.
[[noreturn]] void end_backup(int status) {
  flush_volume();
  close_volume('Y');
  end_run(status);
}

// Copies the entry's data, from data_fd or from the compressed form in memory. A file that cannot
// be read whole ends the backup: its entry is completed with zero bytes and a checksum that
// cannot match, so that no restore takes the cut copy for the file, and the file is neither
// deleted nor given a cleared archive bit.
void copy_data(uint16_t staged_sum, int data_fd, const uint8_t* data) {
  uint16_t sum = 0;
  const int32_t length = entry_header.stored_length;
  int32_t remaining = length;
  bool failed = false;
  while (remaining > 0) {
    int32_t room = block_room();
    int32_t n = room < remaining ? room : remaining;
    uint8_t* at = block_buf + block_count;
    uint32_t got = 0;
    if (data) {
      std::memcpy(at, data + (length - remaining), static_cast<size_t>(n));
    } else if (!failed && (pc::dos_read(data_fd, at, static_cast<uint32_t>(n), got) != 0 ||
                           got != static_cast<uint32_t>(n))) {
      pc::err_printf("\nRead error for file %s\n", entry_path);
      failed = true;
    }
    if (failed) std::memset(at, 0, static_cast<size_t>(n));
    if (entry_header.compressed != 'Y') sum = checksum_add(sum, at, static_cast<uint32_t>(n));
    if (run_settings.password_set) keystream_xor(at, n, remaining == length);
    block_count = static_cast<int16_t>(block_count + n);
    remaining -= n;
  }
  if (entry_header.compressed == 'Y') sum = staged_sum;
  if (failed) ++sum;
  block_room();
  put_u16(block_buf + block_count, sum);
  block_count = static_cast<int16_t>(block_count + 2);
  if (failed) end_backup(1);
}

void walk_dir(const char* name) {
  if (!run_settings.quiet) pc::out_printf("\nGoing into sub-directory %s\n\n", name);
  if (!run_settings.modified_only || (entry_header.attributes & pc::ATTR_ARCHIVE)) {
    entry_header.stored_length = 0;
    entry_header.compressed = 'N';
    place_header();
    if (!run_settings.quiet) pc::out_printf("Storing %s\n", entry_path);
  }
  const std::string directory = name;
  const std::shared_ptr<const DirListing> listing = listing_of(directory);
  if (listing->status != 0) {
    if (listing->status != pc::DOS_NO_MORE_FILES && listing->status != pc::DOS_FILE_NOT_FOUND) {
      something_missed = true;
      refuse("\n* * * Can't read directory %s\n\n", entry_path);
    }
    return;
  }
  for (size_t i = 0; i < listing->names.size(); ++i) {
    std::string device;
    const std::string& entry = listing->names[i];
    const bool device_named = pc::device_name(std::string_view(entry).substr(directory.size() + 1), device);
    store_entry(entry.c_str(), device_named ? nullptr : &listing->statuses[i]);
    if (run_settings.interrupt_count != 0) break;
  }
  if (!run_settings.quiet) pc::out_printf("\n");
}

void store_entry(const char* name, const pc::DosStat* searched) {
  if (!normalise_name(name, entry_path)) return refuse("\n* * * Name too long: %s\n\n", name);
  if (run_settings.file_mode && std::strcmp(entry_path, run_settings.archive_name) == 0) return;
  FileStatus status;
  uint16_t attributes = 0;
  pc::DosStat found{};
  int missing = 0;
  if (searched) {
    found = *searched;
    file_status_of(found, status, attributes);
  } else {
    missing = read_file_status(entry_path, status, attributes, &found);
  }
  if (missing == 0 && is_own_file(found)) return;
  if (!ask_yes_no("Backup %s?", entry_path)) return;
  if (missing != 0) return refuse("\n* * * File not found: %s\n\n", entry_path);
  if (status.mode & MODE_CHAR_DEVICE) return;
  entry_header = FileHeader{};
  std::strcpy(entry_header.name, header_name(entry_path));
  entry_header.stored_time = pc::calendar_time();
  entry_header.attributes = attributes;
  entry_header.status = status;
  if (status.mode & MODE_DIRECTORY) {
    if (run_settings.subdirs) walk_dir(name);
    return;
  }
  if (run_settings.modified_only && !(attributes & pc::ATTR_ARCHIVE)) return;
  // Sizes are 32-bit signed in the archive.
  if (status.size < 0) return refuse("\n* * * File too large: %s\n\n", entry_path);
  if (!run_settings.quiet) pc::out_printf("Storing %s (%ld)", entry_path, static_cast<long>(status.size));
  if (open_source(entry_path, status.size, source_fd) != 0) return refuse("\n\n* * * Can't open %s\n\n", entry_path);
  uint16_t staged_sum = 0;
  int data_fd = -1;
  const uint8_t* data = nullptr;
  if (!stage_file(staged_sum, data_fd, data)) end_backup(1);
  if (!run_settings.quiet) pc::out_printf("\n");
  bytes_stored = static_cast<int32_t>(static_cast<uint32_t>(bytes_stored) + static_cast<uint32_t>(status.size));
  place_header();
  copy_data(staged_sum, data_fd, data);
  if (!run_settings.keep_archive_bit && (attributes & pc::ATTR_ARCHIVE) && !run_settings.delete_after) {
    // The bit is cleared on the file that was read, through its handle, which goes along.
    set_attributes_when_written(entry_path, static_cast<uint16_t>(attributes & ~pc::ATTR_ARCHIVE), source_fd);
  } else if (pc::dos_close(source_fd) != 0) {
    pc::err_printf("Error in closing %s\n", entry_path);
    end_run(1);
  }
  source_fd = -1;
  if (run_settings.delete_after) delete_when_written(entry_path);
  ++files_stored;
}

}  // namespace

void run_backup(int count, char** names, char command) {
  // Erasing and formatting need a drive of their own; an archive file has none.
  if (run_settings.file_mode && (run_settings.erase_disk || run_settings.format_disk)) {
    pc::err_printf("Option %c needs a drive: an archive file's disk is never %s.\n",
                   run_settings.format_disk ? 'f' : 'e',
                   run_settings.format_disk ? "formatted" : "erased");
    end_run(1);
  }
  const std::string volume = std::string(run_settings.drive) + run_settings.archive_name;
  std::strncpy(run_settings.volume_path, volume.c_str(), sizeof run_settings.volume_path - 1);
  place_temp_file();
  // The PC's drive state must outlive the handler: made before it is registered, it is destroyed
  // after it has run.
  pc::DosStat temp{};
  if (pc::dos_stat(run_settings.temp_file, temp) == 0 && !temp.is_device) {
    found_temp_device = temp.host_device;
    found_temp_inode = temp.host_inode;
  }
  std::atexit(delete_temp);
  if (command == 'a')
    append_volume();
  else
    start_volume();
  if (run_settings.write_log) open_log();
  // Asked for each file, the user decides what is read: then the run stays on one core.
  if (run_settings.compress_files && !run_settings.ask_each) start_workers();
  // A Ctrl-Break stops the run after the entry being stored, so that the volume is closed over
  // whole entries.
  break_ends_after_entry();
  for (int i = 0; i < count && run_settings.interrupt_count == 0; ++i) store_entry(names[i]);
  if (run_settings.interrupt_count != 0) end_backup(1);
  flush_volume();
  close_volume('Y');
  if (run_settings.write_log) close_log(files_stored, bytes_stored);
  if (!run_settings.quiet)
    pc::out_printf("\nTotal files stored = %d (%ld bytes)\n", files_stored, static_cast<long>(bytes_stored));
  if (something_missed) end_run(1);
}
