// The one-line editor lwsline, which edits a field in place at the screen cursor, and chekint,
// the blank test of its integer mode.
#include <cstring>

#include "install/install.h"
#include "install/line_editor.h"

namespace {

constexpr int TBUF_CHARS = 80;

// The working copy: 80 characters and a terminator, so that a starting text of a 79-cell field
// shown with one character more still ends in a NUL.
char tbuf[TBUF_CHARS + 1];

// One edit: the caller's settings and the editor's state.
struct Edit {
  int field;           // field length in cells
  const char* fmtstr;  // the template, or nullptr without one
  int tlen;            // its length
  int fmt, bell;
  int curpos;          // index in tbuf of the cell under the cursor
  int len;             // characters in tbuf
  int chng;            // the user changed the text
  int con_flag;        // the character being placed is a fixed character of the template
  int end_flag;        // the next character overwrites the last cell of a full field
};

bool placeholder(int t) { return t == 'A' || t == '9' || t == 'X' || t == 'P'; }

// The template character at position i: NUL past the template's end and without a template.
int tchar(const Edit& e, int i) {
  return e.fmtstr && i < e.tlen ? static_cast<unsigned char>(e.fmtstr[i]) : 0;
}

bool fixed_at(const Edit& e, int i) {
  int t = tchar(e, i);
  return t && !placeholder(t);
}

// The text fills the field and curpos is past its end; the cursor is then on the last cell.
bool full(const Edit& e) { return e.curpos == e.field && e.len == e.field; }

void refuse(const Edit& e) {
  if (e.bell) beep();
}

bool digit(int c) { return c >= '0' && c <= '9'; }
bool letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Shows c at the cursor as the character of position i: 'X' at a masked position when `mask`
// is set, a blank for NUL.
void show(const Edit& e, int i, int c, bool mask) {
  if (mask && tchar(e, i) == 'P') c = 'X';
  wrtch(1, c ? c & 0xFF : ' ');
}

void redraw(const Edit& e, int i, bool mask) { show(e, i, static_cast<unsigned char>(tbuf[i]), mask); }

// One position back: one cell, or with a template back to a placeholder or the first cell.
void step_back(Edit& e) {
  do {
    --e.curpos;
    curback();
  } while (e.fmtstr && e.curpos > 0 && !placeholder(tchar(e, e.curpos)));
}

// Redraws the character under the cursor and moves on; once the field is full the cursor stays
// on its last cell.
void pass_right(Edit& e) {
  redraw(e, e.curpos, true);
  ++e.curpos;
  if (!full(e)) curfwd();
}

// After Ins and Del: the cells from curpos to `last` with the plain characters, the cursor back.
void redraw_plain(Edit& e, int last) {
  int row, col;
  curget(&row, &col);
  for (int i = e.curpos; i <= last; ++i) {
    redraw(e, i, false);
    curfwd();
  }
  curlocat(row, col);
}

// The keys that act as usual in a full field; the others are characters that replace its last cell.
bool acts_in_full_field(int key) {
  switch (key) {
    case KRO_BACKSPACE: case KRO_TAB: case KRO_CTRL_ENTER: case KRO_ENTER: case KRO_ESC:
    case KRO_CTRL_HOME: case KRO_CTRL_END: case KRO_CTRL_LEFT: case KRO_DEL: case KRO_PGDN:
    case KRO_DOWN: case KRO_LEFT: case KRO_PGUP: case KRO_UP: case KRO_HOME: case KRO_SHIFT_TAB:
      return true;
    default:
      return false;
  }
}

// Keys that move or insert and are no characters, which a full field refuses in every mode.
bool moves_past_full_field(int key) {
  return key == KRO_RIGHT || key == KRO_END || key == KRO_CTRL_RIGHT || key == KRO_INS || key == 0;
}

// Ends the edit unless the integer mode finds a blank after a non-blank: true when it ends.
bool may_end(Edit& e, char* buff) {
  if (e.chng) std::strcpy(buff, tbuf);
  if (e.fmt == 2 && chekint(tbuf)) {
    refuse(e);
    return false;
  }
  return true;
}

// Whether the key c may be placed at curpos. A fixed template character replaces it and is placed
// without the checks of typed keys, which would refuse it again and again without reading a key.
bool accept_char(Edit& e, int& c) {
  if (e.fmtstr) {
    int t = tchar(e, e.curpos);
    if (t && !placeholder(t)) {
      c = t;
      e.con_flag = 1;
      return true;
    }
    if (e.fmt == 2 && e.curpos == 0 && !digit(c) && c != '-') return false;
    if (t == '9' && !digit(c)) return false;
    if (t == 'A' && !letter(c)) return false;
    if ((t == 'X' || t == 'P') && (c < 0x20 || c > 0x7E)) return false;
  }
  if (e.fmt != -1 && (c < ' ' || c > 0x7F)) return false;
  // A character never goes past the field (nor so past the template's end).
  return e.end_flag || e.curpos < e.field;
}

}  // namespace

int lws_fieldlen(int maxchar, int fmt, const char* fmtstr) {
  int field = maxchar;
  if (fmt > 0) {
    if (!fmtstr) return -1;
    int tlen = static_cast<int>(strnlen(fmtstr, TBUF_CHARS));
    if (tlen < field) field = tlen;
    if (field >= 0 && field < tlen && !placeholder(static_cast<unsigned char>(fmtstr[field]))) return -1;
  }
  return field >= 1 && field < TBUF_CHARS ? field : -1;
}

