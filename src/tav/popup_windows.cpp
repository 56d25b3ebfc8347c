// The stack of popup windows: opening, closing, and bringing a covered window back to the top.
// Declared in popup.h and popup_state.h.
#include <new>

#include "pc/console.h"
#include "pc/terminal.h"
#include "pc/video.h"
#include "tav/popup.h"
#include "tav/popup_state.h"
#include "tav/run_settings.h"

namespace {

void activate(int slot) {
  PopDisplay& d = pop_display;
  d.active = slot;
  if (slot == 0) return;
  const PopWindow& w = pop_windows[slot];
  d.attribute = w.attribute;
  pop_set_hardware_cursor(w.top + w.cursor_row, w.left + w.cursor_col);
}

// Puts back the screen under the top window and frees its slot; returns the slot below.
int close_top() {
  int slot = pop_display.active;
  PopWindow& w = pop_windows[slot];
  pop_restore_rect(w);
  delete[] w.save;
  int below = w.below;
  w = PopWindow{};
  pop_windows[below].above = 0;
  activate(below);
  return below;
}

}  // namespace

int pop_open(int top, int left, int bottom, int right, int foreground, int background, int style) {
  PopDisplay& d = pop_display;
  if (bottom - top < 2 || right - left < 2) return 0;
  if (top < 0 || left < 0 || bottom >= d.rows || right >= d.columns) return 0;
  if (d.video_class == 2) return 0;
  int slot = 1;
  while (slot <= POP_SLOTS && pop_windows[slot].state != 0) ++slot;
  if (slot > POP_SLOTS) return 0;

  auto* save = new (std::nothrow) uint8_t[static_cast<size_t>(right - left + 1) * 2 * (bottom - top + 1)];
  if (!save) {
    pc::out_printf("Insufficient memory : Windows");
    end_run(1);
  }
  if (d.active == 0) {
    // The cursor goes back here when the last window closes.
    int start = 0, end = 0;
    pc::bios_get_cursor(d.page, d.cursor_row, d.cursor_col, start, end);
    pc::screen_show(true);
    d.screen_shown = true;
  }
  PopWindow& w = pop_windows[slot];
  w.state = 1;
  w.below = static_cast<uint8_t>(d.active);
  pop_windows[d.active].above = static_cast<uint8_t>(slot);
  w.above = 0;
  w.top = static_cast<int16_t>(top);
  w.left = static_cast<int16_t>(left);
  w.bottom = static_cast<int16_t>(bottom);
  w.right = static_cast<int16_t>(right);
  w.style = static_cast<int16_t>(style % 16);
  w.attribute = w.window_attribute = static_cast<uint8_t>(background * 16 + foreground);
  w.save = save;
  pop_save_rect(w);

  d.active = slot;
  d.attribute = w.attribute;
  if (style >= 16) {
    pop_draw_frame(top, left, bottom, right, w.style);
    pop_clear_inside(top, left, bottom, right);
  } else {
    pop_grow_frame(w);
  }
  w.cursor_row = 1;
  w.cursor_col = 1;
  return slot;
}

void pop_bring_to_top(int handle) {
  // Take the windows off the screen from the top down to this one: swapping puts back what lay
  // under each and keeps the window's own cells in its buffer.
  int top = pop_display.active;
  for (int slot = top;; slot = pop_windows[slot].below) {
    pop_swap_rect(pop_windows[slot]);
    if (slot == handle) break;
  }
  PopWindow& w = pop_windows[handle];
  int above = w.above;
  pop_windows[w.below].above = static_cast<uint8_t>(above);
  pop_windows[above].below = w.below;
  // Put the others back in their order, then this one over them, as if it had been opened last.
  for (int slot = above; slot != 0; slot = pop_windows[slot].above) pop_swap_rect(pop_windows[slot]);
  w.below = static_cast<uint8_t>(top);
  w.above = 0;
  pop_windows[top].above = static_cast<uint8_t>(handle);
  pop_swap_rect(w);
  activate(handle);
}

int pop_close(int handle) {
  if (!pop_shown_window(handle)) return 0;
  if (handle != pop_display.active) pop_bring_to_top(handle);
  int below = close_top();
  if (below == 0) pop_close_all();
  return below;
}

void pop_close_all() {
  PopDisplay& d = pop_display;
  while (d.active != 0) close_top();
  d.attribute = d.screen_attribute;
  pop_set_hardware_cursor(d.cursor_row, d.cursor_col);
  pc::bios_set_cursor_shape(d.cursor_start, d.cursor_end);
  if (d.screen_shown) pc::screen_show(false);
  d.screen_shown = false;
}
