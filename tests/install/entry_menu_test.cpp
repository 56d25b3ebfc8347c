// The title screen, the twinkles' placement and the way out of the main menu, on video memory.
#include <gtest/gtest.h>

#include <set>

#include "install/install_fixture.h"

namespace {

using namespace install_test;
using testsupport::Screen;

TEST(Twinkle, AWordThatWouldPassTheRightEdgeIsDrawnSixColumnsLeft) {
  struct Case {
    int r, col, row;
  } cases[] = {
      {0, 1, 1},        // the first word of the pattern
      {1338, 73, 1},    // offset 72: column 73 still holds a whole word
      {1449, 73, 1},    // offset 78: drawn from column 73
      {2898, 71, 2},    // offset 156 (row 2, column 77): drawn from column 71
      {32767, 73, 22},  // the last offset, 6 x 293
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.r);
    int col = 0, row = 0;
    twinkle_spot(k.r, &col, &row);
    EXPECT_EQ(col, k.col);
    EXPECT_EQ(row, k.row);
  }
  // Every value gives a word that lies within its row and over a word of the pattern.
  for (int r = 0; r < 32768; ++r) {
    int col = 0, row = 0;
    twinkle_spot(r, &col, &row);
    ASSERT_TRUE(col >= 1 && col + 5 <= 80 && row >= 1 && row <= 22 && ((row - 1) * 80 + col - 1) % 6 == 0) << r;
  }
}

uint8_t at(const Screen& s, int row, int col, int byte) { return s[static_cast<size_t>((row * 80 + col) * 2 + byte)]; }

class EntryMenu : public InstallPc {};

TEST_F(EntryMenu, TitleScreenUnderTheMenuAndTheClearedScreenAtTheEnd) {
  in_process(paced("{Esc}"));
  char name[] = "install";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(install_entry(1, argv), 0);
  ASSERT_EQ(key_screens().size(), 1u);
  const Screen& title = key_screens()[0];
  // The pattern over rows 0 to 21 in 9 on 1, but for the twinkled words (white, then yellow).
  int yellow = 0;
  for (int row = 0; row < 22; ++row)
    for (int col = 0; col < 80; ++col) {
      if (row >= 9 && row <= 16 && col >= 24) continue;  // the menu and its shadow
      ASSERT_EQ(at(title, row, col, 0), static_cast<uint8_t>("Quivar"[(row * 80 + col) % 6])) << row << "," << col;
      uint8_t attr = at(title, row, col, 1);
      ASSERT_TRUE(attr == 0x19 || attr == 0x1E) << row << "," << col;
      yellow += attr == 0x1E;
    }
  EXPECT_EQ(yellow % 6, 0);
  EXPECT_LE(yellow, 7 * 6);
  // The Esc line's window over rows 22 to 24, all 80 columns, 14 on 9 (9 masked to 1).
  EXPECT_EQ(at(title, 22, 0, 0), 0xC9);
  EXPECT_EQ(at(title, 24, 79, 0), 0xBC);
  EXPECT_EQ(at(title, 22, 0, 1), kro_attr(14, 9));
  EXPECT_EQ(text_of(title, 23, 2, 77), "                        Press ESCAPE to exit function                        ");
  EXPECT_EQ(at(title, 23, 30, 1), kro_attr(14, 9));
  EXPECT_NE(text_of(title, 10, 26, 30).find(" First Time Installation"), std::string::npos) << screen_text(title);

  // After Esc: every cell a blank in 7 on 0.
  Screen end = testsupport::screen();
  for (int i = 0; i < 80 * 25; ++i) {
    ASSERT_EQ(end[static_cast<size_t>(2 * i)], ' ') << i;
    ASSERT_EQ(end[static_cast<size_t>(2 * i + 1)], 0x07) << i;
  }
}

}  // namespace
