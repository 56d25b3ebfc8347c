// lws_getln: a framed box with prompt lines and one input field edited by lwsline.
#include <algorithm>
#include <cstring>

#include "install/install.h"
#include "install/line_editor.h"

// Returns 27 after Esc, else the length of the text in inbuf, so a text of 27 characters looks
// like Esc: callers keep such fields shorter. -2 when the box would not fit on the screen or the
// field is one that lwsline refuses, -1 when the window cannot be opened; nothing is drawn then.
// The cursor is put back where it was on every return after the box was opened.
int lws_getln(int row, int col, const char* const msg[], int n, int forg, int back, int bord,
              int inrow, int incol, int inlen, char* inbuf, int inmode, int infmt,
              const char* fmtstr) {
  if (lws_fieldlen(inlen, infmt, fmtstr) < 0) return -2;
  int frame = bord ? 2 : 0;
  int width = incol + inlen + frame;
  for (int i = 0; i < n; ++i) width = std::max(width, static_cast<int>(std::strlen(msg[i])));
  int height = n + 1;
  if (row + height > 24 || col + width > 79) return -2;

  int cur_row, cur_col;
  curget(&cur_row, &cur_col);
  WIN_PTR w = win_open(row, col, height, width, forg, back, bord, forg, back, "", 0, 0, "", 0, 0);
  if (!w) return -1;
  for (int i = 0; i < n; ++i) {
    win_locat(i, 0);
    win_prts(w, msg[i]);
  }
  curon();
  win_locat(inrow, incol);
  int key = lwsline(inlen, inbuf, static_cast<char>(inmode), 0, 0, 0, 0, infmt, fmtstr);
  if (key != KRO_ESC) kro_plain_answer(inbuf);
  win_close(w);
  curlocat(cur_row, cur_col);
  return key == KRO_ESC ? KRO_ESC : static_cast<int>(std::strlen(inbuf));
}
