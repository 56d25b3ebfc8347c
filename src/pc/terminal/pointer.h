// The mouse pointer as the terminal's reports leave it and the mouse driver sets it: plain data
// that the input reader moves, the driver reads and the terminal draws.
#pragma once

namespace pc {

// The pointer in the mouse driver's 640x200 virtual screen, 8x8 pixels a cell, as the reports
// leave it; the driver sets `reset` (the driver's state from function 0 on) and `shown`.
struct Pointer {
  int x = 320, y = 100;
  int buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  int clicked = 0;  // buttons pressed since the driver last read them, so that a press and its
                    // release arriving in one read of the terminal are still seen once
  bool reset = false;
  bool shown = false;
};
Pointer& input_pointer();

// The cell of the pointer while the driver shows it; false (and -1, -1) while it is hidden.
bool pointer_cell(int& row, int& col);

}  // namespace pc
