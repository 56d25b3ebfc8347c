// The mouse driver (interrupt 33h, functions 0 to 4) on the terminal's mouse reports, in the
// 640x200 virtual screen of 8x8-pixel cells. Absent where the terminal reports no mouse.
#pragma once
#include <cstdint>

namespace pc {

struct MouseRegs { uint16_t ax, bx, cx, dx; };
void mouse_int33(MouseRegs& r);

// A driver is present when keys come from a terminal (not from a key script) that can report the
// mouse; QVR_MOUSE=none leaves it out.
bool mouse_present();

struct MouseEvent;
// A report from the terminal (the keyboard's input decoder hands them over).
void mouse_report(const MouseEvent& event);
// The cell of the pointer while it is shown; false (and -1, -1) while it is hidden.
bool mouse_pointer_cell(int& row, int& col);

}  // namespace pc
