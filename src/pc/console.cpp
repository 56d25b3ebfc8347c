// Standard output and error of a DOS program: the bytes go to the file descriptor, and through the
// teletype into video memory; while the emulated screen is shown on the terminal, output to the
// terminal is drawn there instead of written as bytes.
#include "pc/console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "pc/terminal.h"
#include "pc/video_memory.h"

namespace pc {
namespace {

void console_write(int fd, const char* text, size_t length) {
  bool on_screen = console_on_screen(fd);
  int page = active_page();
  for (size_t i = 0; i < length; ++i) {
    auto ch = static_cast<uint8_t>(text[i]);
    if (ch == '\n') teletype('\r', page, false);  // text mode: a line end is CR LF
    teletype(ch, page, on_screen);
  }
  if (on_screen) {
    console_transcript(text, length);
    screen_update();
  } else {
    write_fully(fd, text, length);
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
    console_write(fd, small, static_cast<size_t>(n));
  } else {
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, again);
    console_write(fd, big.data(), static_cast<size_t>(n));
  }
  va_end(again);
  return n;
}

}  // namespace

void write_fully(int fd, const char* bytes, size_t length) {
  while (length > 0) {
    ssize_t w = write(fd, bytes, length);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // A write may take only part of the bytes; the loop goes on with the rest.
    bytes += w;
    length -= static_cast<size_t>(w);
  }
}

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

void out_write(const char* text, size_t length) { console_write(1, text, length); }
void err_write(const char* text, size_t length) { console_write(2, text, length); }
void out_putc(char c) { console_write(1, &c, 1); }

void flush_all() {
  std::fflush(nullptr);
  screen_update();
}

}  // namespace pc
