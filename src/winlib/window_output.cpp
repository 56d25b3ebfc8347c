// Text output into the top window at its logical cursor: plain strings cut at the edge (or
// wrapped at word boundaries), formatted text with backspace, tab and newline and whole words,
// and a coloured string at a screen position.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "winlib/winlib.h"
#include "winlib/winlib_internal.h"

namespace {

// The hardware cursor of the caller, put back when the output ends.
struct SavedCursor {
  int row, col;
  SavedCursor() { curget(&row, &col); }
  ~SavedCursor() { curlocat(row, col); }
};

// Writes text of length n into the top window w at word boundaries. With `control` (win_prtf)
// backspace, tab and newline act and other control characters are dropped, and with wrap_flg 0
// the part of a line that does not fit is dropped up to the next newline; without it
// (win_prts with wrap_flg set) every character is written as its glyph.
void write_words(WIN_PTR w, const char* text, size_t n, bool control) {
  int b = frame_of(w);
  int width = w->num_cols - 2 * b;
  if (width <= 0) return;
  bool wrap = wrap_flg != 0;
  size_t p = 0;
  for (;;) {
    chk_scrl(w);
    int row, col;
    curget(&row, &col);
    if (p >= n) break;
    int used = col - (w->beg_col + b) > 0 ? col - (w->beg_col + b) : 0;
    // The run up to the next tab or newline is what a break point may end.
    size_t stop = p;
    if (control)
      while (stop < n && text[stop] != '\t' && text[stop] != '\n') ++stop;
    else
      stop = n;
    int room = width - used;
    size_t end;
    bool fits = true;
    if (room > 0 && p + room >= stop) {
      end = stop;
    } else {
      end = p + (room > 0 ? room : 0);
      while (end > p && text[end] != ' ') --end;
      if (end <= p) {
        if (used == 0) end = p + width;  // a word longer than the line is cut at its edge
        else fits = false;
      }
    }
    if (!fits && wrap) {  // the word moves to the next line unwritten
      w->cur_row += 1;
      w->cur_col = 0;
      win_locat(w->cur_row, w->cur_col);
      continue;
    }
    if (fits) {
      for (size_t i = p; i < end; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (!control || c >= 32) {
          w->cur_col += 1;
          colrprta(c, w->forg, w->back);
        } else if (c == 8 && used != 0) {
          curback();
        }
      }
    }
    if (end < stop || !fits) {
      if (!wrap) {  // the rest of the line is dropped
        while (end < n && text[end] != '\n') ++end;
        stop = end;
      } else {  // the rest goes on the next line, after one blank
        w->cur_row += 1;
        w->cur_col = 0;
        win_locat(w->cur_row, w->cur_col);
        p = end < n && text[end] == ' ' ? end + 1 : end;
        if (control && p < n && (text[p] == '\t' || text[p] == '\n')) ++p;
        continue;
      }
    }
    if (stop >= n) break;
    if (text[stop] == '\t') {
      w->cur_col = (w->cur_col / 8 + 1) * 8;
      if (w->cur_col >= width) w->cur_col = width - 1;
    } else {
      w->cur_row += 1;
      w->cur_col = 0;
    }
    win_locat(w->cur_row, w->cur_col);
    p = stop + 1;
  }
  win_curget(w);
}

}  // namespace

int win_prts(WIN_PTR w, const char* s) {
  if (!w || w != win_top) return -1;
  kro_plain_row(w, w->cur_row, s);
  SavedCursor saved;
  win_locat(w->cur_row, w->cur_col);
  if (wrap_flg != 0) {
    write_words(w, s, std::strlen(s), false);
    return 0;
  }
  chk_scrl(w);
  int room = w->num_cols - w->cur_col - 2 * frame_of(w);
  for (int i = 0; s[i] != 0 && i < room; ++i) {
    colrprta(static_cast<unsigned char>(s[i]), w->forg, w->back);
    w->cur_col += 1;
  }
  return 0;
}

int win_prtf(WIN_PTR w, int control, const char* format, ...) {
  if (!w || w != win_top) return -1;
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  char* text = length >= 0 ? static_cast<char*>(std::malloc(length + 1)) : nullptr;
  if (!text) {
    va_end(again);
    return -1;
  }
  std::vsnprintf(text, length + 1, format, again);
  va_end(again);
  if (control == 0) {
    win_prts(w, text);
  } else {
    kro_plain_row(w, w->cur_row, text);
    SavedCursor saved;
    win_locat(w->cur_row, w->cur_col);
    write_words(w, text, length, true);
  }
  std::free(text);
  return 0;
}

int dispmsg(int row, int col, int forg, int back, const char* s) {
  curlocat(row, col);
  colrprts(s, forg, back);
  return 0;
}
