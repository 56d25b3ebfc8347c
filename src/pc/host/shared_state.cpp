// The run's shared state in shared memory: created by the first process as the machine boots,
// inherited by children.
#include "pc/shared_state.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace pc {
namespace {

constexpr uint32_t MAGIC = 0x51565250;  // "PRVQ"
constexpr uint32_t LAYOUT = 1;
constexpr const char* ENV_NAME = "QVR_PC_SHM";

constexpr uint16_t EQUIPMENT_WORD = 0x0061;  // two floppy drives, 80x25 colour, floppies present
constexpr uint16_t CURSOR_SHAPE = 0x0607;    // start line 6, end line 7

// The BIOS data area and video memory as the BIOS leaves them at boot.
void boot(SharedState& s) {
  uint8_t* b = s.bios_data;
  auto word = [b](uint16_t off, uint16_t v) {
    b[off] = static_cast<uint8_t>(v);
    b[off + 1] = static_cast<uint8_t>(v >> 8);
  };
  word(BDA_EQUIPMENT, EQUIPMENT_WORD);
  word(BDA_MEMORY_KB, 640);
  b[BDA_VIDEO_MODE] = 3;
  word(BDA_COLUMNS, SCREEN_COLS);
  word(BDA_PAGE_SIZE, VIDEO_PAGE_BYTES);
  word(BDA_CURSOR_SHAPE, CURSOR_SHAPE);
  b[BDA_ACTIVE_PAGE] = 0;
  word(BDA_CRT_PORT, 0x3D4);
  b[BDA_ROWS_MINUS_1] = SCREEN_ROWS - 1;
  word(0x85, 16);             // character height in scan lines
  b[BDA_EGA_INFO] = 0x60;     // VGA with 256K, active (bit 3 clear)
  for (int i = 0; i < VIDEO_PAGES * VIDEO_PAGE_BYTES; i += 2) {
    s.video[i] = ' ';
    s.video[i + 1] = 0x07;
  }
}

// Maps the segment named by QVR_PC_SHM when it is a valid one, else creates a new segment and
// names it in the environment so that child processes find it.
class SharedMapping {
 public:
  SharedMapping() {
    if (const char* v = std::getenv(ENV_NAME)) {
      char* end = nullptr;
      long fd = std::strtol(v, &end, 10);
      if (end != v && *end == '\0' && fd > 2 && fd < 65536) attach(static_cast<int>(fd));
    }
    if (!state_) create();
  }
  // No unmapping: the mapping stays until the process ends, as exit handlers registered in any
  // order (the terminal's last frame) may still read it after static objects are destroyed.
  SharedMapping(const SharedMapping&) = delete;
  SharedMapping& operator=(const SharedMapping&) = delete;
  SharedState& get() { return *state_; }

 private:
  void attach(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != static_cast<off_t>(sizeof(SharedState)))
      return;
    void* p = mmap(nullptr, sizeof(SharedState), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) return;
    auto* s = static_cast<SharedState*>(p);
    if (s->magic != MAGIC || s->layout_version != LAYOUT) {
      munmap(p, sizeof(SharedState));
      return;
    }
    state_ = s;
  }
  void create() {
    int fd = memfd_create("qvr-pc", 0);  // inherited across exec on purpose
    if (fd >= 0 && fd <= 2) {
      // A program started with a standard stream closed must not find its memory there.
      int high = fcntl(fd, F_DUPFD, 3);
      close(fd);
      fd = high;
    }
    void* p = MAP_FAILED;
    if (fd >= 0 && ftruncate(fd, sizeof(SharedState)) == 0)
      p = mmap(nullptr, sizeof(SharedState), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
      // Without shared memory the process still runs, with state of its own.
      if (fd >= 0) close(fd);
      p = mmap(nullptr, sizeof(SharedState), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (p == MAP_FAILED) {
        std::fputs("qvr: cannot allocate the PC's memory\n", stderr);
        std::_Exit(255);
      }
      fd = -1;
    }
    state_ = static_cast<SharedState*>(p);
    std::memset(state_, 0, sizeof(SharedState));
    state_->magic = MAGIC;
    state_->layout_version = LAYOUT;
    std::memset(state_->inserted, MEDIUM_FROM_MAP, sizeof state_->inserted);
    boot(*state_);
    if (fd >= 0) setenv(ENV_NAME, std::to_string(fd).c_str(), 1);
  }

  SharedState* state_ = nullptr;
};

}  // namespace

SharedState& shared_state() {
  static SharedMapping mapping;
  return mapping.get();
}

}  // namespace pc
