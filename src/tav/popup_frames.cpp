// Window frames in the five styles, drawn at once or growing from the centre of the window.
// Declared in popup_state.h.
#include "pc/video.h"
#include "tav/popup_state.h"

namespace {

// Code page 437: top-left, horizontal, top-right, vertical, bottom-left, bottom-right.
constexpr uint8_t FRAME_CHARS[5][6] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9},
    {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC},
    {0xD6, 0xC4, 0xB7, 0xBA, 0xD3, 0xBD},
    {0xD5, 0xCD, 0xB8, 0xB3, 0xD4, 0xBE},
};

}  // namespace

void pop_draw_frame(int top, int left, int bottom, int right, int style) {
  // Styles 5 to 15 have no characters of their own; they draw no visible frame, as style 0.
  const uint8_t* c = FRAME_CHARS[style >= 0 && style <= 4 ? style : 0];
  uint8_t a = pop_display.attribute;
  pop_write_cell(top, left, c[0], a);
  pop_write_cell(bottom, left, c[4], a);
  for (int col = left + 1; col < right; ++col) {
    pop_write_cell(top, col, c[1], a);
    pop_write_cell(bottom, col, c[1], a);
  }
  pop_write_cell(top, right, c[2], a);
  pop_write_cell(bottom, right, c[5], a);
  for (int row = top + 1; row < bottom; ++row) {
    pop_write_cell(row, left, c[3], a);
    pop_write_cell(row, right, c[3], a);
  }
}

void pop_clear_inside(int top, int left, int bottom, int right) {
  pc::bios_scroll_up(0, pop_display.attribute, top + 1, left + 1, bottom - 1, right - 1);
}

void pop_grow_frame(const PopWindow& w) {
  int h = (w.bottom - w.top) / 2;
  int t = w.top + h, b = w.bottom - h;
  if (t == b) --t, ++b;
  int half = (w.right - w.left) / 2;
  int l = w.left + half, r = w.right - half;
  if (l == r) --l, ++r;
  // Every step draws, so a window that starts at its full size still gets its frame.
  for (;;) {
    if (t != w.top) --t, ++b;
    if (l == w.left + 1) {
      --l, ++r;
    } else if (l != w.left) {
      l -= 2, r += 2;
    }
    pop_draw_frame(t, l, b, r, w.style);
    pop_clear_inside(t, l, b, r);
    if (t == w.top && l == w.left) break;
  }
}
