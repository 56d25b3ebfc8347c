// Window output on the PC's video memory: whole words, dropped rests of lines, tabs, newlines and
// scrolling, control characters as glyphs in plain strings, word wrap, long formatted text, and
// dispmsg.
#include <string>

#include "winlib/window_fixture.h"

namespace {

using testsupport::attr_at;
using testsupport::screen;
using testsupport::Screen;
using testsupport::text_at;

using OutputTest = WindowFixture;

// The window of the tests: 11 text rows of 45 columns, the text area at rows 6 to 16, columns
// 11 to 55.
WIN_PTR open_window() { return win_quik(5, 10, 11, 45, 15, 1); }
std::string text_row(int row) { return text_at(6 + row, 11, 45); }
std::string padded(const std::string& s, size_t from = 0) {
  return std::string(from, ' ') + s + std::string(45 - from - s.size(), ' ');
}

TEST_F(OutputTest, FormattedLinesKeepWholeWordsAndDropWhatDoesNotFit) {
  const std::string forty_three = "It is a line of exactly forty-three letters";
  const std::string long_word(50, 'w');
  struct Case {
    const char* name;
    std::string text;
    int col;
    std::string row0, row1;
    int end_row, end_col;
  };
  const Case cases[] = {
      {"43 characters from column 1", forty_three, 1, padded(forty_three, 1), padded(""), 0, 44},
      {"two words, the second too long", "first " + std::string(44, 'x'), 1, padded("first", 1), padded(""), 0, 6},
      {"one word longer than the line", long_word, 0, std::string(45, 'w'), padded(""), 0, 45},
      {"a b TAB c", "ab\tc", 0, padded("ab      c"), padded(""), 0, 9},
      {"the rest of a line up to the newline dropped", "aaa " + std::string(44, 'b') + " ccc\nddd", 0,
       padded("aaa"), padded("ddd"), 1, 3},
      {"lines by newlines", "one\ntwo\n", 2, padded("one", 2), padded("two"), 2, 0},
      {"backspace and other control characters", "ab\bc\x01\x1b" "d", 2, padded("acd", 2), padded(""), 0, 5},
      {"a tab to the edge stays inside", std::string(42, 't') + "\tz", 0, std::string(42, 't') + "  z",
       padded(""), 0, 45},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    WIN_PTR w = open_window();
    win_curset(0, k.col);
    curlocat(1, 2);
    EXPECT_EQ(win_prtf(w, 1, "%s", k.text.c_str()), 0);
    EXPECT_EQ(text_row(0), k.row0);
    EXPECT_EQ(text_row(1), k.row1);
    EXPECT_EQ(w->cur_row, k.end_row);
    EXPECT_EQ(w->cur_col, k.end_col);
    int row, col;
    curget(&row, &col);
    EXPECT_EQ(row, 1);  // the hardware cursor is put back
    EXPECT_EQ(col, 2);
    EXPECT_EQ(attr_at(6, 11), 0x1F);
    win_close(w);
  }
}

TEST_F(OutputTest, ANewlineOnTheLastRowScrollsTheTextArea) {
  WIN_PTR w = open_window();
  for (int r = 0; r < 11; ++r) win_prtf(w, 1, "line %d\n", r);
  // The eleventh newline scrolled once: line 0 left the window, the last row is empty.
  EXPECT_EQ(text_row(0), padded("line 1"));
  EXPECT_EQ(text_row(9), padded("line 10"));
  EXPECT_EQ(text_row(10), padded(""));
  EXPECT_EQ(w->cur_row, 10);
  EXPECT_EQ(w->cur_col, 0);
  win_prtf(w, 1, "last\nafter %s", "scroll");
  EXPECT_EQ(text_row(9), padded("last"));
  EXPECT_EQ(text_row(10), padded("after scroll"));
  EXPECT_EQ(testsupport::char_at(5, 10), 201);  // the frame stays
  EXPECT_EQ(testsupport::char_at(17, 11), 205);
}

TEST_F(OutputTest, FormattedTextIsNeverCut) {
  WIN_PTR w = win_quik(0, 0, 23, 78, 7, 0);
  std::string text;
  for (int r = 0; r < 20; ++r) text += std::string(40, static_cast<char>('A' + r)) + "\n";  // 820 characters
  EXPECT_EQ(win_prtf(w, 1, "%s", text.c_str()), 0);
  for (int r = 0; r < 20; ++r) EXPECT_EQ(text_at(1 + r, 1, 41), std::string(40, static_cast<char>('A' + r)) + " ");
  EXPECT_EQ(w->cur_row, 20);
}

TEST_F(OutputTest, PlainStringsAreCutAtTheEdgeAndShowControlCharacters) {
  WIN_PTR w = open_window();
  win_curset(2, 40);
  EXPECT_EQ(win_prts(w, "a\tb\nc d e f"), 0);
  EXPECT_EQ(text_at(8, 51, 5), "a\tb\nc");
  EXPECT_EQ(testsupport::char_at(8, 56), 186);  // the frame is not overwritten
  EXPECT_EQ(text_row(3), padded(""));
  EXPECT_EQ(w->cur_row, 2);
  EXPECT_EQ(w->cur_col, 45);
  // The formatted routine with control flag 0 writes the same way.
  win_curset(4, 0);
  EXPECT_EQ(win_prtf(w, 0, "%d\t%s", 7, "x"), 0);
  EXPECT_EQ(text_row(4), padded("7\tx"));
}

TEST_F(OutputTest, WithWordWrapTextFlowsOnAtWordBoundaries) {
  wrap_flg = 1;
  WIN_PTR w = win_quik(2, 2, 4, 10, 15, 1);
  EXPECT_EQ(win_prts(w, "hello world again"), 0);
  EXPECT_EQ(text_at(3, 3, 10), "hello     ");
  EXPECT_EQ(text_at(4, 3, 10), "world     ");
  EXPECT_EQ(text_at(5, 3, 10), "again     ");
  EXPECT_EQ(w->cur_row, 2);
  EXPECT_EQ(w->cur_col, 5);
  // From column 6 of the last row: "ab" fits; the long word goes to a new row (the text area
  // scrolls), is cut at the edge and goes on in the row after.
  win_curset(3, 6);
  EXPECT_EQ(win_prtf(w, 1, "%s", "ab abcdefghijklm"), 0);
  EXPECT_EQ(text_at(3, 3, 10), "again     ");
  EXPECT_EQ(text_at(4, 3, 10), "      ab  ");
  EXPECT_EQ(text_at(5, 3, 10), "abcdefghij");
  EXPECT_EQ(text_at(6, 3, 10), "klm       ");
  EXPECT_EQ(w->cur_row, 3);
  EXPECT_EQ(w->cur_col, 3);
}

TEST_F(OutputTest, DispmsgWritesAtAScreenPosition) {
  EXPECT_EQ(dispmsg(20, 70, 14, 4, "message"), 0);
  EXPECT_EQ(text_at(20, 70, 7), "message");
  EXPECT_EQ(attr_at(20, 76), 0x4E);
  EXPECT_EQ(cell(20, 77), cell(before, 20, 77));
}

}  // namespace
