// The installer's entry: the version text, the title screen with its twinkles, the main menu and
// its dispatch, and emptying the keyboard buffer.
#include <cstring>
#include <initializer_list>

#include "install/install.h"

namespace {

const char PATTERN[] = "Quivar";
// 293 words of six letters cover 1758 cells: 21 rows of 80 and 78 columns of row 22, whose last
// two cells take the separate "Qu".
constexpr int PATTERN_COUNT = 293;
constexpr int TWINKLES = 7;

}  // namespace

// Only these exact spellings match, so "/Ver" starts the installer.
bool version_option(const char* arg) {
  for (const char* v : {"/V", "/VER", "/v", "/ver"})
    if (std::strcmp(arg, v) == 0) return true;
  return false;
}

int install_entry(int argc, char* argv[]) {
  // Answered before the mouse, windows or title screen are set up; only the first argument counts.
  if (argc > 1 && version_option(argv[1])) {
    static const char text[] = "\n\n\n     INSTALL version 1.00\n\n\n";
    unsigned done = 0;
    con_clear();
    writefil(1, sizeof text - 1, text, &done);
    return 0;
  }
  m_instal();
  win_init();
  // Must precede wallpaper(), whose twinkles draw their places from con_random().
  con_randomize();
  wallpaper();
  curoff();
  mainmenu();
  m_curoff();
  curon();
  con_color(7);
  con_background(0);
  con_clear();
  return 0;
}

int wallpaper() {
  con_direct_video = 1;
  con_color(9);
  con_background(1);
  con_gotoxy(79, 22);
  con_puts("Qu");
  con_gotoxy(1, 1);
  for (int i = 0; i < PATTERN_COUNT; ++i) con_puts(PATTERN);
  WIN_PTR esc_line = win_quik(22, 0, 1, 78, 14, 9);
  win_curset(0, 1);
  win_prtf(esc_line, 1, "                        Press ESCAPE to exit function                        ");
  con_direct_video = 0;
  con_color(9);
  con_background(1);
  for (int i = 0; i < TWINKLES; ++i) twinkle();
  con_delay(250);
  return 0;
}

// Scales r to a word index from 0 to 293, then to a zero-based cell. For r = 1449 the word is 13
// and the cell 78; column offset 78 is pulled back to 72, giving column 73, row 1.
void twinkle_spot(int r, int* col, int* row) {
  long word = static_cast<long>(r) * 294 / 32768;
  int n = static_cast<int>(6 * word);
  int c = n % 80;
  // A word that would run past the right edge: the word before it on the same row.
  if (c > 72) c -= 6;
  *col = c + 1;
  *row = (n - c) / 80 + 1;
}

// Each call blocks for 400 ms and leaves its word in colour 14, not the wallpaper's 9.
int twinkle() {
  curoff();
  con_color(15);
  int col = 0, row = 0;
  twinkle_spot(con_random(), &col, &row);
  con_gotoxy(col, row);
  con_puts(PATTERN);
  con_delay(200);
  con_color(14);
  con_gotoxy(col, row);
  con_puts(PATTERN);
  con_delay(200);
  return 0;
}

// Results of the chosen routines are ignored, so a cancelled or failed one returns to the menu;
// only Exit or -1 leaves the loop.
int mainmenu() {
  static const char* const items[4] = {" First Time Installation", " Add a Map Database ", " Run QUIVAR ",
                                       " Exit to DOS"};
  static const KRO_MSG help[4] = {};
  set_shadow(1, 1, 0, 0);
  clearkb();
  for (;;) {
    curon();
    show_pointer();
    int selection = smenu(9, 26, items, 4, 9, 15, -2, "", 0, help);
    switch (selection) {
      case 0: first_time(); break;
      case 1:
        m_curoff();
        add_database();
        m_curon();
        break;
      case 2: Exec_Quivar(); break;
      case -1: break;
      case 3: return 0;
      // Any other result redraws the menu without emptying the keyboard buffer.
      default: continue;
    }
    clearkb();
    if (selection == -1) return 0;
  }
}
