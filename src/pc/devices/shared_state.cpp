// The run's shared state in shared memory: created by the first process, inherited by children.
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
