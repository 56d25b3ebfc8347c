// The mouse driver on the terminal's mouse reports: 640x200 virtual pixels, 8x8 a cell.
#include "pc/mouse.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "terminal/key_decoder.h"
#include "pc/keyboard.h"
#include "pc/terminal.h"

namespace pc {
namespace {

constexpr int WIDTH = 640, HEIGHT = 200, CELL = 8;

struct Mouse {
  bool reset = false;  // function 0 was called
  int x = WIDTH / 2, y = HEIGHT / 2;
  int buttons = 0;     // bit 0 left, bit 1 right, bit 2 middle
  int clicked = 0;     // buttons pressed since the last status read, so that a press and its
                       // release arriving in one read of the terminal are still seen once
  int shown = -1;      // the driver's visibility counter: 0 shown
};

Mouse& mouse() {
  static Mouse m;
  return m;
}

bool setting_is(const char* name, const char* value) {
  const char* v = std::getenv(name);
  return v && std::strcmp(v, value) == 0;
}

int button_bit(int button) { return button == 0 ? 1 : button == 2 ? 2 : button == 1 ? 4 : 0; }

}  // namespace

bool mouse_present() {
  return terminal_present() && !std::getenv("QVR_KEYS") && !setting_is("QVR_MOUSE", "none");
}

void mouse_report(const MouseEvent& e) {
  Mouse& m = mouse();
  m.x = std::clamp(e.col, 0, WIDTH / CELL - 1) * CELL;
  m.y = std::clamp(e.row, 0, HEIGHT / CELL - 1) * CELL;
  if (e.wheel) return;
  if (e.release) {
    if (e.button == 3) m.buttons = 0;  // X10 tells no button
    else m.buttons &= ~button_bit(e.button);
  } else if (e.motion) {
    if (e.button == 3) m.buttons = 0;
  } else {
    m.buttons |= button_bit(e.button);
    m.clicked |= button_bit(e.button);
  }
}

bool mouse_pointer_cell(int& row, int& col) {
  const Mouse& m = mouse();
  if (!m.reset || m.shown < 0) {
    row = col = -1;
    return false;
  }
  row = m.y / CELL;
  col = m.x / CELL;
  return true;
}

void mouse_int33(MouseRegs& r) {
  Mouse& m = mouse();
  switch (r.ax) {
    case 0:
      if (!mouse_present()) {
        r.ax = 0;
        r.bx = 0;
        return;
      }
      m = Mouse{};
      m.reset = true;
      terminal_mouse_reporting(true);
      r.ax = 0xFFFF;
      r.bx = 2;
      return;
    case 1:
      if (m.shown < 0) ++m.shown;
      return;
    case 2:
      --m.shown;
      return;
    case 3:
      if (m.reset) keyboard_poll();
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
