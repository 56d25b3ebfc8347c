// The mouse pointer's record. Declared in terminal/pointer.h.
#include "terminal/pointer.h"

namespace pc {

Pointer& input_pointer() {
  static Pointer p;
  return p;
}

bool pointer_cell(int& row, int& col) {
  constexpr int CELL = 8;
  const Pointer& m = input_pointer();
  if (!m.reset || !m.shown) {
    row = col = -1;
    return false;
  }
  row = m.y / CELL;
  col = m.x / CELL;
  return true;
}

}  // namespace pc
