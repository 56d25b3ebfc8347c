// The terminal as a view of video memory: its modes, updates, the console layer and transcript of
// popup mode, notices, and restoration on every way out. It draws what the run's shared state
// holds (video memory, the cursor in the BIOS data area) and the pointer that the input reader
// keeps, and calls nothing above it.
#include "pc/terminal.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/host_io.h"
#include "pc/shared_state.h"
#include "terminal/console_layer.h"
#include "terminal/pointer.h"
#include "terminal/screen_writer.h"

namespace pc {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto FLASH_TIME = std::chrono::seconds(2);
constexpr uint8_t FLASH_ATTRIBUTE = 0x70;  // black on light grey

struct Terminal {
  bool probed = false;
  bool started = false;
  int fd = -1;
  pid_t session = -1;     // the terminal's session: a descriptor of the same session is the terminal
  bool plain = false;     // the terminal cannot show the PC's screen: keys only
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
  ConsoleLayer layer;     // popup mode: the console output under the windows
  bool error_line_open = false;  // standard error's last line is unfinished
  std::string flash;      // the notice on the bottom row, until flash_end
  Clock::time_point flash_end;
};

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
// Popup mode: the console output drawn under the windows, kept in a memory file for the shell's
// screen, and whether the shell's last line is unfinished.
volatile sig_atomic_t transcript_fd = -1;
volatile size_t transcript_length = 0;
volatile sig_atomic_t transcript_due = 0;  // the alternate screen is shown: leaving it writes the transcript
volatile sig_atomic_t line_open = 0;
volatile sig_atomic_t end_lines_due = 0;   // popup mode on a terminal that shows the screen
// The lines left on standard error at the end (terminal_set_end_lines): filled in the buffer not
// in use, then made current by one store.
char end_lines[2][2048];
volatile size_t end_length[2] = {0, 0};
volatile sig_atomic_t end_current = 0;
volatile sig_atomic_t end_kept = 0;

void write_end_lines() {
  if (end_kept) write_fully(2, end_lines[end_current], end_length[end_current]);
}

constexpr const char* MOUSE_ON = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr const char* MOUSE_OFF = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
constexpr const char* LEAVE_ALTERNATE = "\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr const char* ENTER_ALTERNATE = "\x1b[?1049h\x1b[0m\x1b[2J";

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
  const Terminal& t = term();
  std::string s = restore_sequence();
  restore_length = 0;
  std::memcpy(restore_bytes, s.data(), std::min(s.size(), sizeof restore_bytes));
  restore_length = std::min(s.size(), sizeof restore_bytes);
  transcript_due = t.alternate && t.mode == ScreenMode::popup;
}

// Writes `length` bytes of the transcript to `to` (async-signal-safe).
void copy_transcript(int to, size_t length) {
  char buffer[4096];
  size_t at = 0;
  while (at < length) {
    ssize_t n = pread(transcript_fd, buffer, std::min(sizeof buffer, length - at), static_cast<off_t>(at));
    if (n <= 0) return;
    write_fully(to, buffer, static_cast<size_t>(n));
    at += static_cast<size_t>(n);
  }
}

void append_transcript(const char* text, size_t length) {
  if (transcript_fd < 0) return;
  std::string kept(text, length);
  kept.erase(std::remove(kept.begin(), kept.end(), '\a'), kept.end());  // the bell rang already
  if (pwrite(transcript_fd, kept.data(), kept.size(), static_cast<off_t>(transcript_length)) ==
      static_cast<ssize_t>(kept.size()))
    transcript_length = transcript_length + kept.size();
}

void replay_transcript() {
  size_t length = transcript_length;
  transcript_length = 0;  // a signal meanwhile writes no second copy
  copy_transcript(term().fd, length);
  if (transcript_fd >= 0) ftruncate(transcript_fd, 0);
}

// Notes whether the shell's last line is unfinished after `text`.
void note_line(const char* text, size_t length) {
  for (size_t i = length; i-- > 0;) {
    if (text[i] == '\a') continue;
    line_open = text[i] != '\n';
    return;
  }
}

void on_resize(int) { resized = 1; }

void on_fatal(int sig) {
  int fd = restore_fd;
  if (fd >= 0) {
    write_fully(fd, restore_bytes, restore_length);
    bool window_shown = transcript_due;
    if (window_shown) copy_transcript(fd, transcript_length);
    if (line_open) write_fully(fd, "\n", 1);
    tcsetattr(fd, TCSANOW, &restore_termios);
    if (end_lines_due && window_shown) write_end_lines();  // the window that the run was ended in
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

void restore(int status) {
  Terminal& t = term();
  if (t.fd < 0 || t.stopped) return;
  t.flash.clear();
  if (t.shown) screen_update();
  if (t.embedded) {
    if (t.shown) send("\x1b[0m");
  } else {
    bool left_alternate = t.alternate;
    send(restore_sequence());
    if (left_alternate && t.mode == ScreenMode::popup) replay_transcript();
    t.alternate = false;
    if (t.mode == ScreenMode::fullscreen && shared_state().fullscreen_owner == getpid())
      shared_state().fullscreen_owner = 0;
    if (line_open) send("\n");
  }
  line_open = 0;
  t.mouse = false;
  t.shown = false;
  set_termios(t.saved);
  restore_length = 0;
  restore_fd = -1;
  t.stopped = true;
  if (status != 0 && end_lines_due) write_end_lines();
  end_lines_due = 0;
}

void at_exit(int status, void*) { restore(status); }

// The locale's character set, as the C library would take it from the environment.
bool locale_is_utf8() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(name);
    if (!v || !*v) continue;
    std::string s(v);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s.find("utf-8") != std::string::npos || s.find("utf8") != std::string::npos;
  }
  return false;
}

bool can_show_screen() {
  const char* name = std::getenv("TERM");
  return name && *name && std::strcmp(name, "dumb") != 0 && locale_is_utf8();
}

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
  t.session = tcgetsid(fd);
  t.plain = !can_show_screen();
}

// A descriptor is the terminal when it is a terminal of this process's session (t.fd is /dev/tty,
// whose device number is not the terminal's own).
bool is_the_terminal(int fd) {
  const Terminal& t = term();
  return t.fd >= 0 && t.session != -1 && isatty(fd) && tcgetsid(fd) == t.session;
}

uint8_t* page_cells(SharedState& s, int page) { return s.video + page * VIDEO_PAGE_BYTES; }
int shown_page(const SharedState& s) { return s.bios_data[BDA_ACTIVE_PAGE] & 7; }

// The cells of the frame: video memory, with the notice over the bottom row while it lasts.
const uint8_t* frame_cells(const uint8_t* page, uint8_t* copy) {
  Terminal& t = term();
  if (t.flash.empty()) return page;
  if (Clock::now() >= t.flash_end) {
    t.flash.clear();  // the writer draws the row from video memory again
    return page;
  }
  std::memcpy(copy, page, VIDEO_PAGE_BYTES);
  uint8_t* row = copy + (SCREEN_ROWS - 1) * SCREEN_COLS * 2;
  std::string text = " " + t.flash;
  for (int c = 0; c < SCREEN_COLS; ++c) {
    row[2 * c] = c < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[static_cast<size_t>(c)]) : ' ';
    row[2 * c + 1] = FLASH_ATTRIBUTE;
  }
  return copy;
}

}  // namespace

