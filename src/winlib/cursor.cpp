// The text cursor: its shape for the display type, and single steps left and right.
#include "winlib/winlib_internal.h"

namespace {

// Sets the hardware cursor's shape through the BIOS and steps it by one column, reading the
// position with curget and writing it back with curlocat. A step that has nowhere to go returns -1
// and leaves the cursor where it was.
constexpr int LAST_SHAPE_LINE = 13;
constexpr int HIDE_FLAG = 0x10;

}  // namespace

int curtype(int hide, int start, int end) {
  if (start < 0 || start > LAST_SHAPE_LINE || end < 0 || end > LAST_SHAPE_LINE) return -1;
  intregs r = regs_ah(0x01);
  r.ch = hide ? start | HIDE_FLAG : start & 0x0F;
  r.cl = end;
  return gdosint(INT_VIDEO, &r, &r);
}

int curon() {
  if (ifmono()) curtype(0, 11, 12);
  else curtype(0, 6, 7);
  return 0;
}

// Relies on a start line greater than the end line, such as 8 and 0, not on HIDE_FLAG.
int curoff() {
  if (ifmono()) curtype(0, 13, 0);
  else curtype(0, 8, 0);
  return 0;
}

int curback() {
  int row, col;
  curget(&row, &col);
  if (col == 0) return -1;
  curlocat(row, col - 1);
  return 0;
}

int curfwd() {
  int row, col, mode, columns, page;
  curget(&row, &col);
  getscmod(&mode, &columns, &page);
  if (col < columns - 1) {
    curlocat(row, col + 1);
    return 0;
  }
  // Rows count from 0, so 24 is the last of 25.
  if (row >= 24) return -1;
  curlocat(row + 1, 0);
  return 0;
}
