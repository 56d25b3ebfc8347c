// The texts of windows, menus and the answer dialog as plain lines, for a run that no terminal
// shows (a key script in a pipe): on the PC's popup lines, which write them to standard error
// once each.
#include <cstring>
#include <string>

#include "pc/popup_lines.h"
#include "winlib/winlib_internal.h"

namespace {

// A window's handle for the popup lines: its place in the window stack, 1 for the lowest.
int stack_place(WIN_PTR w) {
  int place = 1;
  for (WIN_PTR p = w->lnk_prev; p; p = p->lnk_prev) ++place;
  return place;
}

// The text without the blanks around it.
std::string trimmed(const char* text) {
  std::string s(text);
  size_t first = s.find_first_not_of(' '), last = s.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

}  // namespace

void kro_plain_row(WIN_PTR w, int row, const char* text) {
  if (w) pc::popup_text(stack_place(w), row, text);
}

void kro_plain_menu(const char* title, const char* const items[], int count) {
  if (title && *title) pc::popup_line(trimmed(title).c_str());
  for (int i = 0; i < count; ++i) pc::popup_line(("  " + trimmed(items[i])).c_str());
}

void kro_plain_lines(const char* const lines[], int count) {
  for (int i = 0; i < count; ++i)
    if (lines[i]) pc::popup_line(trimmed(lines[i]).c_str());
}

void kro_plain_answer(const char* answer) { pc::popup_line(("> " + trimmed(answer)).c_str()); }
