// The restore side on arbitrary archive streams: header taking, stored and compressed data, and
// the join of two volumes on the floppy drive A:, through the commands t, l and x.
//
// Input: one byte of flags (1 two disks, 2 option q, 4 option p, 8 option r, 16 x after t and
// l), two bytes of split position, then the stream. With two disks the first begins with a stored
// entry of zeros that fills the reader's first read, so that the join is reached wherever the
// split falls; its name lies above the drive's root, so that x refuses it and only steps over its
// data. The disk headers are the harness's own: the disk checks are not what is fuzzed. Every end
// of a run comes back here as an exception; no command may write outside drive C:'s root.
//
// Each process sets up its own PC and directories with its first input, so that the workers of
// -jobs and -workers share nothing: libFuzzer's parent process never runs an input.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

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

constexpr int FILLER_LENGTH = 30720;

// A directory on memory-backed storage where there is one: every input writes its volumes.
std::string scratch_parent() {
  struct stat st {};
  if (stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && access("/dev/shm", W_OK) == 0) return "/dev/shm";
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

// The process's drives and disks, made with its first input and removed at its end.
struct Places {
  std::string base, drive_c, disk1, disk2;

  Places() {
    std::string pattern = scratch_parent() + "/fuzz_reader-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    base = pattern;
    drive_c = base + "/c";
    disk1 = base + "/d1";
    disk2 = base + "/d2";
    for (const auto& d : {drive_c, disk1, disk2}) fs::create_directory(d);
    // The PC's state comes from this process alone: no shared memory or current directories
    // handed down by whoever started it.
    unsetenv("QVR_PC_SHM");
    unsetenv("QVR_CURDIR");
    setenv("QVR_DRIVES", ("C=" + drive_c + ";A=1.44M:" + disk1 + "," + disk2).c_str(), 1);
    setenv("QVR_TERMINAL", "none", 1);
    // At most two key waits per run: the prompt for disk 2, and a fatal popup or a refused disk.
    setenv("QVR_KEYS", "{next}k{Esc}", 1);
    end_run_hook = throw_run_end;
    set_pass_phrase("fuzz");
    pop_video_init();
  }
  ~Places() {
    std::error_code error;
    fs::remove_all(base, error);
  }
  Places(const Places&) = delete;
  Places& operator=(const Places&) = delete;
};

const Places& places() {
  static const Places p;
  return p;
}

// A volume: the disk header, then `head` and `rest` of the stream.
void write_volume(const std::string& dir, int number, char last, std::string_view head, std::string_view rest) {
  DiskHeader h;
  h.version = TAV_VERSION;
  h.disk_number = static_cast<uint16_t>(number);
  h.last_disk = last;
  uint8_t raw[DISK_HEADER_SIZE];
  encode_disk_header(h, raw);
  const int fd = open((dir + "/tav.@@@").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) std::abort();
  const iovec parts[] = {{raw, sizeof raw},
                         {const_cast<char*>(head.data()), head.size()},
                         {const_cast<char*>(rest.data()), rest.size()}};
  if (writev(fd, parts, 3) != static_cast<ssize_t>(sizeof raw + head.size() + rest.size())) std::abort();
  close(fd);
}

// A stored entry of zeros: its checksum is 0.
const std::string& filler_entry() {
  static const std::string entry = [] {
    FileHeader h;
    std::strcpy(h.name, "/../filler");
    h.status.mode = 0x8180;
    h.status.size = FILLER_LENGTH;
    h.stored_length = FILLER_LENGTH;
    uint8_t raw[FILE_HEADER_SIZE];
    encode_file_header(h, raw);
    return std::string(reinterpret_cast<char*>(raw), FILE_HEADER_SIZE) + std::string(FILLER_LENGTH + 2, '\0');
  }();
  return entry;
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

void empty_drive_c(const Places& p) {
  std::error_code error;
  for (const auto& item : fs::directory_iterator(p.drive_c, error)) {
    fs::permissions(item.path(), fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(item.path(), error);
  }
}

// When a directory last gained, lost or renamed an entry.
timespec modified(const std::string& dir) {
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0) std::abort();
  return st.st_mtim;
}

bool operator==(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// What lies beside drive C:'s root: the disks' directories and the one above them.
struct Outside {
  timespec base, disk1, disk2;
  bool operator==(const Outside&) const = default;
};

Outside outside(const Places& p) { return {modified(p.base), modified(p.disk1), modified(p.disk2)}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const Places& p = places();
  uint8_t flags = data[0];
  size_t split = data[1] | static_cast<size_t>(data[2]) << 8;
  std::string_view stream(reinterpret_cast<const char*>(data + 3), size - 3);
  if (flags & 1) {
    size_t first = std::min(split, stream.size());
    write_volume(p.disk1, 1, 'N', filler_entry(), stream.substr(0, first));
    write_volume(p.disk2, 2, 'Y', {}, stream.substr(first));
  } else {
    write_volume(p.disk1, 1, 'Y', {}, stream);
  }
  const Outside before = outside(p);
  run_command('t', flags);
  run_command('l', flags);
  if (flags & 16) {
    const timespec root = modified(p.drive_c);
    run_command('x', flags);
    if (modified(p.drive_c) != root) empty_drive_c(p);
  }
  if (outside(p) != before) std::abort();
  return 0;
}
