// The terminal as a view of video memory: its modes, updates, and restoration on every way out.
#include "pc/terminal.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pc/console.h"
#include "pc/mouse.h"
#include "pc/process.h"
#include "pc/screen_writer.h"
#include "pc/video.h"
#include "pc/video_memory.h"

namespace pc {
namespace {

struct Terminal {
  bool probed = false;
  bool started = false;
  int fd = -1;
  ScreenMode mode = ScreenMode::popup;
  bool embedded = false;  // popup mode under a full-screen parent: draws on the parent's screen
  termios saved{};        // as the terminal was found
  termios raw{};          // as this program keeps it
  bool alternate = false; // this program switched to the alternate screen
  bool shown = false;     // the emulated screen is on the terminal
  bool mouse = false;     // mouse reporting switched on
  bool forked = false;    // a child process was started: take the terminal back at the next update
  bool notice = false;    // the too-small notice is on the screen
  bool key_wait = false;  // in a key wait: the interrupt character is a key
  bool stopped = false;
  int rows = 0, cols = 0;
  ScreenWriter writer;
  // Popup mode: the console output drawn on the emulated screen, written again as plain lines when
  // the terminal's own screen comes back, so that a shell keeps what the program said.
  std::string transcript;
};

constexpr size_t TRANSCRIPT_LIMIT = 64 * 1024;

Terminal& term() {
  static Terminal t;
  return t;
}

volatile sig_atomic_t resized = 1;

// What a signal handler writes to put the terminal back (async-signal-safe: prepared in advance).
char restore_bytes[160];
volatile size_t restore_length = 0;
volatile sig_atomic_t restore_fd = -1;
termios restore_termios{};

constexpr const char* MOUSE_ON = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr const char* MOUSE_OFF = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
constexpr const char* LEAVE_ALTERNATE = "\x1b[0m\x1b[?25h\x1b[?1049l";

void send(const std::string& s) { write_fully(term().fd, s.data(), s.size()); }

std::string restore_sequence() {
  const Terminal& t = term();
  std::string s;
  if (t.mouse) s += MOUSE_OFF;
  if (t.alternate) s += LEAVE_ALTERNATE;
  else if (t.shown) s += "\x1b[0m\x1b[?25h";
  return s;
}

void prepare_restore() {
  std::string s = restore_sequence();
  restore_length = 0;
  std::memcpy(restore_bytes, s.data(), std::min(s.size(), sizeof restore_bytes));
  restore_length = std::min(s.size(), sizeof restore_bytes);
}

void on_resize(int) { resized = 1; }

void on_fatal(int sig) {
  int fd = restore_fd;
  if (fd >= 0) {
    write_fully(fd, restore_bytes, restore_length);
    tcsetattr(fd, TCSANOW, &restore_termios);
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

void install_handlers() {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = on_resize;
  sigaction(SIGWINCH, &sa, nullptr);
  sa.sa_handler = on_fatal;
  sa.sa_flags = SA_RESETHAND;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &sa, nullptr);
  // The ending signals only where nobody else took them (the break service takes SIGINT).
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_DFL && !(old.sa_flags & SA_SIGINFO))
      sigaction(sig, &sa, nullptr);
  }
}

void set_termios(const termios& mode) { tcsetattr(term().fd, TCSANOW, &mode); }

// Before a fork: the child gets the terminal without mouse reports.
void before_fork() {
  Terminal& t = term();
  if (t.fd < 0 || t.stopped) return;
  if (t.mouse) send(MOUSE_OFF);
  t.forked = true;
}

// After a child: the terminal modes as this program keeps them, and all of the screen again.
void take_back() {
  Terminal& t = term();
  t.forked = false;
  t.key_wait = false;
  set_termios(t.raw);
  if (t.mouse) send(MOUSE_ON);
  t.writer.invalidate();
  t.notice = false;
}

bool owner_alive(pid_t pid) { return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM); }

void query_size() {
  winsize ws{};
  Terminal& t = term();
  if (ioctl(t.fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    t.rows = ws.ws_row;
    t.cols = ws.ws_col;
  } else {
    t.rows = SCREEN_ROWS;
    t.cols = SCREEN_COLS;
  }
}

void replay_transcript() {
  Terminal& t = term();
  send(t.transcript);
  t.transcript.clear();
}

void restore(bool final) {
  Terminal& t = term();
  if (t.fd < 0 || t.stopped) return;
  if (t.shown) screen_update();
  if (t.embedded) {
    if (t.shown) send("\x1b[0m");
  } else {
    bool left_alternate = t.alternate;
    send(restore_sequence());
    if (left_alternate) replay_transcript();
    t.alternate = false;
    if (t.mode == ScreenMode::fullscreen && shared_state().fullscreen_owner == getpid())
      shared_state().fullscreen_owner = 0;
  }
  t.mouse = false;
  t.shown = false;
  set_termios(t.saved);
  restore_length = 0;
  if (final) t.stopped = true;
}

void at_exit() { restore(true); }

// Finds the controlling terminal once, without changing anything on it.
void open_terminal() {
  Terminal& t = term();
  if (t.probed) return;
  t.probed = true;
  const char* setting = std::getenv("QVR_TERMINAL");
  if (setting && std::strcmp(setting, "none") == 0) return;
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  if (!isatty(fd) || tcgetattr(fd, &t.saved) != 0) {
    close(fd);
    return;
  }
  t.fd = fd;
}

}  // namespace

