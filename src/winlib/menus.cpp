// smenu: a pop-up menu with every item visible, chosen by the arrows, a hot key or the mouse.
#include "winlib/winlib_internal.h"

// Returns the index of the chosen item, or -1 for Esc, the right button, a count below 1 or a menu
// that could not be opened.
int smenu(int row, int col, const char* const items[], int count, int forg, int back, int bord,
          const char* title, int title_bottom, const KRO_MSG* messages) {
  kro_menu m;
  if (count < 1 ||
      !kro_menu_open(&m, row, col, items, count, count, forg, back, bord, title, title_bottom, messages))
    return -1;
  int current = 0;
  for (;;) {
    int key = 0;
    if (kro_key_code(&key)) {
      if (key == 0) continue;
      int next = current;
      if (key == KRO_UP) {
        next = current == 0 ? count - 1 : current - 1;
      } else if (key == KRO_DOWN || key == ' ') {
        next = current == count - 1 ? 0 : current + 1;
      } else if (key == KRO_ESC) {
        return kro_menu_close(&m, -1);
      } else if (key == KRO_ENTER) {
        return kro_menu_close(&m, current);
      } else {
        // A hot key chooses at once, without moving the highlight first.
        int hot = kro_menu_hot(&m, key);
        if (hot >= 0) return kro_menu_close(&m, hot);
        beep();
      }
      if (next != current) {
        // The pointer moves along, otherwise the mouse check below would pull the highlight back
        // to the row where the pointer was left.
        kro_menu_move(&m, m.first_row + current, m.first_row + next, next, true);
        current = next;
      }
    }
    if (kromouse != 1) continue;
    int pointer_row = 0, pointer_col = 0, left = 0, right = 0;
    kro_mouse_cell(&m.mouse, &pointer_row, &pointer_col, &left, &right);
    if (right) return kro_menu_close(&m, -1);
    int under = pointer_row - m.first_row;
    // Outside the item cells the highlight stays where the keys put it.
    if (under < 0 || under >= count || pointer_col < m.col || pointer_col > m.band_right) continue;
    // Returns the item under the pointer, even if it is not highlighted yet.
    if (left) return kro_menu_close(&m, under);
    if (under != current) {
      kro_menu_move(&m, m.first_row + current, pointer_row, under, false);
      current = under;
    }
  }
}
