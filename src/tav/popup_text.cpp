// Text inside a popup window: wrapping at the right frame, scrolling at the bottom frame, and the
// control characters bell, backspace, tab, line feeds and carriage return. Declared in popup.h.
#include "pc/console.h"
#include "pc/popup_lines.h"
#include "pc/video.h"
#include "tav/popup.h"
#include "tav/popup_state.h"

namespace {

void new_line(PopWindow& w) {
  int last_row = w.bottom - w.top - 1;
  w.cursor_col = 1;
  if (w.cursor_row < last_row) {
    ++w.cursor_row;
    return;
  }
  w.cursor_row = static_cast<int16_t>(last_row);
  pc::bios_scroll_up(1, w.attribute, w.top + 1, w.left + 1, w.bottom - 1, w.right - 1);
}

}  // namespace

int pop_print(int handle, int row, int column, const char* text) {
  if (!pop_shown_window(handle)) return 0;
  if (handle != pop_display.active) pop_bring_to_top(handle);
  PopWindow& w = pop_windows[handle];
  int width = w.right - w.left, last_row = w.bottom - w.top - 1;
  // A position outside the inside of the frame starts at its nearest edge, so that text never
  // lands on the frame or outside the window.
  w.cursor_row = static_cast<int16_t>(row < 1 ? 1 : row > last_row ? last_row : row);
  w.cursor_col = static_cast<int16_t>(column < 1 ? 1 : column);
  pop_set_hardware_cursor(w.top + w.cursor_row, w.left + w.cursor_col);
  pc::popup_text(handle, w.cursor_row, text);

  for (const char* p = text; *p; ++p) {
    auto c = static_cast<uint8_t>(*p);
    if (c >= 0x20 && c != 0x7F) {
      if (w.cursor_col >= width) new_line(w);
      pop_write_cell(w.top + w.cursor_row, w.left + w.cursor_col, c, w.attribute);
      if (++w.cursor_col >= width) new_line(w);
      continue;
    }
    switch (c) {
      case 7:
        pc::out_putc('\a');
        break;
      case 8:
        if (w.cursor_col > 1) --w.cursor_col;
        break;
      case 9:
        w.cursor_col = static_cast<int16_t>((w.cursor_col | 7) + 1);
        if (w.cursor_col >= width) new_line(w);
        break;
      case 10:
      case 11:
      case 12:
        new_line(w);
        break;
      case 13:
        w.cursor_col = 1;
        break;
      default:
        break;
    }
  }
  return 1;
}

void pop_clear_row(int handle, int row) {
  if (!pop_shown_window(handle)) return;
  if (handle != pop_display.active) pop_bring_to_top(handle);
  const PopWindow& w = pop_windows[handle];
  if (row < 1 || row > w.bottom - w.top - 1) return;
  for (int col = w.left + 1; col < w.right; ++col) pop_write_cell(w.top + row, col, ' ', w.attribute);
}
