// The installer's choices made with the mouse in tmux: a click on a menu item, on a printer, on
// YES and on NO, and on "Exit to DOS".
#include <gtest/gtest.h>

#include "dist/distribution_fixture.h"

namespace {

using namespace dist_test;

// The pointer moved (no button) to a cell of the title screen's pattern, on blue (9 on 1, or 14 on
// 1 where a word twinkled): the cell shows it in inverted colours, on brown.
bool pointer_shown_at(Tmux& tmux, int row, int col) {
  tmux.bytes("\x1b[<35;" + std::to_string(col + 1) + ";" + std::to_string(row + 1) + "M");
  return tmux.wait_for([&] {
    Cells cells = testsupport::parse_cells(tmux.capture(true));
    return cells.size() > static_cast<size_t>(row) && cells[row][col].bg == CGA[6];
  });
}

TEST_F(Distribution, ChoicesMadeWithTheMouse) {
  std::string config_sys = c_file("CONFIG.SYS");
  auto tmux = start_installer(PROGRAM_DISK_1, true);
  ASSERT_TRUE(tmux->wait_for([&] { return tmux->format("#{mouse_any_flag}") == "1"; }));
  auto showing = [&](const char* text) { return [&tmux, text] { return locate(screen(*tmux), text).row >= 0; }; };

  click(*tmux, "First Time Installation", showing(" Enter source drive or ENTER key: "));
  tmux->keys("Enter");
  screen_with(*tmux, " Enter target drive or ENTER key: ");
  tmux->keys("Enter");
  // The pointer shows at the printer menu after the drive prompts, which hid it three times.
  screen_with(*tmux, "Select Your Printer");
  EXPECT_TRUE(pointer_shown_at(*tmux, 2, 2)) << tmux->capture(true);
  click(*tmux, "HP DeskJet,Plus", showing("Your printer is:"));
  EXPECT_TRUE(tmux->wait_for_text("   HP DeskJet,Plus")) << tmux->capture();
  click(*tmux, "YES", showing("bytes free on C"));
  click(*tmux, "NO", [&] { return locate(screen(*tmux), "bytes free on C").row < 0; });

  // NO ends the installation before anything is written; the menu is back.
  EXPECT_TRUE(tmux->wait_for_text("Exit to DOS")) << tmux->capture();
  EXPECT_TRUE(pointer_shown_at(*tmux, 3, 4)) << tmux->capture(true);
  EXPECT_FALSE(fs::exists(c + "/quivar"));
  EXPECT_EQ(c_file("CONFIG.SYS"), config_sys);
  click(*tmux, "Exit to DOS", [&] { return tmux->capture().find("installer ended 0") != std::string::npos; });
}

}  // namespace
