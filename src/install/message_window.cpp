// The installer's message windows: one at a time in `wnd`, written line by line, closed by a key.
#include <cstdarg>
#include <cstdio>

#include "install/install.h"

void msg_open(int row, int col, int rows, int cols, int back) {
  wnd = win_quik(row, col, rows, cols, 15, back);
}

void msg_line(int row, const char* format, ...) {
  if (!wnd) return;
  char text[128];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  win_curset(row, 1);
  win_prtf(wnd, 1, "%s", text);
}

int msg_wait() {
  int key = get_chr(0);
  win_close(wnd);
  wnd = nullptr;
  return key;
}
