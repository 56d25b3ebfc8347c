// The line editor's demonstration in a real terminal (tmux): a field edited with the cursor and
// editing keys as the terminal sends them, and the drive prompt box that leaves the screen as it
// found it, cell for cell with colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/tmux_session.h"

namespace {

using testsupport::built_program;
using testsupport::Cell;
using testsupport::CGA;
using testsupport::parse_cells;
using testsupport::shell_quoted;
using testsupport::Tmux;

constexpr int FIELD_COL = 40, TEXT_ROW = 3, RESULT_ROW = 15;

TEST(LineEditorTmux, EditingKeysAndTheDrivePromptBox) {
  if (Tmux::tmux_program().empty()) GTEST_SKIP() << "tmux is not installed";
  Tmux tmux("QVR_COLORS=truecolor " + shell_quoted(built_program("line_editor_demo")));
  ASSERT_TRUE(tmux.wait_for_text("edit me: one two three")) << tmux.capture();

  // To the end, five cells left, a blank inserted and typed over; then at the start two
  // characters deleted and two blanks inserted for new ones.
  for (const char* key : {"End", "Left", "Left", "Left", "Left", "Left", "IC"}) tmux.keys(key);
  tmux.bytes("X");
  for (const char* key : {"Home", "DC", "DC", "IC", "IC"}) tmux.keys(key);
  tmux.bytes("Ed");
  std::string edited = "Edit me: one two Xthree";
  ASSERT_TRUE(tmux.wait_for([&] {
    return tmux.lines().at(TEXT_ROW).find(edited) == FIELD_COL &&
           tmux.format("#{cursor_x},#{cursor_y}") == std::to_string(FIELD_COL + 2) + "," + std::to_string(TEXT_ROW);
  })) << tmux.capture() << tmux.format("#{cursor_x},#{cursor_y}");
  std::vector<std::vector<Cell>> before = parse_cells(tmux.capture(true));
  ASSERT_GT(before.size(), 24u);
  EXPECT_EQ(before[TEXT_ROW].at(FIELD_COL).fg, CGA[0]);
  EXPECT_EQ(before[TEXT_ROW].at(FIELD_COL).bg, CGA[3]);

  tmux.keys("Enter");
  ASSERT_TRUE(tmux.wait_for_text("Please enter the source drive:")) << tmux.capture();
  std::vector<std::string> l = tmux.lines();
  EXPECT_EQ(l.at(10).substr(10, 9), "╔══");
  EXPECT_EQ(l.at(12).substr(10, 9), "║  a:  ");
  tmux.bytes("c");
  tmux.keys("Enter");
  ASSERT_TRUE(tmux.wait_for_text("drive      key    2  \"c:\"")) << tmux.capture();
  EXPECT_NE(tmux.lines().at(RESULT_ROW).find("text       key   13  \"" + edited + "\""), std::string::npos);

  // Everything but the two new result lines is as it was before the box opened.
  std::vector<std::vector<Cell>> after = parse_cells(tmux.capture(true));
  ASSERT_GT(after.size(), 24u);
  for (int row = 0; row < 25; ++row) {
    if (row == RESULT_ROW || row == RESULT_ROW + 1) continue;
    ASSERT_EQ(after[row].size(), before[row].size()) << row;
    for (size_t col = 0; col < before[row].size(); ++col) {
      EXPECT_EQ(after[row][col].ch, before[row][col].ch) << row << "," << col;
      EXPECT_EQ(after[row][col].fg, before[row][col].fg) << row << "," << col;
      EXPECT_EQ(after[row][col].bg, before[row][col].bg) << row << "," << col;
    }
  }
}

}  // namespace
