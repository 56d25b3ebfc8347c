// The mouse through the driver's interrupt 33h: detection, pointer on and off, position and
// buttons, moving the pointer.
#include "winlib/winlib_internal.h"

namespace {

constexpr unsigned MOUSE_VECTOR = 0x33 * 4;  // offset of the vector in segment 0000h

intregs mouse_call(int function, int cx = 0, int dx = 0) {
  intregs r = regs_ah(0, function);
  r.ch = (cx >> 8) & 0xFF;
  r.cl = cx & 0xFF;
  r.dh = (dx >> 8) & 0xFF;
  r.dl = dx & 0xFF;
  gdosint(INT_MOUSE, &r, &r);
  return r;
}

}  // namespace

int m_instal() {
  if (peekword(MK_FP(0, MOUSE_VECTOR)) == 0 && peekword(MK_FP(0, MOUSE_VECTOR + 2)) == 0) return 0;
  intregs r = mouse_call(0);
  int ax = r.ah << 8 | r.al;
  if (ax == 0xFFFF) kromouse = 1;
  return static_cast<int16_t>(ax);
}

void m_curon() {
  zet_micf();
  if (zet_mouse_icf != 0) ++zet_mouse_icf;
  mouse_call(1);
}

void m_curoff() {
  zet_micf();
  --zet_mouse_icf;
  mouse_call(2);
}

void m_posbut(int* x, int* y, int* left, int* right) {
  intregs r = mouse_call(3);
  *x = r.ch << 8 | r.cl;
  *y = r.dh << 8 | r.dl;
  *left = r.bl & 1;
  *right = (r.bl >> 1) & 1;
}

void m_setcur(int x, int y) { mouse_call(4, x, y); }

void zet_micf() {}
