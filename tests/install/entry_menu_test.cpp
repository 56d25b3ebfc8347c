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
  in_process("{Esc}");
  char name[] = "install";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(install_entry(1, argv), 0);
  ASSERT_EQ(key_screens().size(), 1u);
  const Screen& title = key_screens()[0];
  // The pattern over rows 0 to 21 in 9 on 1, but for up to seven twinkled words in 14 on 1, each
  // a whole word of the pattern within one row.
  auto covered = [](int n) { return n / 80 >= 9 && n / 80 <= 16 && n % 80 >= 24; };  // menu, shadow
  int twinkled = 0;
  for (int word = 0; word < 293; ++word) {
    int yellow = 0, shown = 0;
    for (int n = 6 * word; n < 6 * word + 6; ++n) {
      if (covered(n)) continue;
      ++shown;
      ASSERT_EQ(at(title, n / 80, n % 80, 0), static_cast<uint8_t>("Quivar"[n % 6])) << n;
      uint8_t attr = at(title, n / 80, n % 80, 1);
      ASSERT_TRUE(attr == 0x19 || attr == 0x1E) << n;
      yellow += attr == 0x1E;
    }
    if (yellow == 0) continue;
    EXPECT_EQ(yellow, shown) << "word " << word;
    EXPECT_EQ(6 * word / 80, (6 * word + 5) / 80) << "word " << word;
    ++twinkled;
  }
  EXPECT_LE(twinkled, 7);
  EXPECT_EQ(testsupport::text_in(title, 21, 78, 2), "Qu");  // the corner pair ends row 21 and the pattern
  EXPECT_EQ(at(title, 21, 79, 1), 0x19);
  // The Esc line's window over rows 22 to 24, all 80 columns, 14 on 9 (9 masked to 1).
  EXPECT_EQ(at(title, 22, 0, 0), 0xC9);
  EXPECT_EQ(at(title, 24, 79, 0), 0xBC);
  EXPECT_EQ(at(title, 22, 0, 1), kro_attr(14, 9));
  EXPECT_EQ(testsupport::text_in(title, 23, 2, 77), "                        Press ESCAPE to exit function                        ");
  EXPECT_EQ(at(title, 23, 30, 1), kro_attr(14, 9));
  EXPECT_NE(testsupport::text_in(title, 10, 26, 30).find(" First Time Installation"), std::string::npos) << screen_text(title);

  // After Esc: every cell a blank in 7 on 0.
  Screen end = testsupport::screen();
  for (int i = 0; i < 80 * 25; ++i) {
    ASSERT_EQ(end[static_cast<size_t>(2 * i)], ' ') << i;
    ASSERT_EQ(end[static_cast<size_t>(2 * i + 1)], 0x07) << i;
  }
  // The Esc line's window stays open as long as the program runs; later tests start without it.
  while (win_top) win_close(win_top);
}

}  // namespace