// Returns the key that ended the edit, or LWS_REFUSED at once, with nothing drawn or changed, for
// a field that lws_fieldlen refuses.
int lwsline(int maxchar, char* buff, char mode, int bell, int autr, int upr, int spec, int fmt,
            const char* fmtstr) {
  int field = lws_fieldlen(maxchar, fmt, fmtstr);
  if (field < 0) return LWS_REFUSED;
  Edit e{};
  e.field = field;
  e.fmtstr = fmt > 0 ? fmtstr : nullptr;
  e.tlen = e.fmtstr ? static_cast<int>(strnlen(fmtstr, TBUF_CHARS)) : 0;
  e.fmt = fmt;
  e.bell = bell;

  std::memset(tbuf, 0, sizeof tbuf);
  int row, col;
  curget(&row, &col);
  wrtch(field, ' ');
  if (mode == 0) {
    // The starting text, with one character more than the field when it has one; the working
    // copy holds what is shown, so that the text never outgrows the caller's buffer.
    while (buff[e.len] && e.len <= field) {
      show(e, e.len, static_cast<unsigned char>(buff[e.len]), true);
      ++e.len;
      curfwd();
    }
    std::memcpy(tbuf, buff, static_cast<size_t>(e.len));
    curlocat(row, col);
  } else {
    std::memset(buff, 0, static_cast<size_t>(field) + 1);
  }
  if (e.fmtstr) {
    for (int i = 0; i <= field; ++i) {
      if (fixed_at(e, i)) wrtch(1, tchar(e, i));
      curfwd();
    }
    curlocat(row, col);
  }

  for (;;) {
    e.con_flag = 0;
    int key = fixed_at(e, e.curpos) ? tchar(e, e.curpos) : get_chr(0);
    // In a full field a character replaces the last cell; the extra end key still ends the edit.
    if (full(e) && !acts_in_full_field(key) && !(spec && key == spec)) {
      if (moves_past_full_field(key) || (fmt != -1 && (key < ' ' || key > 0x7F))) {
        refuse(e);
        continue;
      }
      e.end_flag = 1;
      --e.curpos;
    }
    switch (key) {
      case KRO_ENTER: case KRO_ESC: case KRO_TAB: case KRO_SHIFT_TAB: case KRO_CTRL_ENTER:
      case KRO_UP: case KRO_DOWN: case KRO_PGUP: case KRO_PGDN: case KRO_CTRL_HOME:
      case KRO_CTRL_END:
        if (mode == 2 && e.len == 0) refuse(e);
        else if (may_end(e, buff)) return key;
        break;
      case KRO_LEFT:
      case KRO_BACKSPACE:
        if (full(e)) {
          curfwd();
          step_back(e);
        }
        if (e.curpos == 0) refuse(e);
        else step_back(e);
        break;
      case KRO_HOME:
        if (full(e)) curfwd();
        for (; e.curpos > 0; --e.curpos) curback();
        break;
      case KRO_END:
        while (e.curpos < e.field && tbuf[e.curpos]) pass_right(e);
        break;
      case KRO_CTRL_LEFT:
        if (full(e)) curfwd();
        while (e.curpos > 0 && static_cast<unsigned char>(tbuf[e.curpos - 1]) <= ' ') {
          --e.curpos;
          curback();
        }
        while (e.curpos > 0 && static_cast<unsigned char>(tbuf[e.curpos - 1]) > ' ') {
          --e.curpos;
          curback();
        }
        break;
      case KRO_CTRL_RIGHT:
        if (e.curpos < e.field && tbuf[e.curpos] && tbuf[e.curpos + 1]) {
          int passed;
          do {
            passed = static_cast<unsigned char>(tbuf[e.curpos]);
            pass_right(e);
          } while (passed > ' ' && tbuf[e.curpos] && e.curpos < e.field);
        }
        break;
      case KRO_RIGHT:
      case 0:
        break;
      case KRO_DEL:
        if (fmt == 1) break;
        if (full(e)) {
          curfwd();
          step_back(e);
        }
        if (e.curpos >= e.field || !tbuf[e.curpos]) {
          refuse(e);
          break;
        }
        std::memmove(tbuf + e.curpos, tbuf + e.curpos + 1, static_cast<size_t>(e.len - e.curpos));
        e.chng = 1;
        redraw_plain(e, e.len - 1);
        --e.len;
        break;
      case KRO_INS:
        if (fmt == 1) break;
        if (e.len >= e.field) {
          refuse(e);
          break;
        }
        std::memmove(tbuf + e.curpos + 1, tbuf + e.curpos, static_cast<size_t>(e.len - e.curpos) + 1);
        tbuf[e.curpos] = ' ';
        e.chng = 1;
        ++e.len;
        redraw_plain(e, e.len - 1);
        break;
      default: {
        if (spec && key == spec) {
          if (may_end(e, buff)) return key;
          break;
        }
        int c = key;
        if (!accept_char(e, c)) {
          if (e.end_flag) {  // the field stays full, its last cell as it was
            e.end_flag = 0;
            ++e.curpos;
          }
          refuse(e);
          break;
        }
        if (upr && c >= 'a' && c <= 'z') c -= 'a' - 'A';
        show(e, e.curpos, c, fmt == 1);
        if (e.end_flag) {
          tbuf[e.curpos++] = static_cast<char>(c);
          e.end_flag = 0;
        } else {
          if (!tbuf[e.curpos]) ++e.len;
          tbuf[e.curpos++] = static_cast<char>(c);
          if (!full(e)) curfwd();
        }
        if (!e.con_flag) e.chng = 1;
        if (autr && e.len == e.field && e.curpos >= e.field && may_end(e, buff)) return c;
        break;
      }
    }
  }
}

int chekint(const char* text) {
  for (int i = 1; text[i - 1] && text[i]; ++i)
    if (text[i] == ' ' && text[i - 1] != ' ') return 1;
  return 0;
}
