// Runs one menu or answer dialog for the tests, without a terminal: keys come from the key
// script, mouse reports from QVR_PROBE_MOUSE (one at each pass of the call's key loop), and the
// screen of each animation step is appended to the file QVR_PROBE_STEPS. Prints the result, the
// cursor and the pointer's counter, and a line "beep" on standard error for each beep; the screen
// stays in the PC's video memory, which the test shares. Cases: main, main2 (twice), nested, shared, messages, layout BORD BOTTOM TITLE,
// printers, rows ROWS COUNT, dialog TYPE BORD MULT LINE...; "shadow" before a case casts shadows.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "terminal/key_decoder.h"
#include "pc/mouse.h"
#include "terminal/input.h"
#include "pc/video.h"
#include "winlib/winlib_internal.h"

namespace {

const char* const MAIN[] = {" First Time Installation", " Add a Map Database ", " Run QUIVAR ", " Exit to DOS"};
const KRO_MSG NO_HELP[4] = {};
const char* const LIST[] = {" Alpha", " Bravo",   " Charlie", " Delta",    " Echo",  " Foxtrot", " Golf",
                            " Hotel", " India",   " Juliett", " Kilo",     " Lima",  " Mike",    " November",
                            " Oscar", " Papa",    " Quebec",  " Romeo",    " Sierra"};

std::vector<pc::MouseEvent> mouse_events;
size_t next_event = 0;
bool nested = false;

// Items "row,col,what" separated by blanks; what: m moved without a button, L or R pressed,
// l or r released.
void parse_mouse(const char* text) {
  int row, col, used;
  char what;
  while (std::sscanf(text, " %d,%d,%c%n", &row, &col, &what, &used) == 3) {
    pc::MouseEvent e;
    e.row = row;
    e.col = col;
    e.button = what == 'L' || what == 'l' ? 0 : what == 'R' || what == 'r' ? 2 : 3;
    e.motion = what == 'm';
    e.release = what == 'l' || what == 'r';
    mouse_events.push_back(e);
    text += used;
  }
}

void report(const char* what, int result) {
  int row, col, start, end;
  pc::bios_get_cursor(0, row, col, start, end);
  std::printf("%s %d cursor %d,%d shape %d,%d pointer %d\n", what, result, row, col, start, end, zet_mouse_icf);
  std::fflush(stdout);
}

}  // namespace

// The probe's beep, in place of the library's weak one: each beep is told, not sounded.
void beep() {
  std::fputs("beep\n", stderr);
  std::fflush(stderr);
}

void chr_exit() {
  if (next_event < mouse_events.size()) pc::input_mouse_report(mouse_events[next_event++]);
}

// F1 in the nested case opens a second menu inside the first.
int f1_exit(int* code) {
  if (!nested) return 0;
  const char* const inner[] = {" One", " Two"};
  report("inner", smenu(2, 2, inner, 2, 0, 7, -1, "", 0, nullptr));
  *code = 0;
  return 0;
}

void kro_pace_step(unsigned) {
  const char* path = std::getenv("QVR_PROBE_STEPS");
  if (!path) return;
  if (FILE* f = std::fopen(path, "ab")) {
    std::fwrite(pc::video_page(0), 1, pc::SCREEN_COLS * pc::SCREEN_ROWS * 2, f);
    std::fclose(f);
  }
}

int main(int argc, char** argv) {
  if (argc > 2 && std::strcmp(argv[1], "shadow") == 0) {
    set_shadow(1, 8, 0, 0);
    ++argv;
    --argc;
  }
  if (argc < 2) return 2;
  std::string c = argv[1];
  if (const char* mouse = std::getenv("QVR_PROBE_MOUSE")) {
    parse_mouse(mouse);
    kromouse = 1;
    m_curon();
  }
  auto arg = [&](int i) { return i < argc ? std::atoi(argv[i]) : 0; };
  if (c == "main" || c == "main2" || c == "nested") {
    nested = c == "nested";
    report("result", smenu(9, 26, MAIN, 4, 9, 15, -2, "", 0, NO_HELP));
    if (c == "main2") report("result", smenu(9, 26, MAIN, 4, 9, 15, -2, "", 0, NO_HELP));
  } else if (c == "shared") {
    const char* const items[] = {" Apple", " banana", " apricot"};
    report("result", smenu(5, 5, items, 3, 0, 7, -1, "", 0, nullptr));
  } else if (c == "messages") {
    const char* const items[] = {" Alpha", " Beta", " Gamma"};
    const KRO_MSG help[] = {{"Alpha help", 14, 4, 24, 2}, {nullptr, 0, 0, 0, 0}, {"Gamma help", 15, 2, 24, 30}};
    report("result", smenu(5, 5, items, 3, 0, 7, -1, "", 0, help));
  } else if (c == "layout" && argc > 4) {
    const char* const items[] = {" Alpha", " Be", " Gamma item"};
    report("result", smenu(4, 10, items, 3, 14, 1, arg(2), argv[4], arg(3), nullptr));
  } else if (c == "printers") {
    report("result", scrlmenu(10, 20, LIST, 19, 8, 15, 1, -2, "Select Your Printer ", 0, nullptr));
  } else if (c == "rows") {
    report("result", scrlmenu(5, 30, LIST, arg(3), arg(2), 15, 1, -1, "", 0, nullptr));
  } else if (c == "dialog" && argc > 4) {
    dlg_mult = arg(4);
    report("result", dlg_answ(arg(2), 10, 10, arg(3), 15, 1, 1, 15, argv + 5, argc - 5));
  } else {
    return 2;
  }
  return 0;
}
