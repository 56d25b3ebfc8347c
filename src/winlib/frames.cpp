// Frames on the edge of a screen rectangle: wborder (single or double line) and chborder (single,
// double, or one character for every part).
#include "winlib/winlib.h"

namespace {

// Code page 437: top-left, top-right, bottom-left, bottom-right, horizontal, vertical.
constexpr int SINGLE_LINE[6] = {218, 191, 192, 217, 196, 179};
constexpr int DOUBLE_LINE[6] = {201, 187, 200, 188, 205, 186};

void put(int row, int col, int count, int ch, int forg, int back) {
  curlocat(row, col);
  wrtchatr(count, ch, forg, back);
}

// Draws the frame with the given parts and horizontal run length (none when below 1); the
// cursor is kept.
void draw_frame(int top, int left, int bottom, int right, int forg, int back, const int* part,
                int run) {
  int row, col;
  curget(&row, &col);
  put(top, left, 1, part[0], forg, back);
  if (run > 0) put(top, left + 1, run, part[4], forg, back);
  put(top, right, 1, part[1], forg, back);
  for (int r = top + 1; r < bottom; ++r) {
    put(r, left, 1, part[5], forg, back);
    put(r, right, 1, part[5], forg, back);
  }
  put(bottom, left, 1, part[2], forg, back);
  if (run > 0) put(bottom, left + 1, run, part[4], forg, back);
  put(bottom, right, 1, part[3], forg, back);
  curlocat(row, col);
}

}  // namespace

void wborder(int top, int left, int bottom, int right, int forg, int back, int style) {
  draw_frame(top, left, bottom, right, forg, back, style == 0 ? SINGLE_LINE : DOUBLE_LINE,
             right - left - 1);
}

void chborder(int top, int left, int bottom, int right, int forg, int back, int style) {
  int one[6] = {style, style, style, style, style, style};
  const int* part = style == -1 ? SINGLE_LINE : style == -2 ? DOUBLE_LINE : one;
  draw_frame(top, left, bottom, right, forg, back, part, left == right ? 1 : right - left - 1);
}
