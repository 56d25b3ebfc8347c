// The installer's questions: the answer dialog at row 10, column 10 with the mouse pointer shown
// while it waits.
#include "install/install.h"

void show_pointer() {
  while (zet_mouse_icf < 0) m_curon();
}

int ask_answer(int type, const char* const lines[], int count) {
  show_pointer();
  curoff();
  clearkb();
  int answer = dlg_answ(type, 10, 10, -2, 15, 1, 1, 15, lines, count);
  m_curoff();
  curoff();
  return answer;
}
