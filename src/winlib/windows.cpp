// The window stack and the window operations: opening, closing (also from the middle of the
// stack), hiding and showing, the logical cursor and scrolling of the top window.
#include <cstdlib>
#include <cstring>

#include "winlib/winlib.h"
#include "winlib/winlib_internal.h"

// Keeps open windows in a doubly linked stack headed by win_top, each holding the screen cells it
// covers. Opening saves those cells before drawing; hiding exchanges them with the screen, so the
// same call shows the window again. Closing relies on this to lift the windows above and put them
// back. Cursor positions count from the text area's corner, and cursor moves and scrolling act on
// the top window alone.
WIN_PTR win_top = nullptr;
char wrap_flg = 0;
int win_sbuf = 0;

namespace {

int last_row(const WINDOW* w) { return w->beg_row + w->num_rows - 1; }
int last_col(const WINDOW* w) { return w->beg_col + w->num_cols - 1; }

}  // namespace

void win_init() { zet_light_init(); }

WIN_PTR win_open(int row, int col, int rows, int cols, int forg, int back, int bord, int bforg,
                 int bback, const char* header, int hforg, int hback, const char* trailer,
                 int tforg, int tback) {
  int cursor_row, cursor_col;
  curget(&cursor_row, &cursor_col);
  int d = bord > 0 ? 2 : 0;
  int header_length = 0, trailer_length = 0;
  if (bord > 0) {
    header_length = header ? static_cast<int>(std::strlen(header)) : 0;
    trailer_length = trailer ? static_cast<int>(std::strlen(trailer)) : 0;
  }
  // Zeroed memory matters: shad_ptr stays null without a shadow, and bord stays 0 without a frame,
  // which frame_of reads.
  WIN_PTR w = static_cast<WIN_PTR>(std::calloc(1, sizeof(WINDOW)));
  if (!w) return nullptr;
  if (rows + d > 0 && cols + d > 0)
    w->wnd_save = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(rows + d) * (cols + d), 2));
  // A non-positive size also ends here, as no buffer was allocated; nothing is linked or drawn
  // yet.
  if (!w->wnd_save) {
    std::free(w);
    return nullptr;
  }
  int b2 = bord != 0 ? 2 : 0;
  w->beg_row = row;
  w->beg_col = col;
  w->num_rows = rows + d;
  w->num_cols = cols + d;
  // Chosen so that bot_row - beg_row is the number of text rows either way: 10 rows opened at row
  // 5 give 5 + 12 - 2 = 15 framed and 5 + 10 - 0 = 15 frameless.
  w->bot_row = row + w->num_rows - b2;
  w->end_col = col + w->num_cols - b2;
  w->forg = forg;
  w->back = back;
  if (bord != 0) {
    w->bord = bord;
    w->bforg = bforg;
    w->bback = bback;
    w->hforg = hforg;
    w->hback = hback;
    w->tforg = tforg;
    w->tback = tback;
    // Only the pointers are kept; the strings are not copied.
    w->header = header;
    w->trailer = trailer;
  }
  w->lnk_prev = win_top;
  if (win_top) win_top->lnk_next = w;
  win_top = w;

  // Must come before the fill and the frame, or the buffer would hold the window instead of what
  // lies under it.
  savwindo(row, col, last_row(w), last_col(w), w->wnd_save);
  scroll(0, forg, back, row, col, last_row(w), last_col(w), 0);
  if (bord > 0) {
    wborder(row, col, last_row(w), last_col(w), bforg, bback, bord >= 2 ? 1 : 0);
    if (header_length > 0) {
      // Centred on the outer width: 6 characters in 20 columns start 7 columns in.
      curlocat(row, col + (w->num_cols - header_length) / 2);
      colrprts(header, hforg, hback);
    }
    if (trailer_length > 0) {
      curlocat(last_row(w), col + (w->num_cols - trailer_length) / 2);
      colrprts(trailer, tforg, tback);
    }
  }
  if (zet_light[0] != 0) {
    w->shad_ptr = static_cast<ZET_Shadow_ptr>(std::calloc(1, sizeof(ZET_Shadow)));
    gen_shadow(w->beg_row, w->beg_col, w->num_rows, w->num_cols, w->shad_ptr);
  }
  curlocat(cursor_row, cursor_col);
  return w;
}

