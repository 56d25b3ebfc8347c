// The mouse driver (interrupt 33h, functions 0 to 4) on the terminal's mouse reports, in the
// 640x200 virtual screen of 8x8-pixel cells. Absent where the terminal reports no mouse.
#pragma once
#include <cstdint>

namespace pc {

struct MouseRegs { uint16_t ax, bx, cx, dx; };
void mouse_int33(MouseRegs& r);

}  // namespace pc
