// The restore side on arbitrary archive streams: header taking, stored and compressed data, and
// the join of two volumes on the floppy drive A:, through the commands t, l and x.
//
// Input: one byte of flags, two bytes of split position, then the stream. With the split flag the
// stream goes onto two disks; the first then begins with a stored entry of zeros that fills the
// reader's first read, so that the join is reached wherever the split falls. The disk headers are
// the harness's own: the disk checks are not what is fuzzed. Every end of a run comes back here as
// an exception; x must never write outside drive C:'s root.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "pc/drives.h"
#include "pc/shared_state.h"
#include "tav/archive_format.h"
#include "tav/cipher.h"
#include "tav/popup.h"
#include "tav/restore.h"
#include "tav/restore_files.h"
#include "tav/run_settings.h"
#include "tav/volume_reader.h"

namespace fs = std::filesystem;

namespace {

struct RunEnded {
  int status;
};

[[noreturn]] void throw_run_end(int status) { throw RunEnded{status}; }

std::string base, drive_c, disk1, disk2;

constexpr int FILLER_LENGTH = 30720;

void write_volume(const std::string& dir, int number, char last, const std::string& stream) {
  DiskHeader h;
  h.version = TAV_VERSION;
  h.disk_number = static_cast<uint16_t>(number);
  h.last_disk = last;
  uint8_t raw[DISK_HEADER_SIZE];
  encode_disk_header(h, raw);
  FILE* f = std::fopen((dir + "/tav.@@@").c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(raw, 1, sizeof raw, f);
  std::fwrite(stream.data(), 1, stream.size(), f);
  std::fclose(f);
}

// A stored entry of zeros: its checksum is 0.
std::string filler_entry() {
  FileHeader h;
  std::strcpy(h.name, "/filler");
  h.status.mode = 0x8180;
  h.status.size = FILLER_LENGTH;
  h.stored_length = FILLER_LENGTH;
  uint8_t raw[FILE_HEADER_SIZE];
  encode_file_header(h, raw);
  return std::string(reinterpret_cast<char*>(raw), FILE_HEADER_SIZE) + std::string(FILLER_LENGTH + 2, '\0');
}

void run_command(char command, uint8_t flags) {
  reset_reader();
  pop_close_all();
  run_settings = RunSettings{};
  run_settings.command = command;
  std::strcpy(run_settings.drive, "a:");
  run_settings.quiet = (flags & 2) ? 1 : 0;
  run_settings.password_set = (flags & 4) ? 1 : 0;
  run_settings.relative = (flags & 8) ? 1 : 0;
  pc::insert_medium(0, 0);
  pc::shared_state().key_script_pos = 0;
  try {
    restore_command(0, nullptr, command);
  } catch (const RunEnded&) {
  }
  discard_temporary_file();
}

void empty_drive_c() {
  std::error_code error;
  for (const auto& item : fs::directory_iterator(drive_c, error)) {
    fs::permissions(item.path(), fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(item.path(), error);
  }
}

// Nothing may appear beside drive C:'s root, nor on the disks beside their volumes.
void check_nothing_outside() {
  for (const auto& item : fs::directory_iterator(base)) {
    std::string name = item.path().filename().string();
    if (name != "c" && name != "d1" && name != "d2") std::abort();
  }
  for (const auto& disk : {disk1, disk2})
    for (const auto& item : fs::directory_iterator(disk))
      if (item.path().filename() != "tav.@@@") std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char dir[] = "/tmp/fuzz_reader-XXXXXX";
  if (!mkdtemp(dir)) std::abort();
  base = dir;
  drive_c = base + "/c";
  disk1 = base + "/d1";
  disk2 = base + "/d2";
  for (const auto& d : {drive_c, disk1, disk2}) fs::create_directory(d);
  setenv("QVR_DRIVES", ("C=" + drive_c + ";A=1.44M:" + disk1 + "," + disk2).c_str(), 1);
  setenv("QVR_TERMINAL", "none", 1);
  // At most two key waits per run: the prompt for disk 2, and a fatal popup or a refused disk.
  setenv("QVR_KEYS", "{next}k{Esc}", 1);
  std::atexit([] {
    std::error_code error;
    fs::remove_all(base, error);
  });
  end_run_hook = throw_run_end;
  set_pass_phrase("fuzz");
  pop_video_init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  uint8_t flags = data[0];
  size_t split = data[1] | static_cast<size_t>(data[2]) << 8;
  std::string stream(reinterpret_cast<const char*>(data + 3), size - 3);
  if (flags & 1) {
    std::string first = filler_entry() + stream.substr(0, std::min(split, stream.size()));
    write_volume(disk1, 1, 'N', first);
    write_volume(disk2, 2, 'Y', stream.substr(std::min(split, stream.size())));
  } else {
    write_volume(disk1, 1, 'Y', stream);
  }
  run_command('t', flags);
  run_command('l', flags);
  if (flags & 16) {
    run_command('x', flags);
    check_nothing_outside();
    empty_drive_c();
  }
  return 0;
}
