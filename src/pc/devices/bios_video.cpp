// Interrupt 10h on video memory: cursor, scrolling, character output, teletype, mode queries.
// Declared in video.h.
#include <algorithm>

#include "pc/speaker.h"
#include "pc/video.h"
#include "devices/video_memory.h"

namespace pc {
namespace {

uint8_t* cell(int page, int row, int col) { return video_page(page) + (row * SCREEN_COLS + col) * 2; }

int valid_page(int page) { return page & (VIDEO_PAGES - 1); }

void cursor_of(int page, int& row, int& col) {
  const uint8_t* b = shared_state().bios_data + BDA_CURSOR_POS + valid_page(page) * 2;
  col = b[0];
  row = b[1];
}

// Scrolls the rectangle of a page up (or down) by `lines`; 0 or more than its height clears it.
// Coordinates past the screen are clipped as the BIOS does.
void scroll_page(int page, bool up, int lines, uint8_t attr, int top, int left, int bottom, int right) {
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, SCREEN_ROWS - 1);
  right = std::min(right, SCREEN_COLS - 1);
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  if (lines <= 0 || lines > height) lines = height;
  int width_bytes = (right - left + 1) * 2;
  for (int i = 0; i < height - lines; ++i) {
    int dst = up ? top + i : bottom - i;
    int src = up ? dst + lines : dst - lines;
    std::copy_n(cell(page, src, left), width_bytes, cell(page, dst, left));
  }
  for (int i = 0; i < lines; ++i) {
    int row = up ? bottom - i : top + i;
    for (int c = left; c <= right; ++c) {
      uint8_t* p = cell(page, row, c);
      p[0] = ' ';
      p[1] = attr;
    }
  }
}

}  // namespace

void bios_set_cursor_pos(int page, int row, int col) {
  uint8_t* b = shared_state().bios_data + BDA_CURSOR_POS + valid_page(page) * 2;
  b[0] = static_cast<uint8_t>(col);
  b[1] = static_cast<uint8_t>(row);
}

void bios_get_cursor(int page, int& row, int& col, int& start, int& end) {
  cursor_of(page, row, col);
  uint16_t shape = bda_word(BDA_CURSOR_SHAPE);
  start = shape >> 8;
  end = shape & 0xFF;
}

void bios_set_cursor_shape(int start, int end) {
  bda_set_word(BDA_CURSOR_SHAPE, static_cast<uint16_t>((start & 0xFF) << 8 | (end & 0xFF)));
}

void bios_scroll_up(int lines, uint8_t attr, int top, int left, int bottom, int right) {
  scroll_page(active_page(), true, lines, attr, top, left, bottom, right);
}

void bios_scroll_down(int lines, uint8_t attr, int top, int left, int bottom, int right) {
  scroll_page(active_page(), false, lines, attr, top, left, bottom, right);
}

void bios_read_char_attr(int page, uint8_t& ch, uint8_t& attr) {
  int row, col;
  cursor_of(page, row, col);
  if (row >= SCREEN_ROWS || col >= SCREEN_COLS) {
    ch = ' ';
    attr = 0x07;
    return;
  }
  const uint8_t* p = cell(valid_page(page), row, col);
  ch = p[0];
  attr = p[1];
}

namespace {

// Services 09h and 0Ah: `count` cells from the cursor on, continuing on the next rows and ending at
// the end of the page; the cursor stays.
void write_cells(int page, uint8_t ch, const uint8_t* attr, int count) {
  int row, col;
  cursor_of(page, row, col);
  if (row >= SCREEN_ROWS || col >= SCREEN_COLS) return;
  int start = row * SCREEN_COLS + col;
  int n = std::min(count, PAGE_CELLS - start);
  uint8_t* p = video_page(valid_page(page)) + start * 2;
  for (int i = 0; i < n; ++i, p += 2) {
    p[0] = ch;
    if (attr) p[1] = *attr;
  }
}

}  // namespace

void bios_write_char_attr(int page, uint8_t ch, uint8_t attr, int count) { write_cells(page, ch, &attr, count); }

void bios_write_char(int page, uint8_t ch, int count) { write_cells(page, ch, nullptr, count); }

void teletype(uint8_t ch, int page, bool ring) {
  page = valid_page(page);
  int row, col;
  cursor_of(page, row, col);
  row = std::min(row, SCREEN_ROWS - 1);
  col = std::min(col, SCREEN_COLS - 1);
  switch (ch) {
    case 7:
      if (ring) speaker_bell();
      return;
    case 8:
      if (col > 0) --col;
      break;
    case 10:
      ++row;
      break;
    case 13:
      col = 0;
      break;
    default:
      cell(page, row, col)[0] = ch;
      if (++col == SCREEN_COLS) {
        col = 0;
        ++row;
      }
  }
  if (row == SCREEN_ROWS) {
    // The new line takes the attribute of the cell under the cursor, as the BIOS does.
    uint8_t attr = cell(page, SCREEN_ROWS - 1, col)[1];
    scroll_page(page, true, 1, attr, 0, 0, SCREEN_ROWS - 1, SCREEN_COLS - 1);
    row = SCREEN_ROWS - 1;
  }
  bios_set_cursor_pos(page, row, col);
}

void bios_teletype(uint8_t ch, int page) { teletype(ch, page, true); }

void bios_get_video_mode(int& mode, int& columns, int& page) {
  SharedState& s = shared_state();
  mode = s.bios_data[BDA_VIDEO_MODE];
  columns = bda_word(BDA_COLUMNS);
  page = s.bios_data[BDA_ACTIVE_PAGE];
}

void bios_set_active_page(int page) {
  if (page < 0 || page >= VIDEO_PAGES) return;
  shared_state().bios_data[BDA_ACTIVE_PAGE] = static_cast<uint8_t>(page);
  bda_set_word(0x4E, static_cast<uint16_t>(page * VIDEO_PAGE_BYTES));  // offset of the page
}

int bios_char_gen_rows() { return shared_state().bios_data[BDA_ROWS_MINUS_1]; }

}  // namespace pc
