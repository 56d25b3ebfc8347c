// Demonstration of the text windows: each key takes one step through opening overlapping windows
// with shadows, writing formatted text, scrolling, hiding and showing the top window and closing
// the windows middle first; after the last step the screen is as it was at the start. "q", Esc
// or Ctrl-C ends it at any step.
#include <cstdio>

#include "pc/terminal.h"
#include "winlib/winlib.h"

namespace {

WIN_PTR win_alpha, win_beta, win_gamma;

// Rows of text in several bright colours on dark backgrounds over the whole screen, so that every
// cell shows a readable character.
void draw_background() {
  dispmsg(0, 0, 14, 1, "== window demo: a key takes the next step, q ends ==============================");
  for (int row = 1; row <= kro_rows; ++row) {
    char line[128];
    std::snprintf(line, sizeof line, "%02d the quick brown fox jumps over the lazy dog %s", row,
                  row % 2 ? "0123456789.0123456789.0123456789" : "abcdefghij-abcdefghij-abcdefghij");
    line[kro_cols + 1] = 0;
    dispmsg(row, 0, 9 + row % 7, row % 2 ? 0 : 1 + row % 3, line);
  }
}

void step(int n) {
  switch (n) {
    case 1:
      set_shadow(1, 8, 0, 0);
      win_alpha = win_open(3, 5, 8, 36, 15, 2, 2, 14, 2, " Alpha ", 15, 4, " light 1 ", 11, 2);
      win_prtf(win_alpha, 1, "Window %s:\na double frame,\na shadow to the lower right.", "Alpha");
      break;
    case 2:
      set_shadow(3, 8, 0, 0);
      win_beta = win_open(7, 30, 8, 34, 0, 7, 1, 1, 7, " Beta ", 1, 7, " light 3 ", 4, 7);
      win_prtf(win_beta, 1, "Beta:\ta single frame,\na shadow to the lower left.");
      break;
    case 3:
      set_shadow(1, 7, 0, 177);
      win_gamma = win_quik(12, 20, 5, 30, 14, 5);
      for (int i = 1; i <= 4; ++i) win_prtf(win_gamma, 1, "Gamma line %d\n", i);
      break;
    case 4:
      for (int i = 5; i <= 7; ++i) win_prtf(win_gamma, 1, "Gamma line %d\n", i);
      win_prtf(win_gamma, 1, "scrolled up");
      break;
    case 5:
      win_scrl(win_gamma, 2, 1);
      break;
    case 6:
    case 7:
      win_rstr(win_gamma);
      break;
    case 8:
      win_close(win_beta);
      break;
    case 9:
      win_close(win_alpha);
      break;
    case 10:
      win_close(win_gamma);
      break;
  }
}

}  // namespace

int main() {
  pc::terminal_start(pc::ScreenMode::fullscreen);
  win_init();
  draw_background();
  for (int n = 1; n <= 11; ++n) {
    int key = get_chr(0);
    if (key == 'q' || key == 27 || key == -3) break;
    step(n);
  }
  while (win_top) win_close(win_top);
  return 0;
}
