// What smenu and scrlmenu share: the box layout, the hot keys, the highlight band, the status
// message row, and opening and ending a menu.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "winlib/winlib_internal.h"

namespace {

// The first character that is not a blank (a blank for an item of blanks, 0 for an empty one),
// lower case taken as upper case.
int hot_key(const char* item) {
  const char* p = item;
  while (*p == ' ') ++p;
  // The cast keeps character codes above 127 positive.
  int key = *p ? static_cast<unsigned char>(*p) : *item ? ' ' : 0;
  // Every code above 90 drops by 32, so 'a' (97) becomes 65; kro_menu_hot has to shift the typed
  // key the same way or the two would not match.
  return key > 90 ? key - 32 : key;
}

// Leaves the shadow alone: clr_shadow2 frees it on closing, and the failure path of kro_menu_open
// frees it separately.
void release(kro_menu* m) {
  std::free(m->hot);
  std::free(m->save);
  m->hot = nullptr;
  m->save = nullptr;
}

}  // namespace

bool kro_menu_open(kro_menu* m, int row, int col, const char* const items[], int count, int rows,
                   int forg, int back, int bord, const char* title, int title_bottom,
                   const KRO_MSG* messages) {
  *m = kro_menu{};
  int title_length = static_cast<int>(std::strlen(title));
  int length = title_length;
  for (int i = 0; i < count; ++i) length = std::max(length, static_cast<int>(std::strlen(items[i])));

  int width = length, height = rows, title_row = row;
  m->first_row = row;
  m->col = col;
  if (bord) {
    width = length + 2;
    height = rows + 2;
    m->first_row = row + 1;
    m->col = col + 1;
    title_row = title_bottom ? row + rows + 1 : row;
  } else if (title_length) {
    height = rows + 1;
    if (title_bottom) title_row = row + rows;
    else m->first_row = row + 1;
  }
  m->top = row;
  m->left = col;
  m->bottom = row + height - 1;
  m->right = col + width - 1;
  m->rows = rows;
  m->band_right = col + length - (bord ? 0 : 1);
  m->forg = forg;
  m->back = back;
  m->items = items;
  m->count = count;
  m->messages = messages;
  m->message_row = -1;

  m->hot = static_cast<int*>(std::calloc(static_cast<size_t>(count), sizeof(int)));
  m->save = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(width) * height * 2));
  m->shadow = static_cast<ZET_Shadow_ptr>(std::calloc(1, sizeof(ZET_Shadow)));
  if (!m->hot || !m->save || !m->shadow) {
    release(m);
    std::free(m->shadow);
    return false;
  }
  m->hot_on = true;
  for (int i = 0; i < count; ++i) {
    m->hot[i] = hot_key(items[i]);
    for (int j = 0; j < i; ++j) m->hot_on = m->hot_on && m->hot[j] != m->hot[i];
  }

  curget(&m->cursor_row, &m->cursor_col);
  curtype(1, 0, 0);
  if (kromouse == 1) m_curoff();
  savwindo(m->top, m->left, m->bottom, m->right, m->save);
  scroll(0, forg, back, m->top, m->left, m->bottom, m->right, 0);
  if (bord) chborder(m->top, m->left, m->bottom, m->right, forg, back, bord);
  zet_light_init();
  if (zet_light[0]) gen_shadow(m->top, m->left, height, width, m->shadow);
  if (title_length) dispmsg(title_row, col + (width - title_length) / 2, forg, back, title);
  for (int i = 0; i < rows; ++i) dispmsg(m->first_row + i, m->col, forg, back, items[i]);
  kro_menu_band(m, m->first_row, true);
  if (kromouse == 1) {
    if (menulevel == 0) kro_mouse_place(m->first_row, m->col);
    m_curon();
  }
  kro_menu_message_show(m, 0);
  kro_plain_menu(title, items, count);
  ++menulevel;
  return true;
}

int kro_menu_close(kro_menu* m, int result) {
  if (result >= 0 && result < m->count) kro_plain_answer(m->items[result]);
  if (kromouse == 1) m_curoff();
  kro_menu_message_restore(m);
  clr_shadow2(m->shadow);
  rstwindo(m->top, m->left, m->bottom, m->right, m->save);
  if (--menulevel == 0) curon();
  curlocat(m->cursor_row, m->cursor_col);
  release(m);
  if (kromouse == 1) m_curon();
  return result;
}

void kro_menu_band(const kro_menu* m, int row, bool highlighted) {
  if (highlighted) paint(row, m->col, row, m->band_right, m->back, m->forg);
  else paint(row, m->col, row, m->band_right, m->forg, m->back);
}

void kro_menu_move(kro_menu* m, int from_row, int to_row, int to_item, bool pointer_follows) {
  if (kromouse == 1) m_curoff();
  // Comes before the bands change: if the message row crosses the menu, its saved cells hold the
  // old highlight.
  kro_menu_message_restore(m);
  kro_menu_band(m, from_row, false);
  kro_menu_band(m, to_row, true);
  if (kromouse == 1) {
    if (pointer_follows) kro_mouse_place(to_row, m->col);
    m_curon();
  }
  kro_menu_message_show(m, to_item);
}

void kro_menu_message_show(kro_menu* m, int item) {
  if (!m->messages || !m->messages[item].message) return;
  const KRO_MSG& message = m->messages[item];
  // A row off the screen has no cells to save and put back: its message is not shown.
  if (message.row < 0 || message.row > kro_rows) return;
  // There is one save buffer, so an earlier message has to be restored before the next is shown.
  savwindo(message.row, 0, message.row, 79, m->message_save);
  m->message_row = message.row;
  dispmsg(message.row, message.col, message.forg, message.back, message.message);
}

void kro_menu_message_restore(kro_menu* m) {
  if (m->message_row < 0) return;
  rstwindo(m->message_row, 0, m->message_row, 79, m->message_save);
  m->message_row = -1;
}

int kro_menu_hot(const kro_menu* m, int key) {
  if (!m->hot_on) return -1;
  if (key > 90) key -= 32;
  for (int i = 0; i < m->count; ++i)
    if (m->hot[i] == key) return i;
  return -1;
}
