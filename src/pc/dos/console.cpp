// Standard output and error of a DOS program: formatted, then given to the terminal's console
// output, which writes or draws it.
#include "pc/console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "pc/terminal.h"

namespace pc {
namespace {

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

void write_fully(int fd, const char* bytes, size_t length) {
  while (length > 0) {
    ssize_t w = write(fd, bytes, length);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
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

void out_write(const char* text, size_t length) { console_output(1, text, length); }
void err_write(const char* text, size_t length) { console_output(2, text, length); }
void out_putc(char c) { console_output(1, &c, 1); }

void flush_all() {
  std::fflush(nullptr);
  screen_update();
}

}  // namespace pc
