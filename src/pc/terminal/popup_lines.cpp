// Popup texts as plain lines. Declared in popup_lines.h.
#include "pc/popup_lines.h"

#include <string>

#include "pc/terminal.h"

namespace pc {
namespace {

constexpr int WINDOWS = 64, ROWS = 25;

// A row's text waits until it is known to stand: another row below it is written, or the program
// waits. Written again (or a row above it), it was a step of progress and is dropped.
struct Row {
  std::string text;
  bool pending = false;
};

struct Board {
  Row rows[WINDOWS][ROWS];
  std::string recent[WINDOWS];  // lines of each window that stood since the last wait
  int last = -1;                // the window printed into last
};

Board& board() {
  static Board b;
  return b;
}

// The row's text stands: a plain line of its window, on standard error where the terminal does
// not show the screen.
void stands(int window, int row) {
  Row& r = board().rows[window][row];
  r.pending = false;
  size_t n = r.text.find_last_not_of(' ');
  if (n == std::string::npos) return;
  std::string line = r.text.substr(0, n + 1) + '\n';
  board().recent[window] += line;
  if (!terminal_present()) plain_line(line);
}

}  // namespace

void popup_text(int window, int row, const char* text) {
  if (window < 0 || window >= WINDOWS || row < 0 || row >= ROWS) return;
  Board& b = board();
  for (int r = 0; r < ROWS; ++r) {
    if (!b.rows[window][r].pending) continue;
    if (r < row) stands(window, r);
    else b.rows[window][r].pending = false;
  }
  b.rows[window][row] = {text, true};
  b.last = window;
}

void popup_line(const char* line) {
  Board& b = board();
  for (int w = 0; w < WINDOWS; ++w)
    for (int r = 0; r < ROWS; ++r)
      if (b.rows[w][r].pending) stands(w, r);
  if (!terminal_present()) plain_line(std::string(line) + '\n');
}

void popup_lines_wait() {
  Board& b = board();
  if (b.last < 0) return;
  for (int r = 0; r < ROWS; ++r)
    if (b.rows[b.last][r].pending) stands(b.last, r);
  if (!b.recent[b.last].empty() && terminal_present()) terminal_set_end_lines(b.recent[b.last]);
  for (std::string& lines : b.recent) lines.clear();
}

void popup_lines_console_output() { terminal_clear_end_lines(); }

}  // namespace pc