WIN_PTR win_quik(int row, int col, int rows, int cols, int forg, int back) {
  return win_open(row, col, rows, cols, forg, back, 2, forg, back, "", forg, back, "", forg, back);
}

int win_rstr(WIN_PTR w) {
  if (swpwindo(w->beg_row, w->beg_col, last_row(w), last_col(w), w->wnd_save) != 0) return -1;
  if (w->shad_ptr) win_shadorstrhook(w->shad_ptr);
  return 0;
}

int win_close(WIN_PTR w) {
  if (!w) return -1;
  bool top = w == win_top;
  if (top) {
    if (win_rstr(w) != 0) return -1;
  } else {
    // Refused before anything changes when w is not on the stack.
    WIN_PTR p = win_top;
    while (p && p != w) p = p->lnk_prev;
    if (!p || !w->lnk_next) return -1;
    // Hides from the top down to w, since each buffer holds what lay beneath its window when that
    // window was drawn.
    for (p = win_top; p != w; p = p->lnk_prev)
      if (win_rstr(p) != 0) return -1;
    if (win_rstr(w) != 0) return -1;
    WIN_PTR above = w->lnk_next, below = w->lnk_prev;
    above->lnk_prev = below;
    if (below) below->lnk_next = above;
    // Shows the windows above again, lowest first, so that each buffer picks up the screen without
    // w.
    for (p = above; p; p = p->lnk_next)
      if (win_rstr(p) != 0) return -1;
  }
  std::free(w->wnd_save);
  if (w->shad_ptr) {
    win_shadofreehook(w->shad_ptr);
    std::free(w->shad_ptr);
  }
  if (top) {
    win_top = w->lnk_prev;
    if (win_top) win_top->lnk_next = nullptr;
  }
  std::free(w);
  return 0;
}

// The accepted rows and columns are those of the text area (for a frameless window too, whose
// bot_row and end_col lie one beyond it).
int win_locat(int row, int col) {
  WIN_PTR w = win_top;
  if (!w || row > w->bot_row - w->beg_row - 1 || col > w->end_col - w->beg_col - 1) return -1;
  int b = frame_of(w);
  w->cur_row = row;
  w->cur_col = col;
  curlocat(w->beg_row + b + row, w->beg_col + b + col);
  return 0;
}

int win_curget(WIN_PTR w) {
  if (!w || w != win_top) return -1;
  int row, col;
  curget(&row, &col);
  // The inverse of win_locat: takes the frame and the window's origin off the hardware position.
  w->cur_row = row - (w->beg_row + frame_of(w));
  w->cur_col = col - (w->beg_col + frame_of(w));
  return 0;
}

// Sets the logical cursor only; the hardware cursor stays put until win_locat is called.
void win_curset(int row, int col) {
  if (!win_top) return;
  win_top->cur_row = row;
  win_top->cur_col = col;
}

int win_scrl(WIN_PTR w, int lines, int direction) {
  if (!w || w != win_top) return -1;
  int b = frame_of(w);
  scroll(lines, w->forg, w->back, w->beg_row + b, w->beg_col + b, last_row(w) - b,
         last_col(w) - b, direction);
  return 0;
}

int chk_scrl(WIN_PTR w) {
  // With beg_row 5 and bot_row 15, rows 0 to 9 pass; row 10 scrolls one line and continues at the
  // start of row 9.
  if (w->cur_row + w->beg_row < w->bot_row) return 0;
  win_scrl(w, 1, 0);
  w->cur_row = w->bot_row - w->beg_row - 1;
  w->cur_col = 0;
  win_locat(w->cur_row, w->cur_col);
  return 1;
}
