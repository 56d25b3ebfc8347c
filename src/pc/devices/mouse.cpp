// The mouse driver on the terminal's mouse reports: 640x200 virtual pixels, 8x8 a cell. The
// pointer's place and buttons are kept by the input reader, which applies the reports.
#include "pc/mouse.h"

#include <algorithm>

#include "pc/terminal.h"
#include "terminal/input.h"

namespace pc {
namespace {

constexpr int WIDTH = 640, HEIGHT = 200, CELL = 8;

int& shown_counter() {  // the driver's visibility counter: 0 shown
  static int shown = -1;
  return shown;
}

void set_shown(int counter) {
  shown_counter() = counter;
  input_pointer().shown = counter >= 0;
}

}  // namespace

void mouse_int33(MouseRegs& r) {
  Pointer& m = input_pointer();
  switch (r.ax) {
    case 0:
      if (!mouse_attached()) {
        r.ax = 0;
        r.bx = 0;
        return;
      }
      m = Pointer{};
      m.reset = true;
      set_shown(-1);
      terminal_mouse_reporting(true);
      r.ax = 0xFFFF;
      r.bx = 2;
      return;
    case 1:
      if (shown_counter() < 0) set_shown(shown_counter() + 1);
      return;
    case 2:
      set_shown(shown_counter() - 1);
      return;
    case 3:
      if (m.reset) input_pump(0);
      r.bx = static_cast<uint16_t>(m.buttons | m.clicked);
      m.clicked = 0;
      r.cx = static_cast<uint16_t>(m.x);
      r.dx = static_cast<uint16_t>(m.y);
      return;
    case 4:
      m.x = std::clamp<int>(static_cast<int16_t>(r.cx), 0, WIDTH - 1) / CELL * CELL;
      m.y = std::clamp<int>(static_cast<int16_t>(r.dx), 0, HEIGHT - 1) / CELL * CELL;
      return;
    default:
      return;  // functions this driver does not have change nothing
  }
}

}  // namespace pc
