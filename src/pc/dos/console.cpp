// Standard output and error of a DOS program: formatted, then routed to where console output
// lands (a file or pipe, the teletype, the console layer under the windows, the shell's screen).
#include "pc/console.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "devices/video_memory.h"
#include "host/host_io.h"
#include "pc/popup_lines.h"
#include "pc/terminal.h"

namespace pc {
namespace {

// Console output to descriptor fd: to a file or pipe as bytes; to the terminal as bytes, under
// the windows while the emulated screen is shown in popup mode, through the teletype into video
// memory in full-screen mode, and not at all under a full-screen parent's screen.
void console_output(int fd, const char* text, size_t length) {
  ConsolePlace place = console_place(fd);
  popup_lines_console_output();
  if (fd == 2 && length > 0) note_error_output(text[length - 1] != '\n');
  switch (place) {
    case ConsolePlace::bytes:
      write_fully(fd, text, length);
      return;
    case ConsolePlace::screen: {
      int page = active_page();
      for (size_t i = 0; i < length; ++i) {
        auto ch = static_cast<uint8_t>(text[i]);
        if (ch == '\n') teletype('\r', page, false);  // text mode: a line end is CR LF
        teletype(ch, page, true);
      }
      screen_update();
      return;
    }
    case ConsolePlace::parent_screen:
      terminal_ring_bells(text, length);  // the lines stay under the parent's screen
      return;
    case ConsolePlace::under_windows:
      terminal_under_windows(text, length);
      screen_update();
      return;
    case ConsolePlace::shell:
      terminal_to_shell(fd, text, length);
      return;
  }
}

int console_vprintf(int fd, const char* format, va_list args) {
  char small[512];
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(small, sizeof small, format, args);
  if (n < 0) {
    va_end(again);
    return n;
  }
  if (static_cast<size_t>(n) < sizeof small) {
    console_output(fd, small, static_cast<size_t>(n));
  } else {
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, again);
    console_output(fd, big.data(), static_cast<size_t>(n));
  }
  va_end(again);
  return n;
}

}  // namespace

int out_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = console_vprintf(1, format, args);
  va_end(args);
  return n;
}

int err_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = console_vprintf(2, format, args);
  va_end(args);
  return n;
}

void out_write(const char* text, size_t length) { console_output(1, text, length); }
void err_write(const char* text, size_t length) { console_output(2, text, length); }
void out_putc(char c) { console_output(1, &c, 1); }

void flush_all() {
  std::fflush(nullptr);
  screen_update();
}

}  // namespace pc
