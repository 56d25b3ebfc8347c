// Characters and colours through the BIOS video service on the active page at the hardware
// cursor, the cursor position and the video mode.
#include "winlib/winlib_internal.h"

namespace {

// A video service on the active page; BL and CX as given.
intregs video_call(int ah, int al = 0, int bl = 0, int cx = 0) {
  intregs r = regs_ah(ah, al);
  r.bh = active_page();
  r.bl = bl & 0xFF;
  r.ch = (cx >> 8) & 0xFF;
  r.cl = cx & 0xFF;
  gdosint(INT_VIDEO, &r, &r);
  return r;
}

// Service 09h: the character with its attribute, `count` times; the cursor stays.
void write_char_attr(int count, int ch, uint8_t attr) { video_call(0x09, ch & 0xFF, attr, count); }

// One character and a one-column advance; `blank_tab` shows a TAB as a blank.
void put_advancing(char c, uint8_t attr, bool blank_tab) {
  write_char_attr(1, blank_tab && c == '\t' ? ' ' : static_cast<uint8_t>(c), attr);
  curadv();
}

void print_exactly(const char* s, int forg, int back, int n, bool blank_tab) {
  uint8_t attr = kro_attr(forg, back);
  for (int i = 0; i < n; ++i) put_advancing(s[i], attr, blank_tab);
}

int print_at_most(const char* s, int forg, int back, int n, bool blank_tab) {
  uint8_t attr = kro_attr(forg, back);
  int i = 0;
  for (; i < n && s[i]; ++i) put_advancing(s[i], attr, blank_tab);
  return i;
}

}  // namespace

void wrtchatr(int count, int ch, int forg, int back) { write_char_attr(count, ch, kro_attr(forg, back)); }

void wrtch(int count, int ch) { video_call(0x0A, ch & 0xFF, 0, count); }

void wrtchtty(int ch, int forg) { video_call(0x0E, ch & 0xFF, forg); }

void colrprtc(int ch, int forg, int back) { write_char_attr(1, ch, kro_attr(forg, back)); }

void colrprta(int ch, int forg, int back) {
  write_char_attr(1, ch, kro_attr(forg, back));
  curadv();
}

void colrprts(const char* s, int forg, int back) {
  uint8_t attr = kro_attr(forg, back);
  for (; *s; ++s) put_advancing(*s, attr, false);
}

void colrprtb(const char* s, int forg, int back, int n) { print_exactly(s, forg, back, n, false); }

int colrprtn(const char* s, int forg, int back, int n) { return print_at_most(s, forg, back, n, false); }

void editprtb(const char* s, int forg, int back, int n) { print_exactly(s, forg, back, n, true); }

int editprtn(const char* s, int forg, int back, int n) { return print_at_most(s, forg, back, n, true); }

void curlocat(int row, int col) {
  intregs r = regs_ah(0x02);
  r.bh = active_page();
  r.dh = row & 0xFF;
  r.dl = col & 0xFF;
  gdosint(INT_VIDEO, &r, &r);
}

void curadv() {
  int row, col;
  curget(&row, &col);
  curlocat(row, col + 1);
}

void curget(int* row, int* col) {
  intregs r = video_call(0x03);
  *row = r.dh;
  *col = r.dl;
}

void getscmod(int* mode, int* columns, int* page) {
  intregs r = video_call(0x0F);
  *mode = r.al;
  *columns = r.ah;
  *page = r.bh;
}

int rdchatr(char* ch, int* forg, int* back) {
  intregs r = video_call(0x08);
  *ch = static_cast<char>(r.al);
  *forg = (r.ah & 0x0F) + (r.ah & 0x80 ? 16 : 0);
  *back = (r.ah & 0x70) / 16;
  return 0;
}
