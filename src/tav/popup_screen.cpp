// The popup kit's display: detection at start, colours, clearing, the cursor, and the cells and
// rectangles that windows cover. Declared in popup.h and popup_state.h.
#include <cstring>

#include "pc/video.h"
#include "tav/popup.h"
#include "tav/popup_state.h"

PopDisplay pop_display;
PopWindow pop_windows[POP_SLOTS + 1];

void pop_video_init() {
  PopDisplay& d = pop_display;
  if (d.initialised) return;
  d.initialised = 1;
  int generator_rows = pc::bios_char_gen_rows();
  if (generator_rows != 0) {  // an EGA or VGA answers
    d.snow_free = 1;
    d.rows = generator_rows + 1;
  }
  int mode = 0, columns = 0, page = 0;
  pc::bios_get_video_mode(mode, columns, page);
  d.columns = columns;
  if (mode == 7 && (pc::bios_equipment() & 0x30) == 0x30) {
    d.video_class = 0;
    d.segment = 0xB000;
  } else {
    if (mode == 7) mode = 0;
    d.video_class = 1;
    d.segment = 0xB800;
    if (mode >= 4 && mode <= 6) d.video_class = 2;
    if (mode >= 8) d.video_class = d.rows == 43 ? 2 : 3;
  }
  // Under DESQview the kit writes to the shadow buffer that video service FEh reports; the PC
  // has no FEh service (its DESQview is always absent), so the segment stays.
  if (pc::bios_snow_free()) d.snow_free = 1;
  int row = 0, col = 0, start = 0, end = 0;
  pc::bios_get_cursor(d.page, row, col, start, end);
  d.cursor_row = row;
  d.cursor_col = col;
  d.cursor_start = start;
  d.cursor_end = end;
  d.video = pc::far_pointer(d.segment, 0);
}

void pop_set_colour(int foreground, int background) {
  PopDisplay& d = pop_display;
  auto attribute = static_cast<uint8_t>(background * 16 + foreground);
  if (d.active != 0 && d.video_class != 2) {
    d.attribute = attribute;
    pop_windows[d.active].attribute = attribute;
  } else {
    d.screen_attribute = attribute;
    d.attribute = attribute;
  }
}

void pop_clear_screen() {
  const PopDisplay& d = pop_display;
  if (d.active == 0) pc::bios_scroll_up(0, d.attribute, 0, 0, d.rows - 1, d.columns - 1);
}

void pop_cursor_off() { pc::bios_set_cursor_shape(0x20, 0); }

void pop_set_hardware_cursor(int row, int col) { pc::bios_set_cursor_pos(pop_display.page, row, col); }

// Every class that draws at all reaches the PC's video memory directly.
static uint8_t* cell(int row, int col) {
  return pop_display.video + (row * pop_display.columns + col) * 2;
}

void pop_write_cell(int row, int col, uint8_t ch, uint8_t attribute) {
  uint8_t* p = cell(row, col);
  p[0] = ch;
  p[1] = attribute;
}

static size_t row_bytes(const PopWindow& w) { return static_cast<size_t>(w.right - w.left + 1) * 2; }

void pop_save_rect(const PopWindow& w) {
  uint8_t* buffer = w.save;
  for (int row = w.top; row <= w.bottom; ++row, buffer += row_bytes(w))
    std::memcpy(buffer, cell(row, w.left), row_bytes(w));
}

void pop_restore_rect(const PopWindow& w) {
  const uint8_t* buffer = w.save;
  for (int row = w.top; row <= w.bottom; ++row, buffer += row_bytes(w))
    std::memcpy(cell(row, w.left), buffer, row_bytes(w));
}

void pop_swap_rect(const PopWindow& w) {
  uint8_t* buffer = w.save;
  for (int row = w.top; row <= w.bottom; ++row) {
    uint8_t* screen = cell(row, w.left);
    for (size_t i = 0; i < row_bytes(w); ++i, ++buffer) {
      uint8_t kept = screen[i];
      screen[i] = *buffer;
      *buffer = kept;
    }
  }
}
