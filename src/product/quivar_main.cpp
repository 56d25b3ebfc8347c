// A stand-in for the mapping product: started in the product directory, it shows in a framed
// window what "config.ini" records (map database, printer, colours) and the map files in "files";
// a key ends it.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "pc/terminal.h"
#include "winlib/winlib.h"

namespace {

// The printer table's names, by the position that line 4 of config.ini records.
const char* const PRINTERS[] = {"Generic Dot Matrix ", "Dot Matrix Letter Quality", "HP LaserJet Series",
                                "HP LaserJet IIP",     "HP LaserJet III",           "HP DeskJet,Plus",
                                "HP PaintJet",         "HP ThinkJet"};
constexpr int PRINTER_COUNT = sizeof PRINTERS / sizeof PRINTERS[0];

constexpr int TEXT_COLS = 60;

std::string trimmed(const std::string& s) {
  size_t end = s.find_last_not_of(' ');
  return end == std::string::npos ? "" : s.substr(0, end + 1);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  lines.resize(4);
  return lines;
}

std::string printer_text(const std::string& line) {
  char port[5] = "";
  int number = 0;
  if (std::sscanf(line.c_str(), "%4s %d", port, &number) != 2) return "not recorded";
  if (number < 1 || number > PRINTER_COUNT) return "number " + std::to_string(number) + " is not known";
  return trimmed(PRINTERS[number - 1]) + " on " + port;
}

// The names of the files in "files", separated by blanks, or "none".
std::string map_files() {
  std::string names;
  find_rec found{};
  for (int rc = findfrst("files\\*.*", 0x27, &found); rc == 0; rc = findnxt(&found))
    names += (names.empty() ? "" : " ") + std::string(found.name);
  return names.empty() ? "none" : names;
}

void show_line(WIN_PTR w, int row, const std::string& label, const std::string& value) {
  std::string text = label + value;
  if (text.size() > TEXT_COLS - 2) text = text.substr(0, TEXT_COLS - 5) + "...";
  win_curset(row, 1);
  win_prtf(w, 0, "%s", text.c_str());
}

}  // namespace

int main() {
  pc::terminal_start(pc::ScreenMode::fullscreen);
  win_init();
  curoff();
  con_color(7);
  con_background(1);
  con_clear();

  std::string text;
  bool have_config = txtread("config.ini", text) == 0;
  std::vector<std::string> line = lines_of(text);
  std::string map = trimmed(line[0]);

  WIN_PTR w = win_open(5, 8, 9, TEXT_COLS, 15, 1, 2, 14, 1, " QUIVAR ", 14, 1, " stand-in ", 14, 1);
  win_curset(0, 1);
  win_prtf(w, 0, "QUIVAR, the mapping product");
  if (!have_config) {
    show_line(w, 2, "", "No configuration file config.ini here.");
  } else {
    show_line(w, 2, "Map database:  ", map.empty() ? "No map database is recorded." : map);
    show_line(w, 3, "Printer:       ", printer_text(line[3]));
    show_line(w, 4, "Colours:       ", trimmed(line[1]));
  }
  show_line(w, 5, "Map files:     ", map_files());
  show_line(w, 8, "", "Press any key to end QUIVAR.");
  get_chr(0);
  win_close(w);
  con_color(7);
  con_background(0);
  con_clear();
  curon();
  return 0;
}
