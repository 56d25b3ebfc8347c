// The menu demonstration in a real terminal (tmux) at 80x25 with real mouse reports: a menu
// choice by its hot key, the bell for keys of no meaning, a dialog whose focus follows the
// pointer and which is answered with a click, the menu's highlight following the pointer, a click
// choosing an item and a right click cancelling; the screen after each call equal to the screen
// before, cell for cell with colours.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/run_program.h"
#include "support/tmux_session.h"

namespace {

using testsupport::Cell;
using testsupport::CGA;
using testsupport::parse_cells;

using Cells = std::vector<std::vector<Cell>>;

constexpr int LOG_TOP = 18, LAST_LOG_ROW = 22;

// An SGR mouse report for a 0-based cell: button 0 left, 2 right, 35 moved without a button.
std::string report(int button, int row, int col, bool release = false) {
  return "\x1b[<" + std::to_string(button) + ";" + std::to_string(col + 1) + ";" + std::to_string(row + 1) +
         (release ? "m" : "M");
}

// The mouse driver reports the buttons as they are at each poll, so a click that is to count is
// pressed, seen, and released afterwards, as a hand does it.

// The rows outside the results box, which every call must leave as they were.
Cells outside_results(Cells cells) {
  cells.resize(25);
  for (int row = LOG_TOP; row <= LAST_LOG_ROW; ++row) cells[row].clear();
  return cells;
}

bool same_cell(const Cell& a, const Cell& b) { return a.ch == b.ch && a.fg == b.fg && a.bg == b.bg && a.blink == b.blink; }

bool same_screen(const Cells& a, const Cells& b) {
  if (a.size() != b.size()) return false;
  for (size_t r = 0; r < a.size(); ++r) {
    if (a[r].size() != b[r].size()) return false;
    for (size_t c = 0; c < a[r].size(); ++c)
      if (!same_cell(a[r][c], b[r][c])) return false;
  }
  return true;
}

bool colours(const Cell& cell, int fg, int bg) { return cell.fg == CGA[fg] && cell.bg == CGA[bg]; }

TEST(MenuDemoTmux, KeysAndTheMouseInMenusAndADialog) {
  if (testsupport::Tmux::tmux_program().empty()) GTEST_SKIP() << "tmux is not installed";
  testsupport::Tmux tmux("QVR_COLORS=truecolor " + testsupport::shell_quoted(testsupport::built_program("menu_demo")));
  ASSERT_TRUE(tmux.wait_for_text(" Menu demo ")) << tmux.capture();
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.format("#{mouse_any_flag}") == "1"; }));
  Cells menu = outside_results(parse_cells(tmux.capture(true)));
  // The speaker is the terminal's bell: tmux counts each in a file.
  testsupport::TempDir dir;
  std::string bells = dir.path() + "/bells";
  tmux.run({"set-hook", "-g", "alert-bell", "run-shell 'echo >> " + bells + "'"});
  auto rung = [&](size_t count) {
    return tmux.wait_for([&] {
      return testsupport::file_exists(bells) && testsupport::read_file(bells).size() == count;
    });
  };
  // The main menu open again, with the pointer on its first item (the button still held):
  // everything but the results as before.
  auto expect_menu_again = [&] {
    EXPECT_TRUE(tmux.wait_for([&] { return same_screen(outside_results(parse_cells(tmux.capture(true))), menu); }))
        << tmux.capture();
  };
  auto results_line = [&](const std::string& text) {
    return tmux.wait_for([&] { return tmux.lines().at(LAST_LOG_ROW).substr(0, text.size()) == text; });
  };

  tmux.keys("x");  // no item's hot key
  EXPECT_TRUE(rung(1));

  // q is the hot key of " Question (YES/NO)": the YES/NO dialog at (6, 40), buttons on rows 11
  // to 13, YES in columns 43 to 49 focused, NO in 62 to 67.
  tmux.keys("q");
  ASSERT_TRUE(tmux.wait_for_text("Are you ready to continue?")) << tmux.capture();
  auto focused = [&](int left) {
    Cells cells = parse_cells(tmux.capture(true));
    return cells.at(11).at(left).ch == "╔" && colours(cells.at(11).at(left), 15, 1);
  };
  ASSERT_TRUE(tmux.wait_for([&] { return focused(43); })) << tmux.capture();
  tmux.keys("Escape");  // beeps, and the dialog stays
  EXPECT_TRUE(rung(2));
  tmux.bytes(report(35, 12, 64));
  EXPECT_TRUE(tmux.wait_for([&] { return focused(62) && !focused(43); })) << tmux.capture();
  tmux.bytes(report(0, 8, 54));  // inside the box, on no button
  tmux.bytes(report(0, 8, 54, true));
  tmux.bytes(report(35, 12, 64));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(focused(62)) << tmux.capture();
  tmux.bytes(report(0, 12, 64));
  ASSERT_TRUE(results_line("dlg_answ 0: 1")) << tmux.capture();
  EXPECT_EQ(tmux.lines().at(LAST_LOG_ROW - 1).substr(0, 7), "smenu 1");
  expect_menu_again();
  tmux.bytes(report(0, 12, 64, true));

  // The main menu at (3, 4): items on rows 4 to 8 from column 5, 15 on 1, highlighted 1 on 7 (the
  // background 15 taken as 7).
  tmux.bytes(report(35, 6, 12));
  EXPECT_TRUE(tmux.wait_for([&] {
    Cells cells = parse_cells(tmux.capture(true));
    return colours(cells.at(6).at(5), 1, 7) && colours(cells.at(6).at(22), 1, 7) && colours(cells.at(4).at(5), 15, 1);
  })) << tmux.capture();
  tmux.bytes(report(0, 7, 12));  // " Three buttons"
  ASSERT_TRUE(tmux.wait_for_text("CANCEL")) << tmux.capture();
  tmux.bytes(report(0, 7, 12, true));
  tmux.keys("c");
  ASSERT_TRUE(results_line("dlg_answ 2: 2")) << tmux.capture();
  EXPECT_EQ(tmux.lines().at(LAST_LOG_ROW - 1).substr(0, 7), "smenu 3");
  expect_menu_again();

  tmux.bytes(report(2, 6, 12));
  ASSERT_TRUE(results_line("smenu -1")) << tmux.capture();
  expect_menu_again();
  tmux.bytes(report(2, 6, 12, true));

  tmux.keys("e");
  EXPECT_TRUE(tmux.wait_for([&] { return tmux.format("#{alternate_on}") != "1"; })) << tmux.capture();
}

}  // namespace
