// Screen rectangles: BIOS scrolling and clearing, and saving, restoring and exchanging the cells
// of a rectangle (top row, left column, bottom row, right column, inclusive).
#include <cstdlib>
#include <cstring>

#include "winlib/winlib_internal.h"

int scroll(int lines, int forg, int back, int top, int left, int bottom, int right, int direction) {
  int mode, columns, page;
  getscmod(&mode, &columns, &page);
  if (left > columns || right > columns || lines < 0 || lines > bottom - top + 1 || top < 0 ||
      bottom > kro_rows || right < 0 || bottom < top || left < 0 || right < left ||
      (top == bottom && lines > 1))
    return -1;
  // The blank lines get the attribute without the background mask of the other routines.
  int attribute = forg < 16 ? (back * 16 + forg) & 0xFF : ((back * 16 + forg - 16) | 0x80) & 0xFF;
  intregs regs = regs_ah(direction == 0 ? 0x06 : 0x07, lines);
  regs.bh = attribute;
  regs.ch = top;
  regs.cl = left;
  regs.dh = bottom;
  regs.dl = right;
  gdosint(INT_VIDEO, &regs, &regs);
  return 0;
}

namespace {

bool graphics_mode(int mode) { return mode >= 4 && mode <= 6; }

// Moves the rectangle's cells between video memory and a buffer, in one block when the rectangle
// spans the whole width, else row by row.
int move_rectangle(int top, int left, int bottom, int right, uint8_t* buffer, bool to_screen) {
  int mode, columns, page;
  getscmod(&mode, &columns, &page);
  if (graphics_mode(mode)) return -1;
  int width = right - left + 1;
  int height = bottom - top + 1;
  auto move = [&](int cells, int row, uint8_t* at) {
    int offset = page * 4096 + (row * columns + left) * 2;
    if (to_screen) memtoscr(cells, offset, at);
    else scrtomem(cells, offset, at);
  };
  if (width == columns) {
    move(width * height, top, buffer);
  } else {
    for (int r = 0; r < height; ++r) move(width, top + r, buffer + r * width * 2);
  }
  return 0;
}

}  // namespace

int savwindo(int top, int left, int bottom, int right, uint8_t* buffer) {
  return move_rectangle(top, left, bottom, right, buffer, false);
}

int rstwindo(int top, int left, int bottom, int right, const uint8_t* buffer) {
  return move_rectangle(top, left, bottom, right, const_cast<uint8_t*>(buffer), true);
}

int swpwindo(int top, int left, int bottom, int right, uint8_t* buffer) {
  size_t bytes = static_cast<size_t>(bottom - top + 1) * (right - left + 1) * 2;
  uint8_t* screen = static_cast<uint8_t*>(std::malloc(bytes));
  if (!screen) return -1;
  // In a mode without text cells nothing was read: the caller's buffer stays as it is.
  if (savwindo(top, left, bottom, right, screen) != 0) {
    std::free(screen);
    return -1;
  }
  rstwindo(top, left, bottom, right, buffer);
  std::memcpy(buffer, screen, bytes);
  std::free(screen);
  return 0;
}
