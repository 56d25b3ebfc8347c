// The popup kit on the PC's video memory: windows put back what they cover, stack, wrap and
// scroll their text inside the frame, and refuse what they cannot hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/video.h"
#include "support/screen_cells.h"
#include "tav/popup.h"

namespace {

using testsupport::attr_at;
using testsupport::char_at;
using testsupport::Screen;
using testsupport::screen;
using testsupport::text_at;

struct Rect {
  int top, left, bottom, right, style;
};

class PopupTest : public testing::Test {
 protected:
  void SetUp() override {
    pop_video_init();
    pop_close_all();
    testsupport::fill_pattern();
    before = screen();
  }
  void TearDown() override { pop_close_all(); }

  int open(const Rect& r, int fg = 15, int bg = 1) {
    return pop_open(r.top, r.left, r.bottom, r.right, fg, bg, r.style);
  }

  Screen before;
};

// Overlapping windows of every style, drawn growing and at once.
const std::vector<Rect> STACK = {
    {3, 5, 12, 40, 2}, {6, 20, 15, 60, 17}, {1, 30, 22, 79, 4}, {0, 0, 4, 10, 0}, {10, 2, 24, 33, 3},
};

TEST_F(PopupTest, ClosingInAnyOrderPutsBackEveryCoveredCell) {
  for (size_t count = 1; count <= 3; ++count) {
    SCOPED_TRACE(count);
    std::vector<int> handles;
    for (size_t i = 0; i < count; ++i) handles.push_back(open(STACK[i]));
    pop_print(handles.back(), 1, 2, "some text");
    EXPECT_NE(screen(), before);
    for (size_t i = count; i-- > 0;) pop_close(handles[i]);
    EXPECT_EQ(screen(), before);
  }
  // Bottom first, then middle, then top: each close of a covered window brings it up first.
  std::vector<int> handles;
  for (const Rect& r : STACK) handles.push_back(open(r));
  for (int h : handles) pop_close(h);
  EXPECT_EQ(screen(), before);
}

TEST_F(PopupTest, ClosingTheTopReactivatesTheWindowBelow) {
  int a = open(STACK[0]);
  int b = open(STACK[1], 0, 2);
  int c = open(STACK[2]);
  EXPECT_EQ(pop_close(c), b);
  EXPECT_NE(pop_print(b, 2, 3, "middle"), 0);
  EXPECT_EQ(text_at(6 + 2, 20 + 3, 6), "middle");
  EXPECT_EQ(attr_at(6 + 2, 20 + 3), 0x20);
  EXPECT_EQ(pop_close(b), a);
  EXPECT_EQ(pop_close(a), 0);
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(pop_print(a, 1, 1, "x"), 0);
  EXPECT_EQ(pop_close(a), 0);
}

TEST_F(PopupTest, ACoveredWindowComesToTheTopAsIfOpenedLast) {
  // What the screen looks like with b alone, then with a opened over it.
  int b = open(STACK[1], 0, 2);
  pop_print(b, 1, 1, "window b");
  Screen b_alone = screen();
  int a = open(STACK[0]);
  pop_print(a, 1, 1, "window a");
  Screen a_over_b = screen();
  pop_close(a);
  pop_close(b);

  a = open(STACK[0]);
  pop_print(a, 1, 1, "window a");
  b = open(STACK[1], 0, 2);
  pop_print(b, 1, 1, "window b");
  pop_print(a, 1, 1, "window a");  // a is covered by b: printing brings it up
  EXPECT_EQ(screen(), a_over_b);
  pop_close(a);
  EXPECT_EQ(screen(), b_alone);

  // Closing a covered window directly leaves the others as they were.
  a = open(STACK[0]);
  int c = open(STACK[2]);
  pop_close(a);
  pop_close(c);
  EXPECT_EQ(screen(), b_alone);
  pop_close(b);
  EXPECT_EQ(screen(), before);
}

TEST_F(PopupTest, GrowingAndImmediateFramesEndTheSame) {
  const Rect r{5, 10, 11, 43, 2};
  int h = open(r);
  Screen grown = screen();
  EXPECT_EQ(char_at(5, 10), 0xC9);
  EXPECT_EQ(char_at(5, 11), 0xCD);
  EXPECT_EQ(char_at(5, 43), 0xBB);
  EXPECT_EQ(char_at(8, 10), 0xBA);
  EXPECT_EQ(char_at(11, 10), 0xC8);
  EXPECT_EQ(char_at(11, 43), 0xBC);
  EXPECT_EQ(char_at(8, 20), ' ');
  EXPECT_EQ(attr_at(8, 20), 0x1F);
  pop_close(h);
  h = open({r.top, r.left, r.bottom, r.right, 18});
  EXPECT_EQ(screen(), grown);
  pop_close(h);
  // The smallest window, three by three, still gets its frame.
  h = open({0, 0, 2, 2, 1});
  EXPECT_EQ(text_at(0, 0, 3), "\xDA\xC4\xBF");
  EXPECT_EQ(text_at(1, 0, 3), "\xB3 \xB3");
  EXPECT_EQ(text_at(2, 0, 3), "\xC0\xC4\xD9");
}

TEST_F(PopupTest, TextWrapsAtTheRightFrameAndScrollsInsideTheBottomFrame) {
  // Inside: rows 3 to 5, columns 11 to 20 (ten cells a row).
  int h = open({2, 10, 6, 21, 2});
  Screen framed = screen();
  pop_print(h, 1, 1, "0123456789abcdefghijABCDEFGHIJklmnopqrstKLM");
  EXPECT_EQ(text_at(3, 11, 10), "ABCDEFGHIJ");
  EXPECT_EQ(text_at(4, 11, 10), "klmnopqrst");
  EXPECT_EQ(text_at(5, 11, 10), "KLM       ");
  for (int row = 2; row <= 6; ++row) {
    for (int col = 10; col <= 21; ++col) {
      if (row > 2 && row < 6 && col > 10 && col < 21) continue;
      EXPECT_EQ(char_at(row, col), framed[(row * testsupport::SCREEN_COLS + col) * 2]) << row << "," << col;
      EXPECT_EQ(attr_at(row, col), framed[(row * testsupport::SCREEN_COLS + col) * 2 + 1]) << row << "," << col;
    }
  }
  // A position past the inside starts at its edge rather than on the frame.
  pop_print(h, 9, 1, "zz");
  EXPECT_EQ(text_at(5, 11, 3), "zzM");
  EXPECT_EQ(char_at(6, 11), 0xCD);
}

TEST_F(PopupTest, ControlCharacters) {
  const struct {
    const char* text;
    const char* row1;
    const char* row2;
  } cases[] = {
      {"ab\bc", "ac        ", "          "},
      {"\b\bab", "ab        ", "          "},
      {"a\tb", "a      b  ", "          "},
      {"abcdefgh\tz", "abcdefgh  ", "z         "},
      {"abc\rX", "Xbc       ", "          "},
      {"ab\ncd", "ab        ", "cd        "},
      {"ab\vcd\fe", "ab        ", "cd        "},
      {"a\x7F\x01\x1B" "b", "ab        ", "          "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int h = open({2, 10, 6, 21, 2});
    pop_print(h, 1, 1, c.text);
    EXPECT_EQ(text_at(3, 11, 10), c.row1);
    EXPECT_EQ(text_at(4, 11, 10), c.row2);
    pop_close(h);
  }
}

TEST_F(PopupTest, RefusalsDrawNothing) {
  EXPECT_EQ(open({5, 5, 6, 40, 2}), 0);   // two rows high
  EXPECT_EQ(open({5, 5, 10, 6, 2}), 0);   // two columns wide
  EXPECT_EQ(open({20, 5, 25, 40, 2}), 0); // past the bottom of the screen
  EXPECT_EQ(open({-1, 5, 4, 40, 2}), 0);
  EXPECT_EQ(screen(), before);

  std::vector<int> handles;
  for (int i = 0; i < 49; ++i) handles.push_back(open({i % 20, i, i % 20 + 2, i + 2, 16 + 1}));
  for (int i = 0; i < 49; ++i) EXPECT_EQ(handles[i], i + 1);
  Screen full = screen();
  EXPECT_EQ(open({0, 0, 24, 79, 2}), 0);
  EXPECT_EQ(screen(), full);
  pop_close_all();
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(open({0, 0, 24, 79, 2}), 1);
}

TEST_F(PopupTest, CloseAllGivesBackCursorAndAttribute) {
  pc::bios_set_cursor_pos(0, 7, 33);
  int row = 0, col = 0, start = 0, end = 0;
  pc::bios_get_cursor(0, row, col, start, end);
  int h = open(STACK[0]);
  open(STACK[1]);
  pop_print(h, 1, 1, "moves the cursor");
  pop_cursor_off();
  pop_close_all();
  int row2 = 0, col2 = 0, start2 = 0, end2 = 0;
  pc::bios_get_cursor(0, row2, col2, start2, end2);
  EXPECT_EQ(row2, 7);
  EXPECT_EQ(col2, 33);
  EXPECT_EQ(start2, start);
  EXPECT_EQ(end2, end);
  EXPECT_EQ(screen(), before);

  // The screen attribute is what clearing the plain screen uses again.
  pop_set_colour(0, 1);
  h = open(STACK[0]);
  pop_set_colour(14, 4);
  pop_close(h);
  pop_clear_screen();
  EXPECT_EQ(attr_at(0, 0), 0x10);
  EXPECT_EQ(char_at(24, 79), ' ');
}

}  // namespace
