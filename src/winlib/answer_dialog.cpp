// dlg_answ: a box of text lines with YES/NO, OK/CANCEL or YES/NO/CANCEL push buttons, opened
// with a growing and closed with a shrinking animation.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "winlib/winlib_internal.h"

namespace {

// Width inside the frame, where a longer text line is cut off: the box is 31 columns wide with a
// border and 29 without.
constexpr int TEXT_WIDTH = 29;
constexpr unsigned STEP_MS = 10;

// Columns are absolute screen columns, with left and right both inside the button; pointer_col is
// where the mouse pointer goes when a key moves the focus here.
struct button {
  const char* label;
  int left, right, label_col, pointer_col;
  int letter;  // the upper-case letter that chooses it
};

// The edges are inclusive. The button rows are not stored: they are worked out from the bottom
// edge, bottom - 4 to bottom - 2.
struct dialog {
  int top, left, bottom, right;
  int forg, back, bforg, bback, bord;
  button buttons[3];
  int count;  // buttons of the type
};

// The buttons of a dialog type; none for an unknown type.
void place_buttons(dialog* d, int type) {
  // First and last columns inside the frame. With left 10 and a border, right is 40, c is 11 and x
  // is 39, so the NO of type 0 spans columns 32 to 37.
  int c = d->left + (d->bord ? 1 : 0), x = d->right - (d->bord ? 1 : 0);
  d->count = 0;
  if (type == 0) {
    d->buttons[0] = {"YES", c + 2, c + 8, c + 4, c + 5, 'Y'};
    d->buttons[1] = {"NO", x - 7, x - 2, x - 5, x - 5, 'N'};
    d->count = 2;
  } else if (type == 1) {
    d->buttons[0] = {"OK", c + 2, c + 7, c + 4, c + 5, 'O'};
    d->buttons[1] = {"CANCEL", x - 11, x - 2, x - 9, x - 6, 'C'};
    d->count = 2;
  } else if (type == 2) {
    d->buttons[0] = {"YES", c + 1, c + 7, c + 3, c + 4, 'Y'};
    d->buttons[1] = {"NO", c + 10, c + 15, c + 12, c + 12, 'N'};
    d->buttons[2] = {"CANCEL", c + 18, c + 27, c + 20, c + 23, 'C'};
    d->count = 3;
  }
}

// The focused button is framed with a double line in exchanged colours, the others with a single one.
void frame_button(const dialog* d, int i, bool focused) {
  // An unknown type has no buttons, yet the key loop still moves its focus between 0 and 1, so an
  // index past the count is ignored.
  if (i >= d->count) return;
  const button& b = d->buttons[i];
  if (focused) wborder(d->bottom - 4, b.left, d->bottom - 2, b.right, d->bback, d->bforg, 1);
  else wborder(d->bottom - 4, b.left, d->bottom - 2, b.right, d->bforg, d->bback, 0);
}

void pointer_to_button(const dialog* d, int i) {
  if (i < d->count) kro_mouse_place(d->bottom - 3, d->buttons[i].pointer_col);
}

// Moves the focus from button `from` to button `to`.
void refocus(const dialog* d, int from, int to, bool pointer_follows) {
  // The pointer is off while the frames are redrawn under it, and is moved before it is shown
  // again.
  if (kromouse == 1) m_curoff();
  frame_button(d, from, false);
  frame_button(d, to, true);
  if (kromouse == 1) {
    if (pointer_follows) pointer_to_button(d, to);
    m_curon();
  }
}

// The button a letter key names, or -1.
int lettered(const dialog* d, int key) {
  if (key >= 'a' && key <= 'z') key -= 32;
  for (int i = 0; i < d->count; ++i)
    if (d->buttons[i].letter == key) return i;
  return -1;
}

// Takes the letters of all dialog types, not just of the open one; choose() sorts out which of
// them names a button here.
bool is_button_letter(int key) {
  for (int letter : {'Y', 'y', 'N', 'n', 'O', 'o', 'C', 'c'})
    if (key == letter) return true;
  return false;
}

void grow(const dialog* d, int step) {
  // Starts from one cell near the middle. A bordered box at column 10 with three lines from row 5
  // covers columns 10 to 40 and rows 5 to 14, and starts at column 24, row 8.
  int left = d->left + (d->right - d->left + 1) / 2 - 1, right = left;
  int height = d->bottom - d->top + 1;
  int top = d->top + height / 2 - (height % 2 ? 1 : 2), bottom = top;
  // Ends as soon as the full size is reached, without showing it; draw() frames that. The step
  // must be at least 1 or the loop would not end.
  while (left > d->left || right < d->right || top > d->top || bottom < d->bottom) {
    chborder(top, left, bottom, right, d->forg, d->back, d->bord);
    kro_pace_step(STEP_MS);
    scroll(0, d->forg, d->back, top, left, bottom, right, 0);
    left = std::max(d->left, left - step);
    right = std::min(d->right, right + step);
    top = std::max(d->top, top - step);
    bottom = std::min(d->bottom, bottom + step);
  }
}

// Each step frames a smaller rectangle over the screen as it was, which is then put back.
void shrink(const dialog* d, int step, const uint8_t* save) {
  int left = d->left, right = d->right, top = d->top, bottom = d->bottom;
  while (left + step < right || top + step < bottom) {
    scroll(0, d->forg, d->back, top, left, bottom, right, 0);
    chborder(top, left, bottom, right, d->forg, d->back, d->bord);
    kro_pace_step(STEP_MS);
    // The room is tested again after one side has moved, so that the edges cannot cross. With left
    // 0, right 30 and step 4 the pairs are 0-30, 4-26, 8-22, 12-18 and 12-14.
    if (left + step < right) right -= step;
    if (left + step < right) left += step;
    if (top + step < bottom) bottom -= step;
    if (top + step < bottom) top += step;
    rstwindo(d->top, d->left, d->bottom, d->right, save);
  }
  // Needed when the step is so large that the loop never runs: the box would otherwise stay on the
  // screen.
  rstwindo(d->top, d->left, d->bottom, d->right, save);
}

// The box after its growing animation: frame, shadow, text lines and buttons, button 0 focused.
void draw(const dialog* d, const char* const lines[], int count, int step, ZET_Shadow_ptr shadow) {
  int b = d->bord ? 1 : 0;
  grow(d, step);
  chborder(d->top, d->left, d->bottom, d->right, d->forg, d->back, d->bord);
  scroll(0, d->forg, d->back, d->top + 1, d->left + 1, d->bottom - 1, d->right - 1, 0);
  zet_light_init();
  if (zet_light[0]) gen_shadow(d->top, d->left, d->bottom - d->top + 1, d->right - d->left + 1, shadow);
  for (int i = 0; i < count; ++i) {
    // A null line leaves its row blank but still counts in the height.
    if (!lines[i]) continue;
    curlocat(d->top + b + i, d->left + b);
    colrprtn(lines[i], d->forg, d->back, TEXT_WIDTH);
  }
  kro_plain_lines(lines, count);
  std::string labels;
  for (int i = 0; i < d->count; ++i) labels += std::string("  ") + d->buttons[i].label;
  const char* const button_line[1] = {labels.c_str()};
  if (d->count) kro_plain_lines(button_line, 1);
  for (int i = 0; i < d->count; ++i) {
    const button& button = d->buttons[i];
    // Fills the whole button area, so the label and the frame have to follow it.
    paint(d->bottom - 4, button.left, d->bottom - 2, button.right, d->bforg, d->bback);
    curlocat(d->bottom - 3, button.label_col);
    colrprts(button.label, d->bforg, d->bback);
    frame_button(d, i, i == 0);
  }
  if (kromouse == 1) {
    pointer_to_button(d, 0);
    m_curon();
  }
}

// The key loop and the mouse poll: the index of the chosen button.
int choose(const dialog* d, int type) {
  // Index at which the focus wraps; an unknown type is handled as if it had two buttons.
  int focus = 0, last = type == 2 ? 2 : 1;
  kro_mouse mouse{};
  for (;;) {
    int key = 0;
    if (kro_key_code(&key)) {
      int next = focus;
      if (key == KRO_RIGHT || key == KRO_TAB) {
        next = focus == last ? 0 : focus + 1;
      } else if (key == KRO_LEFT || key == KRO_SHIFT_TAB) {
        next = focus == 0 ? last : focus - 1;
      } else if (key == KRO_ENTER) {
        return focus;
      } else if (is_button_letter(key)) {
        int named = lettered(d, key);
        if (named >= 0) return named;
        // A letter that belongs to another dialog type, such as C in a YES/NO box, moves the focus
        // on like TAB instead of beeping.
        next = focus == last ? 0 : focus + 1;
      } else {
        beep();
      }
      if (next != focus) {
        // The pointer goes along, since one left on the old button would draw the focus back in
        // the mouse poll below.
        refocus(d, focus, next, true);
        focus = next;
      }
    }
    if (kromouse != 1) continue;
    int pointer_row = 0, pointer_col = 0, left = 0, right = 0;
    kro_mouse_cell(&mouse, &pointer_row, &pointer_col, &left, &right);
    if (pointer_row < d->bottom - 4 || pointer_row > d->bottom - 2) continue;
    for (int i = 0; i < d->count; ++i) {
      if (pointer_col < d->buttons[i].left || pointer_col > d->buttons[i].right) continue;
      if (i != focus) {
        // The pointer is on the button already and stays where the user put it.
        refocus(d, focus, i, false);
        focus = i;
      }
      if (left) return focus;
    }
  }
}

}  // namespace

