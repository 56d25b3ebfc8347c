// Terminal input read and decoded into keys and mouse reports. Declared in terminal/input.h.
#include "terminal/input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pc/terminal.h"
#include "terminal/key_decoder.h"

namespace pc {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int WIDTH = 640, HEIGHT = 200, CELL = 8;

// Keys and partial sequences from the terminal.
struct TerminalInput {
  std::deque<uint16_t> keys;
  std::vector<uint8_t> pending;
  Clock::time_point last_read;
  int esc_delay_ms = 100;
  bool ignored = false;
  TerminalInput() {
    if (const char* d = std::getenv("QVR_ESC_DELAY")) {
      char* end = nullptr;
      long ms = std::strtol(d, &end, 10);
      if (end != d && *end == '\0' && ms >= 0 && ms <= 5000) esc_delay_ms = static_cast<int>(ms);
    }
  }
};

TerminalInput& input() {
  static TerminalInput in;
  return in;
}

bool setting_is(const char* name, const char* value) {
  const char* v = std::getenv(name);
  return v && std::strcmp(v, value) == 0;
}

int button_bit(int button) { return button == 0 ? 1 : button == 2 ? 2 : button == 1 ? 4 : 0; }

// How long bytes that may begin a sequence wait for more after the last one came: Esc alone the
// Esc delay; a recognised prefix (Esc and more, which the decoder left undecided) once more, so that
// a sequence cut in two by a slow link is still one key.
std::chrono::milliseconds sequence_wait(const TerminalInput& in) {
  return std::chrono::milliseconds(in.pending.size() > 1 ? 2 * in.esc_delay_ms : in.esc_delay_ms);
}

}  // namespace

void input_pump(int timeout_ms) {
  TerminalInput& in = input();
  if (in.ignored) return;
  int fd = terminal_fd();
  if (!in.pending.empty()) {
    // A partial sequence waits for its rest no longer than its wait.
    auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - in.last_read);
    long left = std::max<long>(0, (sequence_wait(in) - waited).count());
    timeout_ms = timeout_ms < 0 ? static_cast<int>(left) : std::min<int>(timeout_ms, static_cast<int>(left));
  }
  pollfd p{fd, POLLIN, 0};
  int r = poll(&p, 1, timeout_ms);
  if (r > 0) {
    uint8_t buf[256];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      in.pending.insert(in.pending.end(), buf, buf + n);
      in.last_read = Clock::now();
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      terminal_end_run("qvr: the terminal has gone while a key is awaited\n");
    }
  }
  bool complete = Clock::now() - in.last_read >= sequence_wait(in);
  while (!in.pending.empty()) {
    InputEvent e;
    size_t used = decode_input(in.pending.data(), in.pending.size(), complete, e);
    if (used == 0) break;
    in.pending.erase(in.pending.begin(), in.pending.begin() + static_cast<long>(used));
    if (e.kind == InputEvent::mouse_event) input_mouse_report(e.mouse);
    else if (e.kind == InputEvent::key_event) in.keys.push_back(e.key);
  }
}

std::deque<uint16_t>& input_keys() { return input().keys; }

void input_ignore_terminal() { input().ignored = true; }

void input_mouse_report(const MouseEvent& e) {
  Pointer& m = input_pointer();
  m.x = std::clamp(e.col, 0, WIDTH / CELL - 1) * CELL;
  m.y = std::clamp(e.row, 0, HEIGHT / CELL - 1) * CELL;
  if (e.wheel) return;
  if (e.release) {
    if (e.button == 3) m.buttons = 0;  // X10 tells no button
    else m.buttons &= ~button_bit(e.button);
  } else if (e.motion) {
    if (e.button == 3) m.buttons = 0;
  } else {
    m.buttons |= button_bit(e.button);
    m.clicked |= button_bit(e.button);
  }
}

bool mouse_attached() {
  return terminal_present() && !std::getenv("QVR_KEYS") && !setting_is("QVR_MOUSE", "none");
}

}  // namespace pc
