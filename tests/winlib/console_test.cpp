// The text console: 1-based positions, output in its colours straight into video memory or
// through the BIOS (the same cells either way), wrapping and scrolling, clearing, random numbers.
#include <set>

#include "bios_fixture.h"

namespace {

using testsupport::attr_at;
using testsupport::char_at;
using testsupport::screen;
using testsupport::text_at;

class ConsoleTest : public BiosFixture {
 protected:
  void TearDown() override {
    // The console's settings outlive a test and the base class does not restore them.
    con_direct_video = 1;
    con_color(7);
    con_background(0);
    BiosFixture::TearDown();
  }
};

TEST_F(ConsoleTest, OutputIsTheSameDirectAndThroughTheBios) {
  testsupport::Screen results[2];
  for (int direct = 0; direct < 2; ++direct) {
    // Each pass starts from the same pattern; otherwise cells the second pass failed to draw would
    // still show the first pass's output.
    testsupport::fill_pattern();
    con_direct_video = direct;
    con_color(9);
    con_background(1);
    // Column first, counted from 1: (79, 22) is row 21, column 78, so "u" lands in the last column
    // and the cursor wraps.
    con_gotoxy(79, 22);
    con_puts("Qu");
    EXPECT_EQ(text_at(21, 78, 2), "Qu");
    EXPECT_EQ(attr_at(21, 79), 0x19);
    int row, col;
    curget(&row, &col);  // the cursor wrapped to the next row
    EXPECT_EQ(row, 22);
    EXPECT_EQ(col, 0);
    con_gotoxy(3, 5);
    con_color(14);
    // "cd" fills columns 0 and 1, the backspace steps back onto "d" and "E" replaces it, leaving
    // the cursor in column 2.
    con_puts("ab\r\ncd\bE");
    EXPECT_EQ(text_at(4, 2, 2), "ab");
    EXPECT_EQ(text_at(5, 0, 2), "cE");
    EXPECT_EQ(attr_at(5, 1), 0x1E);
    con_gotoxy(0, 5);  // outside the screen: the cursor stays
    con_gotoxy(81, 1);
    curget(&row, &col);
    EXPECT_EQ(row, 5);
    EXPECT_EQ(col, 2);
    results[direct] = screen();
  }
  EXPECT_EQ(results[0], results[1]);
}

TEST_F(ConsoleTest, OutputPastTheLastCellScrollsTheScreenUp) {
  // Read before the output, since one scroll moves this row to the top.
  uint8_t second_row = char_at(1, 0);
  con_color(15);
  con_background(4);
  con_gotoxy(80, 25);
  con_puts("xy");
  EXPECT_EQ(char_at(0, 0), second_row);
  EXPECT_EQ(char_at(23, 79), 'x');
  EXPECT_EQ(char_at(24, 0), 'y');
  EXPECT_EQ(text_at(24, 1, 79), std::string(79, ' '));
  EXPECT_EQ(attr_at(24, 40), 0x4F);
}

TEST_F(ConsoleTest, ClearFillsTheScreenInTheConsolesColours) {
  con_color(7);
  con_background(0);
  // Moves the cursor off the corner, so finding it at 0, 0 later shows that clearing brought it
  // there.
  con_gotoxy(10, 10);
  con_clear();
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(text_at(row, 0, 80), std::string(80, ' '));
    EXPECT_EQ(attr_at(row, 79), 0x07);
  }
  int row, col;
  curget(&row, &col);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(col, 0);
}

TEST(Console, RandomNumbersLieBetween0And32767) {
  con_randomize();
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int r = con_random();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 32767);
    seen.insert(r);
  }
  // Among 2000 even draws from 32768 values about 60 repeats are expected, leaving some 1940
  // distinct.
  EXPECT_GT(seen.size(), 1900u);
  // The set is sorted, so its ends are the smallest and largest draws.
  EXPECT_TRUE(*seen.begin() < 1000 && *seen.rbegin() > 31767);
}

}  // namespace
