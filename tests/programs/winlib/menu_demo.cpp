// Demonstration of the menus and the answer dialog: a main menu (with a status message for each
// item on the last row) opens a scrolling menu of 19 items or one of the three dialogs, and every
// result is added to the results box (and written to standard output without a terminal). Keys
// come from the terminal or the key script; the mouse works where the terminal reports one.
// "End" ends it; Esc or the right button in the main menu only logs -1.
#include <cstdio>

#include "pc/terminal.h"
#include "winlib/winlib.h"

namespace {

constexpr int LOG_TOP = 18, LOG_BOTTOM = 22, LOG_LEFT = 0, LOG_RIGHT = 79;

const char* const MAIN[] = {" Scrolling menu", " Question (YES/NO)", " OK or CANCEL", " Three buttons", " End"};
const KRO_MSG HELP[] = {
    {" 19 items in 8 rows: arrows, PgUp, PgDn, Home, End, a first letter, the mouse ", 0, 3, 24, 0},
    {" dlg_answ type 0: y or n, Tab, the arrows, Enter, the mouse ", 0, 3, 24, 0},
    {" dlg_answ type 1: o or c ", 0, 3, 24, 0},
    {" dlg_answ type 2: y, n or c ", 0, 3, 24, 0},
    {nullptr, 0, 0, 0, 0},
};
const char* const LIST[] = {" Alpha", " Bravo", " Charlie", " Delta",    " Echo",  " Foxtrot", " Golf",
                            " Hotel", " India", " Juliett", " Kilo",     " Lima",  " Mike",    " November",
                            " Oscar", " Papa",  " Quebec",  " Romeo",    " Sierra"};
const char* const QUESTION[] = {"A question for YES or NO.", "", "Are you ready to continue?"};
const char* const OK_CANCEL[] = {"OK goes on,", "CANCEL goes back.", ""};
const char* const THREE[] = {"1457664 bytes free on C", "Source => A  Target => C", "",
                             "Are you ready to continue?"};

// A letter in every cell, the colours changing by row, so that a cell not put back would show.
void draw_background() {
  char line[81] = {};
  for (int row = 0; row <= kro_rows; ++row) {
    for (int col = 0; col < 80; ++col) line[col] = static_cast<char>('a' + (row + col) % 26);
    dispmsg(row, 0, 8 + row % 8, row % 4, line);
  }
  dispmsg(0, 30, 14, 1, " menu demo: End ends it ");
  scroll(0, 15, 0, LOG_TOP, LOG_LEFT, LOG_BOTTOM, LOG_RIGHT, 0);
  dispmsg(LOG_TOP - 1, LOG_LEFT, 15, 0, " results ");
}

// Adds a line at the bottom of the results box, the others moving up.
void log_result(const char* what, int result) {
  char line[80];
  std::snprintf(line, sizeof line, "%s %d", what, result);
  scroll(1, 15, 0, LOG_TOP, LOG_LEFT, LOG_BOTTOM, LOG_RIGHT, 0);
  dispmsg(LOG_BOTTOM, LOG_LEFT, 15, 0, line);
  if (!pc::terminal_present()) std::printf("%s\n", line);
}

// The pointer is shown while a menu or dialog runs, so that between them the screen is the
// screen alone.
void pointer(bool shown) {
  if (kromouse != 1) return;
  if (shown) m_curon();
  else m_curoff();
}

// Runs what the main menu's item `choice` opens.
void run(int choice) {
  pointer(true);
  if (choice == 0) {
    int result = scrlmenu(2, 36, LIST, 19, 8, 0, 7, -1, " 19 items ", 1, nullptr);
    pointer(false);
    log_result("scrlmenu", result);
    return;
  }
  const char* const* lines = choice == 1 ? QUESTION : choice == 2 ? OK_CANCEL : THREE;
  int result = dlg_answ(choice - 1, 6, 40, -2, 15, 1, 1, 15, lines, choice == 3 ? 4 : 3);
  pointer(false);
  const char* what[] = {"dlg_answ 0:", "dlg_answ 1:", "dlg_answ 2:"};
  log_result(what[choice - 1], result);
}

}  // namespace

int main() {
  pc::terminal_start(pc::ScreenMode::fullscreen);
  m_instal();
  win_init();
  draw_background();
  curoff();
  set_shadow(1, 8, 0, 0);
  for (int choice = 0; choice != 4;) {
    pointer(true);
    choice = smenu(3, 4, MAIN, 5, 15, 1, -2, " Menu demo ", 0, HELP);
    pointer(false);
    log_result("smenu", choice);
    if (choice >= 0 && choice <= 3) run(choice);
  }
  return 0;
}
