// Helpers shared only inside the text-window library; programs use winlib.h.
#pragma once
#include <cstdint>
#include <string>

#include "winlib/winlib.h"

// The segment that gdosint reports as the program's data segment.
constexpr int DATA_SEGMENT = 0x1000;

// A register record with every word zero, AH set (and AL), ready for gdosint.
intregs regs_ah(int ah, int al = 0);

// The segment of video memory the equipment word names: B000h for 80x25 monochrome, else B800h.
unsigned video_segment();
// The active display page from the BIOS data area.
int active_page();

// One round of a block move to or from video memory, as the adapter tests decide it: every
// remaining cell at once, or a burst in the vertical retrace followed by cells byte by byte.
struct MoveRound {
  int whole;     // cells copied at once (no retrace wait)
  int burst;     // cells copied as words in one vertical retrace
  int bytewise;  // cells copied byte by byte, each byte in a horizontal retrace
};
MoveRound move_round(int remaining);

// 1 when a search for `pattern` with the attribute mask finds an entry, else 0; the search is
// not left open.
int find_any(const char* pattern, int mask);

// A path in the directory of `path` that names nothing yet, for a file that is written in full
// and then renamed into place (replfil); empty when none is free.
std::string temporary_beside(const char* path);

// 1 when the window has a frame: its text area lies one cell inside the outer rectangle.
inline int frame_of(const WINDOW* w) { return w->bord != 0 ? 1 : 0; }

// ---- Mouse cells (menus and the answer dialog) ----

// The buttons a menu or dialog has seen up since it opened: a button counts as pressed only
// after that, so that the click that ended one call does not also end the next one.
struct kro_mouse {
  bool left_up, right_up;
};

// The cell under the pointer (from the driver's 640x200 virtual screen) and the buttons pressed.
inline void kro_mouse_cell(kro_mouse* seen, int* row, int* col, int* left, int* right) {
  int x = 0, y = 0;
  m_posbut(&x, &y, left, right);
  *row = y / (200 / kro_rows);
  *col = x / (640 / kro_cols);
  seen->left_up = seen->left_up || !*left;
  seen->right_up = seen->right_up || !*right;
  *left = *left && seen->left_up;
  *right = *right && seen->right_up;
}

// Puts the pointer on a cell.
inline void kro_mouse_place(int row, int col) { m_setcur(640 / kro_cols * col, 200 / kro_rows * row); }

// ---- Menus (menu_common.cpp) ----

// One open menu of smenu or scrlmenu: its box, its item rows and its working data.
struct kro_menu {
  int top, left, bottom, right;  // the box
  int first_row, rows;           // the first item row and the number of item rows
  int col, band_right;           // item column and the highlight band's last column
  int forg, back;
  const char* const* items;
  int count;
  const KRO_MSG* messages;
  int* hot;          // hot key per item
  bool hot_on;       // false when two items share a hot key
  uint8_t* save;     // the screen under the box
  ZET_Shadow_ptr shadow;
  uint8_t message_save[80 * 2];  // the screen row under the shown message
  int message_row;               // that row, -1 while no message is shown
  int cursor_row, cursor_col;
  kro_mouse mouse;
};

// Opens a menu of `rows` item rows showing items 0 to rows - 1 with item 0 highlighted; false when
// memory runs out (nothing drawn).
bool kro_menu_open(kro_menu* m, int row, int col, const char* const items[], int count, int rows,
                   int forg, int back, int bord, const char* title, int title_bottom,
                   const KRO_MSG* messages);
// Ends the menu and returns `result`: the box, the message row, the cursor and the pointer as
// they were.
int kro_menu_close(kro_menu* m, int result);
// Moves the highlight from one item row to another, with the items' messages; the pointer goes
// along when `pointer_follows`.
void kro_menu_move(kro_menu* m, int from_row, int to_row, int to_item, bool pointer_follows);
// Paints an item row's band highlighted or plain.
void kro_menu_band(const kro_menu* m, int row, bool highlighted);
void kro_menu_message_show(kro_menu* m, int item);
void kro_menu_message_restore(kro_menu* m);
// The item whose hot key is `key`, or -1 (also when hot keys are off).
int kro_menu_hot(const kro_menu* m, int key);

// ---- Plain lines (plain_text.cpp) ----
// Where no terminal shows the screen, what the windows, menus and the dialog show goes to
// standard error as lines, once each.

// A row of a window's text (a row rewritten before the next key wait was a step, and is dropped).
void kro_plain_row(WIN_PTR w, int row, const char* text);
// A menu as it opens: its title, then each item indented by two blanks.
void kro_plain_menu(const char* title, const char* const items[], int count);
// The text lines of the answer dialog, or any lines that stand at once.
void kro_plain_lines(const char* const lines[], int count);

// ---- Keys (menus and the answer dialog) ----

// The next key as a key code (extended keys negative) in `code`; false when none is waiting.
inline bool kro_key_code(int* code) {
  int key = 0;
  int kind = inkey(&key);
  if (kind < 0) return false;
  *code = kind == 1 ? -key : key;
  return true;
}

// ---- Animations (animation_pace.cpp) ----

// Lets one step of an animation reach the terminal and stay there `ms` milliseconds; without a
// terminal there is nothing to watch and no pause. A program may replace it (a weak definition).
void kro_pace_step(unsigned ms);
