// Shared set-up of the window tests: an empty window stack, no shadows, no word wrap, and page 0
// filled with a pattern that no routine draws, remembered as `before`.
#pragma once
#include <gtest/gtest.h>

#include "support/screen_cells.h"
#include "winlib/winlib.h"

// The cell (character, attribute) of a screen, or of video memory now, as a 16-bit value.
inline int cell(const testsupport::Screen& s, int row, int col) {
  return testsupport::char_in(s, row, col) | testsupport::attr_in(s, row, col) << 8;
}
inline int cell(int row, int col) { return cell(testsupport::screen(), row, col); }

class WindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    win_init();
    set_shadow(0, 0, 0, 0);
    wrap_flg = 0;
    curlocat(0, 0);
    testsupport::fill_pattern();
    before = testsupport::screen();
  }
  void TearDown() override {
    while (win_top) ASSERT_EQ(win_close(win_top), 0);
    set_shadow(0, 0, 0, 0);
    wrap_flg = 0;
  }

  testsupport::Screen before;
};
