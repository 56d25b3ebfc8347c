// Demonstration of the line editor: a free text field, the drive prompt box, and fields in the
// integer mode, with a date template, with masked input and with upper-cased letters, in turn.
// Each result is shown under the fields as it comes and printed to standard output at the end;
// a last key ends the program.
#include <cstdio>
#include <string>
#include <vector>

#include "install/install.h"
#include "pc/terminal.h"

namespace {

constexpr int FIELD_COL = 40, RESULT_ROW = 15;

struct Field {
  const char* label;
  int row, maxchar, mode, upr, fmt;
  const char* fmtstr;
  const char* start;
};

const Field FIELDS[] = {
    {"Text (arrows, Home, End, Ins, Del):", 3, 36, 0, 0, 0, "", "edit me: one two three"},
    {"Number (integer mode):", 5, 6, 1, 0, 2, "XXXXXX", ""},
    {"Date (template 99/99):", 7, 5, 1, 0, 3, "99/99", ""},
    {"Password (template PPPPPP):", 9, 6, 1, 0, 1, "PPPPPP", ""},
    {"Name (letters, upper case):", 11, 10, 1, 1, 3, "AAAAAAAAAA", ""},
};

std::vector<std::string> results;

void show_result(const char* name, int key, const char* text) {
  char line[120];
  std::snprintf(line, sizeof line, "%-10s key %4d  \"%s\"", name, key, text);
  dispmsg(RESULT_ROW + static_cast<int>(results.size()), 2, 14, 1, line);
  results.push_back(line);
}

void draw_screen() {
  scroll(0, 7, 1, 0, 0, kro_rows, kro_cols, 0);
  dispmsg(0, 2, 15, 1, "line editor demo: Enter ends a field; the drive prompt follows the first one");
  for (const Field& f : FIELDS) {
    dispmsg(f.row, 2, 7, 1, f.label);
    paint(f.row, FIELD_COL, f.row, FIELD_COL + f.maxchar - 1, 0, 3);
  }
  dispmsg(RESULT_ROW - 1, 2, 15, 1, "results:");
}

void edit_field(const Field& f, const char* name) {
  char buff[81];
  std::snprintf(buff, sizeof buff, "%s", f.start);
  curlocat(f.row, FIELD_COL);
  int key = lwsline(f.maxchar, buff, static_cast<char>(f.mode), 1, 0, f.upr, 0, f.fmt, f.fmtstr);
  show_result(name, key, buff);
}

void drive_prompt() {
  static const char* const prompt[] = {"Please enter the source drive:"};
  char drive[6] = "a:";
  int result = lws_getln(10, 10, prompt, 1, 15, 1, 2, 1, 2, 8, drive, 0, 1, "X");
  show_result("drive", result, drive);
}

}  // namespace

int main() {
  pc::terminal_start(pc::ScreenMode::fullscreen);
  win_init();
  curon();
  draw_screen();
  edit_field(FIELDS[0], "text");
  drive_prompt();
  edit_field(FIELDS[1], "number");
  edit_field(FIELDS[2], "date");
  edit_field(FIELDS[3], "password");
  edit_field(FIELDS[4], "name");
  dispmsg(RESULT_ROW + static_cast<int>(results.size()) + 1, 2, 15, 1, "press a key to end");
  get_chr(0);
  pc::terminal_stop();
  for (const std::string& line : results) std::printf("%s\n", line.c_str());
  return 0;
}
