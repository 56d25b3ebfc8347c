// Time and system: the DOS clock, the difference of two clock times, timed pauses and the
// BIOS equipment list with the memory size.
#include <cmath>

#include "pc/dos.h"
#include "winlib/winlib_internal.h"

namespace {

double in_seconds(int hours, int minutes, int seconds, int hundredths) {
  return hours * 3600.0 + minutes * 60.0 + seconds + hundredths / 100.0;
}

// One unit of the subtraction with borrows: the difference, and whether a borrow is now pending.
int unit_difference(int first, int second, int base, bool& borrow) {
  int pending = borrow ? 1 : 0;
  if (second > first || (second == first && !borrow)) {
    borrow = false;
    return second - first - pending;
  }
  borrow = true;
  return second + base - first - pending;
}

}  // namespace

void sysitime(int* hours, int* minutes, int* seconds, int* hundredths) {
  intregs r = regs_ah(0x2C);
  gdosint(INT_DOS, &r, &r);
  *hours = r.ch;
  *minutes = r.cl;
  *seconds = r.dh;
  *hundredths = r.dl;
}

double elaptime(int h1, int m1, int s1, int c1, int h2, int m2, int s2, int c2, int* hours, int* minutes,
                int* seconds, int* hundredths) {
  bool borrow = false;
  *hundredths = unit_difference(c1, c2, 100, borrow);
  *seconds = unit_difference(s1, s2, 60, borrow);
  *minutes = unit_difference(m1, m2, 60, borrow);
  *hours = unit_difference(h1, h2, 24, borrow);
  return in_seconds(*hours, *minutes, *seconds, *hundredths);
}

int syspause(int hours, int minutes, int seconds, int hundredths) {
  if (hours < 0 || hours > 23) return -1;
  if (minutes < 0 || minutes > 59) return -2;
  if (seconds < 0 || seconds > 59) return -3;
  if (hundredths < 0 || hundredths > 99) return -4;
  int h0, m0, s0, c0;
  sysitime(&h0, &m0, &s0, &c0);
  double wanted = in_seconds(hours, minutes, seconds, hundredths);
  double elapsed = 0;
  while (elapsed < wanted) {
    // Sleep for what is left (the PC brings the terminal up to date first), then read the clock.
    pc::delay_ms(static_cast<unsigned>(std::ceil((wanted - elapsed) * 1000)));
    int h, m, s, c, dh, dm, ds, dc;
    sysitime(&h, &m, &s, &c);
    elapsed = elaptime(h0, m0, s0, c0, h, m, s, c, &dh, &dm, &ds, &dc);
  }
  return 0;
}

void equipmnt(int* printers, int* game_port, int* serial_ports, int* diskettes, int* video, int* memory_kb) {
  intregs r = regs_ah(0);
  gdosint(INT_MEMORY, &r, &r);
  *memory_kb = r.ah << 8 | r.al;
  r = regs_ah(0);
  gdosint(INT_EQUIPMENT, &r, &r);
  int w = r.ah << 8 | r.al;
  *printers = (w >> 14) & 3;
  *game_port = (w >> 12) & 1;
  *serial_ports = (w >> 9) & 7;
  *diskettes = (w & 1) ? ((w >> 6) & 3) + 1 : 0;
  switch ((w >> 4) & 3) {
    case 1:
      *video = 2;
      break;
    case 2:
      *video = 1;
      break;
    case 3:
      *video = 0;
      break;
    default:
      break;  // no initial video mode: the video kind is not written
  }
}