void terminal_start(ScreenMode mode) {
  Terminal& t = term();
  if (t.started) return;
  t.started = true;
  t.mode = mode;
  open_terminal();
  // The shared memory is mapped before the exit handler is registered, so that it is still
  // mapped when the handler draws the last frame.
  pc_memory();
  std::atexit(at_exit);
  if (t.fd < 0) return;
  t.writer.set_depth(colour_depth_from_environment());
  SharedState& s = shared_state();
  t.embedded = mode == ScreenMode::popup && s.fullscreen_owner != getpid() && owner_alive(s.fullscreen_owner);
  t.raw = t.saved;
  t.raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
  t.raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  if (mode == ScreenMode::fullscreen) t.raw.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  t.raw.c_cc[VMIN] = 1;
  t.raw.c_cc[VTIME] = 0;
  t.raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  t.raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  restore_termios = t.saved;
  restore_fd = t.fd;
  set_exec_hook(terminal_stop);
  pthread_atfork(before_fork, nullptr, nullptr);
  install_handlers();
  set_termios(t.raw);
  if (mode == ScreenMode::fullscreen) {
    s.fullscreen_owner = getpid();
    send("\x1b[?1049h\x1b[0m\x1b[2J");
    t.alternate = true;
    t.shown = true;
  } else if (t.embedded) {
    t.shown = true;
  }
  if (t.mouse) send(MOUSE_ON);
  t.writer.invalidate();
  prepare_restore();
}

bool terminal_present() {
  open_terminal();
  return term().fd >= 0;
}

int terminal_fd() {
  terminal_start(ScreenMode::popup);
  return term().fd;
}

void screen_show(bool shown) {
  terminal_start(ScreenMode::popup);
  Terminal& t = term();
  if (t.fd < 0 || t.mode == ScreenMode::fullscreen || t.embedded || t.stopped || t.shown == shown) return;
  if (shown) {
    send("\x1b[?1049h\x1b[0m\x1b[2J");
    t.alternate = true;
    t.shown = true;
    t.notice = false;
    t.writer.invalidate();
    prepare_restore();
    screen_update();
  } else {
    send(LEAVE_ALTERNATE);
    t.alternate = false;
    t.shown = false;
    prepare_restore();
    replay_transcript();
  }
}

void console_transcript(const char* text, size_t length) {
  Terminal& t = term();
  if (t.mode != ScreenMode::popup || t.embedded) return;
  t.transcript.append(text, length);
  if (t.transcript.size() > TRANSCRIPT_LIMIT)
    t.transcript.erase(0, t.transcript.size() - TRANSCRIPT_LIMIT);
}

void screen_update() {
  Terminal& t = term();
  if (t.fd < 0 || !t.started || t.stopped) return;
  if (t.forked) take_back();
  if (!t.shown) return;
  if (resized) {
    resized = 0;
    query_size();
    t.writer.invalidate();
    t.notice = false;
  }
  if (t.rows < SCREEN_ROWS || t.cols < SCREEN_COLS) {
    if (!t.notice) {
      send("\x1b[0m\x1b[2J\x1b[H\x1b[?25lThe terminal has " + std::to_string(t.cols) + " columns and " +
           std::to_string(t.rows) + " rows; the PC's screen needs 80 columns and 25 rows. Please enlarge it.");
      t.notice = true;
    }
    return;
  }
  if (t.notice) {
    send("\x1b[0m\x1b[2J");
    t.notice = false;
    t.writer.invalidate();
  }
  SharedState& s = pc_memory();
  if (s.terminal_drawer != getpid()) {
    // Another process drew on this screen since: everything is drawn again.
    s.terminal_drawer = getpid();
    t.writer.invalidate();
  }
  Frame frame;
  int page = active_page();
  frame.cells = video_page(page);
  int start, end;
  bios_get_cursor(page, frame.cursor_row, frame.cursor_col, start, end);
  frame.cursor_visible = !(start & 0x20) && (start & 0x1F) <= (end & 0x1F);
  mouse_pointer_cell(frame.pointer_row, frame.pointer_col);
  std::string out;
  t.writer.render(frame, out);
  if (!out.empty()) send(out);
}

void popup_text(const char* text) {
  if (terminal_present()) return;
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') --n;
  if (n == 0) return;
  std::string line(text, n);
  line += '\n';
  write_fully(2, line.data(), line.size());
}

void terminal_write(const char* bytes, size_t length) {
  if (term().fd >= 0) write_fully(term().fd, bytes, length);
}

bool console_on_screen(int fd) {
  const Terminal& t = term();
  if (t.fd < 0 || !t.shown || t.stopped) return false;
  // t.fd is /dev/tty, whose device number is not the terminal's own: a descriptor is the
  // terminal when it is a terminal whose session is this process's session.
  if (!isatty(fd)) return false;
  pid_t session = tcgetsid(fd);
  return session != -1 && session == tcgetsid(t.fd);
}

void terminal_key_wait(bool waiting) {
  Terminal& t = term();
  if (t.fd < 0 || t.stopped || !(t.raw.c_lflag & ISIG) || t.key_wait == waiting) return;
  t.key_wait = waiting;
  termios mode = t.raw;
  if (waiting) mode.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  set_termios(mode);
}

void terminal_mouse_reporting(bool on) {
  Terminal& t = term();
  open_terminal();
  if (t.fd < 0 || t.stopped || t.mouse == on) return;
  t.mouse = on;
  if (!t.started) return;  // switched on when the program starts the terminal
  send(on ? MOUSE_ON : MOUSE_OFF);
  prepare_restore();
}

void terminal_stop() { restore(true); }

}  // namespace pc
