// scrlmenu: a pop-up menu that shows a fixed number of rows of a longer list and scrolls through it.
#include "winlib/winlib_internal.h"

namespace {

// Where the list stands: the highlighted item, its row in the box (0 for the first visible
// row) and the item on the first visible row.
struct place {
  int index, offset, top;
};

int last_row(const kro_menu* m) { return m->first_row + m->rows - 1; }

void show_pointer(const kro_menu* m, int row, bool pointer_follows) {
  if (kromouse != 1) return;
  if (pointer_follows) kro_mouse_place(row, m->col);
  m_curon();
}

// Moves the highlight to another visible row.
void move_to(kro_menu* m, place* p, int offset, bool pointer_follows) {
  kro_menu_move(m, m->first_row + p->offset, m->first_row + offset, p->top + offset, pointer_follows);
  p->offset = offset;
  p->index = p->top + offset;
}

// Shows the page that begins with item `top`, highlighted on row `offset`.
void show_page(kro_menu* m, place* p, int top, int offset) {
  if (kromouse == 1) m_curoff();
  kro_menu_message_restore(m);
  scroll(0, m->forg, m->back, m->first_row, m->col, last_row(m), m->band_right, 0);
  for (int i = 0; i < m->rows; ++i) dispmsg(m->first_row + i, m->col, m->forg, m->back, m->items[top + i]);
  *p = {top + offset, offset, top};
  kro_menu_band(m, m->first_row + offset, true);
  show_pointer(m, m->first_row + offset, true);
  kro_menu_message_show(m, p->index);
}

// Scrolls the list by one item with the BIOS scroll, back (-1) from the first visible row or
// forward (1) from the last, and writes the item that comes into view.
void scroll_one(kro_menu* m, place* p, int direction, bool pointer_follows) {
  int row = direction < 0 ? m->first_row : last_row(m);
  if (kromouse == 1) m_curoff();
  kro_menu_message_restore(m);
  kro_menu_band(m, row, false);
  scroll(1, m->forg, m->back, m->first_row, m->col, last_row(m), m->band_right, direction < 0 ? 1 : 0);
  p->top += direction;
  p->index += direction;
  dispmsg(row, m->col, m->forg, m->back, m->items[p->index]);
  kro_menu_band(m, row, true);
  show_pointer(m, row, pointer_follows);
  kro_menu_message_show(m, p->index);
}

}  // namespace

int scrlmenu(int row, int col, const char* const items[], int count, int visible, int forg,
             int back, int bord, const char* title, int title_bottom, const KRO_MSG* messages) {
  if (visible > count) visible = count;
  kro_menu m;
  if (visible < 1 ||
      !kro_menu_open(&m, row, col, items, count, visible, forg, back, bord, title, title_bottom, messages))
    return -1;
  bool scrolls = visible < count;
  place p{0, 0, 0};
  for (;;) {
    int key = 0;
    if (kro_key_code(&key)) {
      if (key == KRO_UP) {
        if (p.offset > 0) move_to(&m, &p, p.offset - 1, true);
        else if (scrolls && p.index != 0) scroll_one(&m, &p, -1, true);
        else move_to(&m, &p, visible - 1, true);
      } else if (key == KRO_DOWN || key == ' ') {
        if (p.offset < visible - 1) move_to(&m, &p, p.offset + 1, true);
        else if (scrolls && p.index != count - 1) scroll_one(&m, &p, 1, true);
        else move_to(&m, &p, 0, true);
      } else if (key == KRO_PGUP && scrolls) {
        if (p.index >= 2 * visible) show_page(&m, &p, p.top - visible, p.offset);
        else if (p.index > 0) show_page(&m, &p, 0, 0);
      } else if (key == KRO_PGDN && scrolls) {
        if (p.index + visible <= count - visible) show_page(&m, &p, p.top + visible, p.offset);
        else if (p.index < count - 1) show_page(&m, &p, count - visible, visible - 1);
      } else if (key == KRO_HOME) {
        show_page(&m, &p, 0, 0);
      } else if (key == KRO_END) {
        show_page(&m, &p, count - visible, visible - 1);
      } else if (key == KRO_ESC) {
        return kro_menu_close(&m, -1);
      } else if (key == KRO_ENTER) {
        return kro_menu_close(&m, p.index);
      } else if (key != 0) {
        int hot = kro_menu_hot(&m, key);
        if (hot >= 0) return kro_menu_close(&m, hot);
        beep();
      }
    }
    if (kromouse != 1) continue;
    int pointer_row = 0, pointer_col = 0, left = 0, right = 0;
    kro_mouse_cell(&m.mouse, &pointer_row, &pointer_col, &left, &right);
    int offset = pointer_row - m.first_row;
    if (offset < 0 || offset >= visible || pointer_col < m.col || pointer_col > m.band_right) continue;
    if (offset != p.offset) move_to(&m, &p, offset, false);
    if (left) return kro_menu_close(&m, p.index);
    if (right && scrolls && ((offset == 0 && p.index > 0) || (offset == visible - 1 && p.index < count - 1))) {
      syspause(0, 0, 0, 5);
      scroll_one(&m, &p, offset == 0 ? -1 : 1, false);
    }
  }
}
