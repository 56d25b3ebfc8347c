// The standard library's text console: colours, a 1-based cursor, string output straight into
// video memory or through the BIOS, clearing the screen, pauses and a random generator.
#include "pc/console.h"
#include "pc/dos.h"
#include "pc/shared_state.h"
#include "pc/speaker.h"
#include "pc/video.h"
#include "winlib/winlib_internal.h"

// Nonzero makes con_puts() store characters straight into video memory; zero sends them through
// the BIOS, which moves the hardware cursor for each one.
int con_direct_video = 1;

namespace {

struct Console {
  int forg = 7, back = 0;
  uint32_t seed = 1;
};

Console& console() {
  static Console c;
  return c;
}

// The background is cut to 0 to 7, so a value of 12 shows as 4.
uint8_t console_attr() { return kro_attr(console().forg, console().back & 7); }

// BIOS service 06h over the whole screen: `lines` up, 0 clears it.
void scroll_screen(int lines) {
  intregs r = regs_ah(0x06, lines);
  r.bh = console_attr();
  r.dh = pc::SCREEN_ROWS - 1;
  r.dl = pc::SCREEN_COLS - 1;
  gdosint(INT_VIDEO, &r, &r);
}

void put_cell(int row, int col, char c) {
  if (con_direct_video) {
    // Two bytes a cell, character then attribute: with 80 columns, row 2, column 5 lies 330 bytes
    // into the page.
    unsigned offset = static_cast<unsigned>(active_page() * pc::VIDEO_PAGE_BYTES + (row * pc::SCREEN_COLS + col) * 2);
    uint8_t* cell = MK_FP(video_segment(), offset);
    cell[0] = static_cast<uint8_t>(c);
    cell[1] = console_attr();
  } else {
    curlocat(row, col);
    wrtchatr(1, static_cast<uint8_t>(c), console().forg, console().back & 7);
  }
}

}  // namespace

void con_color(int forg) { console().forg = forg; }

void con_background(int back) { console().back = back; }

void con_gotoxy(int x, int y) {
  // A position off the screen is ignored and the cursor stays; 1, 1 is the top left cell.
  if (x < 1 || x > pc::SCREEN_COLS || y < 1 || y > pc::SCREEN_ROWS) return;
  curlocat(y - 1, x - 1);
}

// Row and column are tracked here and the cursor is set once at the end, as direct writes do not
// move it.
void con_puts(const char* s) {
  int row, col;
  curget(&row, &col);
  for (; *s; ++s) {
    switch (*s) {
      case '\a':
        pc::speaker_bell();
        break;
      case '\b':
        if (col > 0) --col;
        break;
      case '\n':
        // Moves down in the same column; a new line from the left edge needs '\r' too.
        ++row;
        break;
      case '\r':
        col = 0;
        break;
      default:
        put_cell(row, col, *s);
        if (++col == pc::SCREEN_COLS) {
          col = 0;
          ++row;
        }
    }
    // Checked after every character, so filling the bottom right cell scrolls at once.
    if (row == pc::SCREEN_ROWS) {
      scroll_screen(1);
      row = pc::SCREEN_ROWS - 1;
    }
  }
  curlocat(row, col);
}

void con_clear() {
  scroll_screen(0);
  curlocat(0, 0);
  pc::console_clear();
}

void con_delay(unsigned ms) { pc::delay_ms(ms); }

void con_randomize() { console().seed = static_cast<uint32_t>(pc::calendar_time()); }

// A linear congruential step modulo 2^32, returning bits 16 to 30, thus 0 to 32767. Without
// con_randomize() the seed is 1 and the first result 16838.
int con_random() {
  uint32_t& seed = console().seed;
  seed = seed * 1103515245u + 12345u;
  return static_cast<int>((seed >> 16) & 0x7FFF);
}