void terminal_start(ScreenMode mode) {
  Terminal& t = term();
  if (t.started) return;
  t.started = true;
  t.mode = mode;
  open_terminal();
  if (t.fd >= 0 && t.plain && mode == ScreenMode::fullscreen) {
    std::fputs("qvr: this terminal cannot show the PC's screen: it needs a TERM other than dumb and a "
               "UTF-8 locale\n", stderr);
    std::exit(1);
  }
  // The shared memory is mapped before the exit handler is registered, so that it is still
  // mapped when the handler draws the last frame.
  shared_state();
  on_exit(at_exit, nullptr);
  if (t.fd < 0) return;
  t.writer.set_depth(colour_depth_from_environment());
  SharedState& s = shared_state();
  t.embedded = mode == ScreenMode::popup && s.fullscreen_owner != getpid() && owner_alive(s.fullscreen_owner);
  end_lines_due = mode == ScreenMode::popup && !t.embedded && !t.plain;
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
  pthread_atfork(before_fork, nullptr, nullptr);
  install_handlers();
  set_termios(t.raw);
  if (mode == ScreenMode::fullscreen) {
    s.fullscreen_owner = getpid();
    send(ENTER_ALTERNATE);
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
  return term().fd >= 0 && !term().plain;
}

int terminal_fd() {
  terminal_start(ScreenMode::popup);
  return term().fd;
}

void screen_show(bool shown) {
  terminal_start(ScreenMode::popup);
  Terminal& t = term();
  if (t.fd < 0 || t.plain || t.mode == ScreenMode::fullscreen || t.embedded || t.stopped || t.shown == shown)
    return;
  if (shown) {
    if (transcript_fd < 0) transcript_fd = memfd_create("qvr-transcript", MFD_CLOEXEC);
    send(ENTER_ALTERNATE);
    t.alternate = true;
    t.shown = true;
    t.notice = false;
    t.writer.invalidate();
    SharedState& s = shared_state();
    layer_show(t.layer, page_cells(s, shown_page(s)));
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

ConsolePlace console_place(int fd) {
  Terminal& t = term();
  open_terminal();
  if (!is_the_terminal(fd) || t.stopped) return ConsolePlace::bytes;
  if (t.started && t.mode == ScreenMode::fullscreen && t.shown) return ConsolePlace::screen;
  if (t.embedded) return ConsolePlace::parent_screen;
  if (t.shown) return ConsolePlace::under_windows;
  return ConsolePlace::shell;
}

void terminal_under_windows(const char* text, size_t length) {
  Terminal& t = term();
  layer_write(t.layer, text, length);
  append_transcript(text, length);
  note_line(text, length);
  terminal_ring_bells(text, length);
}

void terminal_to_shell(int fd, const char* text, size_t length) {
  Terminal& t = term();
  write_fully(fd, text, length);
  if (!t.plain) layer_write(t.layer, text, length);
  note_line(text, length);
}

void terminal_ring_bells(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (text[i] == '\a') terminal_bell();
}

void note_error_output(bool line_open_after) { term().error_line_open = line_open_after; }

void terminal_set_end_lines(const std::string& lines) {
  int spare = 1 - end_current;
  size_t n = std::min(lines.size(), sizeof end_lines[spare]);
  std::memcpy(end_lines[spare], lines.data(), n);
  end_length[spare] = n;
  end_current = spare;
  end_kept = 1;
}

void terminal_clear_end_lines() { end_kept = 0; }

void console_clear() {
  Terminal& t = term();
  open_terminal();
  if (!is_the_terminal(1) || t.stopped || t.plain || t.embedded || t.shown) return;
  send("\x1b[H\x1b[2J");
  t.layer = ConsoleLayer{};
  line_open = 0;
}

void plain_line(const std::string& line) {
  Terminal& t = term();
  open_terminal();
  bool on_shell = is_the_terminal(2) && !t.stopped;
  bool open_line = on_shell ? line_open != 0 : t.error_line_open;
  std::string text = open_line ? "\n" + line : line;
  t.error_line_open = false;
  if (on_shell) terminal_to_shell(2, text.data(), text.size());
  else write_fully(2, text.data(), text.size());
}

void terminal_flash(const std::string& text) {
  Terminal& t = term();
  open_terminal();
  if (t.started && t.shown && !t.stopped) {
    t.flash = text;
    t.flash_end = Clock::now() + FLASH_TIME;
    screen_update();
    return;
  }
  if (t.fd < 0 || t.stopped) {
    plain_line(text + "\n");
    return;
  }
  std::string line = line_open ? "\n" + text + "\n" : text + "\n";
  terminal_to_shell(t.fd, line.data(), line.size());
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
      send(notice_screen("The terminal has " + std::to_string(t.cols) + " columns and " + std::to_string(t.rows) +
                             " rows; the PC's screen needs 80 columns and 25 rows. Please enlarge it. Ctrl-C leaves.",
                         t.cols, t.rows));
      t.notice = true;
    }
    return;
  }
  if (t.notice) {
    send("\x1b[0m\x1b[2J");
    t.notice = false;
    t.writer.invalidate();
  }
  SharedState& s = shared_state();
  if (s.terminal_drawer != getpid()) {
    // Another process drew on this screen since: everything is drawn again.
    s.terminal_drawer = getpid();
    t.writer.invalidate();
  }
  int page = shown_page(s);
  if (t.mode == ScreenMode::popup && !t.embedded) layer_sync(t.layer, page_cells(s, page));
  uint8_t copy[VIDEO_PAGE_BYTES];
  Frame frame;
  frame.cells = frame_cells(page_cells(s, page), copy);
  const uint8_t* cursor = s.bios_data + BDA_CURSOR_POS + page * 2;  // column, row
  frame.cursor_col = cursor[0];
  frame.cursor_row = cursor[1];
  int start = s.bios_data[BDA_CURSOR_SHAPE + 1], end = s.bios_data[BDA_CURSOR_SHAPE];
  frame.cursor_visible = !(start & 0x20) && (start & 0x1F) <= (end & 0x1F);
  pointer_cell(frame.pointer_row, frame.pointer_col);
  std::string out;
  t.writer.render(frame, out);
  if (!out.empty()) send(out);
}

void terminal_bell() {
  open_terminal();
  if (term().fd >= 0) write_fully(term().fd, "\a", 1);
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
  if (t.fd < 0 || t.plain || t.stopped || t.mouse == on) return;
  t.mouse = on;
  if (!t.started) return;  // switched on when the program starts the terminal
  send(on ? MOUSE_ON : MOUSE_OFF);
  prepare_restore();
}

bool terminal_holds_keys() {
  const Terminal& t = term();
  return t.shown && t.notice && !t.stopped;
}

int terminal_wake_ms() {
  const Terminal& t = term();
  if (t.flash.empty() || !t.shown) return -1;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t.flash_end - Clock::now()).count();
  return static_cast<int>(std::max<long>(0, left)) + 1;
}

void terminal_stop() { restore(0); }

void terminal_before_exec() {
  if (term().started) restore(0);
}

void terminal_end_run(const char* message) {
  terminal_stop();
  std::fputs(message, stderr);
  std::fflush(stderr);
  std::exit(1);
}

}  // namespace pc