// Returns the index of the chosen button, counted from 0 at the left, or -1 when the screen under
// the box cannot be saved.
int dlg_answ(int type, int row, int col, int bord, int forg, int back, int bforg, int bback,
             const char* const lines[], int count) {
  count = std::max(count, 0);
  // Seven rows beyond the text: with a border and three lines, one frame row, three of text, a
  // blank, three of buttons, a blank and the other frame row.
  int width = bord ? TEXT_WIDTH + 2 : TEXT_WIDTH, height = count + 7;
  dialog d{row, col, row + height - 1, col + width - 1, forg, back, bforg, bback, bord, {}, 0};
  place_buttons(&d, type);
  int step = std::max(dlg_mult, 1);

  // Allocated before the cursor and the pointer are hidden, so that a refusal changes nothing.
  auto* save = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(width) * height * 2));
  if (!save) return -1;
  auto shadow = static_cast<ZET_Shadow_ptr>(std::calloc(1, sizeof(ZET_Shadow)));
  int cursor_row = 0, cursor_col = 0;
  curget(&cursor_row, &cursor_col);
  curtype(1, 0, 0);
  // The pointer must be off before the screen is saved, or its image could be saved and put back
  // with it.
  if (kromouse == 1) m_curoff();
  savwindo(d.top, d.left, d.bottom, d.right, save);
  draw(&d, lines, count, step, shadow);
  int focus = choose(&d, type);
  // For an unknown type the focus names no button, so there is no label to report.
  if (focus < d.count) kro_plain_answer(d.buttons[focus].label);

  if (kromouse == 1) m_curoff();
  // The saved rectangle covers the box alone, so the shadow needs its own removal.
  clr_shadow2(shadow);
  shrink(&d, step, save);
  if (kromouse == 1) m_curon();
  curon();
  curlocat(cursor_row, cursor_col);
  std::free(save);
  return focus;
}
