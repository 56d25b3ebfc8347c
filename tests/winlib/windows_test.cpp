// Windows on the PC's video memory: geometry and frames, the stack when windows close in any
// order, hiding and showing, the logical cursor's bounds, scrolling, and the rectangle routines.
#include <algorithm>
#include <cstring>
#include <vector>

#include "winlib/window_fixture.h"

namespace {

using testsupport::attr_at;
using testsupport::char_at;
using testsupport::screen;
using testsupport::Screen;
using testsupport::text_at;

using WindowTest = WindowFixture;

// Every cell outside the rectangle is as in `expected`.
void expect_outside_unchanged(const Screen& expected, int top, int left, int bottom, int right) {
  // One snapshot serves all the comparisons, so each cell is judged against the same moment.
  Screen now = screen();
  // kro_rows and kro_cols are the last valid indexes, not counts, hence the inclusive bounds.
  for (int r = 0; r <= kro_rows; ++r)
    for (int c = 0; c <= kro_cols; ++c)
      if (r < top || r > bottom || c < left || c > right) {
        // A fatal assertion returns only from this helper: the first wrong cell is reported and
        // the calling test goes on.
        ASSERT_EQ(cell(now, r, c), cell(expected, r, c)) << r << "," << c;
      }
}

TEST_F(WindowTest, QuickWindowGeometryFrameAndSaveBuffer) {
  // The size given is that of the text area. The frame adds a cell on each side, so 11 x 45
  // becomes 13 x 47, covering rows 5 to 17 and columns 10 to 56.
  WIN_PTR w = win_quik(5, 10, 11, 45, 15, 1);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(win_top, w);
  EXPECT_EQ(w->num_rows, 13);
  EXPECT_EQ(w->num_cols, 47);
  // bot_row and end_col name the last text cell, inside the frame: 5 + 11 = 16 and 10 + 45 = 55.
  EXPECT_EQ(w->bot_row, 16);
  EXPECT_EQ(w->end_col, 55);
  EXPECT_EQ(w->bord, 2);
  EXPECT_EQ(w->cur_row, 0);
  EXPECT_EQ(w->shad_ptr, nullptr);
  // The save buffer holds the 13 x 47 cells (1222 bytes) that lay under the window, row by row.
  for (int r = 0; r < 13; ++r)
    ASSERT_EQ(std::memcmp(w->wnd_save + r * 47 * 2, &before[((5 + r) * 80 + 10) * 2], 47 * 2), 0) << r;
  // The background is the high nibble and the foreground the low one: 15 on 1 gives 1 << 4 | 15 =
  // 0x1F. cell() puts this byte above the character code.
  const uint8_t a = 0x1F;
  EXPECT_EQ(cell(5, 10), 201 | a << 8);
  EXPECT_EQ(cell(5, 11), 205 | a << 8);
  EXPECT_EQ(cell(5, 56), 187 | a << 8);
  EXPECT_EQ(cell(6, 10), 186 | a << 8);
  EXPECT_EQ(cell(16, 56), 186 | a << 8);
  EXPECT_EQ(cell(17, 10), 200 | a << 8);
  EXPECT_EQ(cell(17, 55), 205 | a << 8);
  EXPECT_EQ(cell(17, 56), 188 | a << 8);
  EXPECT_EQ(cell(6, 11), ' ' | a << 8);
  EXPECT_EQ(cell(16, 55), ' ' | a << 8);
  expect_outside_unchanged(before, 5, 10, 17, 56);
  EXPECT_EQ(win_close(w), 0);
  EXPECT_EQ(win_top, nullptr);
  EXPECT_EQ(screen(), before);
}

TEST_F(WindowTest, HeaderAndTrailerCentredOnTheFrameInTheirColours) {
  // The text is 7 on 0, the frame style 1 in 14 on 1, the header 12 on 4 and the trailer 11 on 2.
  // With its frame the window covers rows 2 to 6 and columns 4 to 25, 22 columns wide.
  WIN_PTR w = win_open(2, 4, 3, 20, 7, 0, 1, 14, 1, "Title", 12, 4, "End", 11, 2);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(char_at(2, 4), 218);
  EXPECT_EQ(char_at(6, 25), 217);
  EXPECT_EQ(attr_at(2, 4), 0x1E);
  EXPECT_EQ(text_at(2, 12, 5), "Title");  // 4 + (22 - 5) / 2
  EXPECT_EQ(attr_at(2, 12), 0x4C);
  // The frame line runs right up to the header: no blank is added around the text.
  EXPECT_EQ(char_at(2, 11), 196);
  EXPECT_EQ(text_at(6, 13, 3), "End");    // 4 + (22 - 3) / 2
  EXPECT_EQ(attr_at(6, 13), 0x2B);
  EXPECT_EQ(attr_at(3, 5), 0x07);
}

// The expected picture is made by opening A and C without B. All three windows share rows 9 to 13,
// columns 20 to 33, so closing B has to get the cells right where A, B and C lie on each other.
TEST_F(WindowTest, ClosingTheMiddleWindowShowsTheUpperOneOverWhatLayUnderIt) {
  auto open_a = [] { WIN_PTR w = win_quik(2, 2, 10, 30, 15, 1); win_prtf(w, 1, "window A"); return w; };
  auto open_b = [] { WIN_PTR w = win_quik(6, 20, 10, 30, 14, 4); win_prtf(w, 1, "window B"); return w; };
  auto open_c = [] { WIN_PTR w = win_quik(9, 10, 8, 50, 0, 7); win_prtf(w, 1, "window C"); return w; };
  // What A and C alone show.
  open_a();
  open_c();
  Screen a_and_c = screen();
  while (win_top) win_close(win_top);
  ASSERT_EQ(screen(), before);

  WIN_PTR a = open_a(), b = open_b(), c = open_c();
  EXPECT_EQ(win_close(b), 0);
  // C was opened over B, so its save buffer held cells of B. Closing B must also replace those
  // with what lies below, or closing C later would bring parts of B back; the last comparison with
  // `before` catches that.
  EXPECT_EQ(screen(), a_and_c);
  EXPECT_EQ(win_top, c);
  // lnk_prev leads to the window below and lnk_next to the one above; both ends of the stack are
  // null.
  EXPECT_EQ(c->lnk_prev, a);
  EXPECT_EQ(a->lnk_next, c);
  EXPECT_EQ(a->lnk_prev, nullptr);
  EXPECT_EQ(c->lnk_next, nullptr);
  // The bottom window closed under the top one.
  EXPECT_EQ(win_close(a), 0);
  EXPECT_EQ(win_top, c);
  EXPECT_EQ(c->lnk_prev, nullptr);
  EXPECT_EQ(win_close(c), 0);
  EXPECT_EQ(win_top, nullptr);
  EXPECT_EQ(screen(), before);
}

TEST_F(WindowTest, ClosingInEveryOrderPutsTheScreenBack) {
  // next_permutation ends after the last order in sorting sequence, so starting from the sorted
  // one visits all 4! = 24 orders.
  std::vector<int> order = {0, 1, 2, 3};
  do {
    // A braced list is evaluated from left to right, so w[0] is the bottom window and w[3] the top
    // one in each round.
    WIN_PTR w[4] = {win_quik(1, 1, 10, 40, 15, 1), win_open(5, 30, 12, 30, 14, 4, 0, 0, 0, "", 0, 0, "", 0, 0),
                    win_open(3, 20, 5, 50, 0, 7, 1, 1, 7, " x ", 4, 7, " y ", 4, 7), win_quik(12, 0, 3, 78, 11, 0)};
    // If this assertion ends the test early, TearDown closes the windows still on the stack.
    for (int i : order) ASSERT_EQ(win_close(w[i]), 0);
    ASSERT_EQ(win_top, nullptr);
    ASSERT_EQ(screen(), before) << order[0] << order[1] << order[2] << order[3];
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(WindowTest, RestoringHidesAndShowsTheTopWindow) {
  WIN_PTR w = win_quik(4, 4, 5, 20, 15, 2);
  Screen shown = screen();
  // The same call hides and shows: each one exchanges the window's picture with what lies under
  // it, and the second undoes the first.
  EXPECT_EQ(win_rstr(w), 0);
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(win_rstr(w), 0);
  EXPECT_EQ(screen(), shown);
}

TEST_F(WindowTest, CloseRefusesNullAndWindowsOffTheStackChangingNothing) {
  EXPECT_EQ(win_close(nullptr), -1);  // on the empty stack
  WIN_PTR a = win_quik(2, 2, 5, 20, 15, 1), b = win_quik(4, 10, 5, 20, 15, 4);
  Screen shown = screen();
  EXPECT_EQ(win_close(nullptr), -1);
  // The copy's links point to real neighbours, but b->lnk_prev is a and not the copy. The record's
  // own links therefore cannot prove that it is on the stack.
  WINDOW stray = *a;  // a record that looks like a stacked one but is not on the stack
  stray.lnk_next = b;
  EXPECT_EQ(win_close(&stray), -1);
  EXPECT_EQ(screen(), shown);
  EXPECT_EQ(win_top, b);
  EXPECT_EQ(b->lnk_prev, a);
  EXPECT_EQ(a->lnk_next, b);
}

TEST_F(WindowTest, LogicalCursorBounds) {
  // The screen position is the window's corner plus the frame plus the logical position: 10,44
  // gives 5 + 1 + 10 = 16 and 10 + 1 + 44 = 55, or 15,54 without a frame. Row -1 is accepted and
  // lands on the frame's top row. Refused positions expect 0,0, where the cursor was parked.
  struct Case {
    int bord, row, col, result, screen_row, screen_col;
  };
  // The framed window is win_quik(5, 10, 11, 45); the frameless one the same without a frame.
  const Case cases[] = {
      {2, 10, 44, 0, 16, 55}, {2, 0, 0, 0, 6, 11},   {2, 11, 0, -1, 0, 0}, {2, 0, 45, -1, 0, 0},
      {2, -1, 0, 0, 5, 11},   {0, 10, 44, 0, 15, 54}, {0, 11, 0, -1, 0, 0}, {0, 0, 45, -1, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.bord << " " << k.row << "," << k.col);
    WIN_PTR w = win_open(5, 10, 11, 45, 7, 0, k.bord, 7, 0, "", 7, 0, "", 7, 0);
    // 3,4 is used by none of the cases, so a refused call that still stored its position would
    // show.
    w->cur_row = 3;
    w->cur_col = 4;
    curlocat(0, 0);
    // win_locat takes no window and works on the top one, which is why each round closes its
    // window before the next opens.
    EXPECT_EQ(win_locat(k.row, k.col), k.result);
    int row, col;
    curget(&row, &col);
    EXPECT_EQ(row, k.screen_row);
    EXPECT_EQ(col, k.screen_col);
    EXPECT_EQ(w->cur_row, k.result == 0 ? k.row : 3);
    EXPECT_EQ(w->cur_col, k.result == 0 ? k.col : 4);
    // win_curget turns the hardware cursor back into a logical position, so it must give the same
    // row and column again, even for row -1.
    if (k.result == 0) {
      EXPECT_EQ(win_curget(w), 0);
      EXPECT_EQ(w->cur_row, k.row);
      EXPECT_EQ(w->cur_col, k.col);
    }
    win_close(w);
  }
}

TEST_F(WindowTest, OnlyTheTopWindowScrollsAndReadsTheCursor) {
  WIN_PTR a = win_quik(2, 2, 5, 20, 15, 1);
  win_quik(10, 10, 5, 20, 15, 4);
  Screen shown = screen();
  // Row 7 lies past the five text rows. A call that wrongly went ahead would store another row or
  // change the screen.
  a->cur_row = 7;
  EXPECT_EQ(win_scrl(a, 1, 0), -1);
  EXPECT_EQ(win_curget(a), -1);
  EXPECT_EQ(win_prtf(a, 1, "x"), -1);
  EXPECT_EQ(win_prts(a, "x"), -1);
  EXPECT_EQ(a->cur_row, 7);
  EXPECT_EQ(screen(), shown);
}

TEST_F(WindowTest, PastTheLastRowTheTextAreaScrollsInsideTheFrame) {
  WIN_PTR w = win_quik(3, 3, 4, 10, 15, 1);
  for (int r = 0; r < 4; ++r) {
    win_curset(r, 0);
    win_prtf(w, 1, "row %d", r);
  }
  Screen filled = screen();
  // Row 3 is the last of the four, so there is nothing to scroll yet.
  win_curset(3, 2);
  EXPECT_EQ(chk_scrl(w), 0);
  EXPECT_EQ(screen(), filled);
  // win_curset accepts a row one past the end. chk_scrl then scrolls by one line and sets the
  // cursor to the start of the last row, 3,0.
  win_curset(4, 2);
  EXPECT_EQ(chk_scrl(w), 1);
  EXPECT_EQ(w->cur_row, 3);
  EXPECT_EQ(w->cur_col, 0);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(text_at(4 + r, 4, 5), "row " + std::to_string(r + 1));
  EXPECT_EQ(text_at(7, 4, 10), std::string(10, ' '));
  EXPECT_EQ(attr_at(7, 4), 0x1F);
  // The frame did not move.
  for (int r = 3; r <= 8; ++r) EXPECT_EQ(cell(r, 3), cell(filled, r, 3)) << r;
  // A screen row is 80 cells of 2 bytes, 160 in all; rows 3 and 8 hold the top and bottom of the
  // frame.
  EXPECT_EQ(std::memcmp(&screen()[3 * 160], &filled[3 * 160], 160), 0);
  EXPECT_EQ(std::memcmp(&screen()[8 * 160], &filled[8 * 160], 160), 0);
  int row, col;
  curget(&row, &col);
  // The hardware cursor follows the logical one: 3 + 1 + 3 = 7 and 3 + 1 + 0 = 4.
  EXPECT_EQ(row, 7);
  EXPECT_EQ(col, 4);
}

TEST_F(WindowTest, ScrollRefusesBadRectanglesWithoutTouchingTheScreen) {
  struct Case {
    int lines, top, left, bottom, right;
  };
  // The count may be neither negative nor larger than the height: 2 lines fail in one row and 6 in
  // five. The other cases have an edge off the screen or edges in reversed order.
  const Case refused[] = {
      {2, 5, 5, 5, 20},  {-1, 5, 5, 9, 20}, {6, 5, 5, 9, 20},  {1, -1, 5, 9, 20}, {1, 5, 5, 25, 20},
      {1, 5, -1, 9, 20}, {1, 5, 5, 9, -1},  {1, 9, 5, 5, 20},  {1, 5, 20, 9, 5},  {1, 5, 81, 9, 81},
      {1, 5, 5, 9, 81},
  };
  for (const Case& k : refused) {
    SCOPED_TRACE(testing::Message() << k.lines << " " << k.top << "," << k.left << "," << k.bottom << "," << k.right);
    EXPECT_EQ(scroll(k.lines, 7, 0, k.top, k.left, k.bottom, k.right, 0), -1);
    EXPECT_EQ(screen(), before);
  }
}

TEST_F(WindowTest, ScrollMovesLinesAndFillsWithTheUnmaskedAttribute) {
  // Up by one: each row takes the one below it, the last row is blank.
  EXPECT_EQ(scroll(1, 14, 2, 5, 10, 8, 30, 0), 0);
  // `before` still holds the unscrolled rows, so row 5 must now show the old row 6, and so on to
  // row 7.
  for (int r = 5; r < 8; ++r) EXPECT_EQ(cell(r, 10), cell(before, r + 1, 10)) << r;
  EXPECT_EQ(cell(8, 10), ' ' | 0x2E << 8);
  EXPECT_EQ(cell(5, 9), cell(before, 5, 9));
  EXPECT_EQ(cell(5, 31), cell(before, 5, 31));
  // Down by two.
  before = screen();
  // The last argument 1 scrolls down. `before` was taken again because the first scroll changed
  // these rows: old row 5 is now in row 7, and rows 5 and 6 are blank.
  EXPECT_EQ(scroll(2, 1, 0, 5, 10, 8, 30, 1), 0);
  EXPECT_EQ(cell(7, 20), cell(before, 5, 20));
  EXPECT_EQ(cell(5, 20), ' ' | 0x01 << 8);
  EXPECT_EQ(cell(6, 20), ' ' | 0x01 << 8);
  // Count 0 clears; a one-row rectangle takes count 1.
  EXPECT_EQ(scroll(0, 7, 0, 10, 0, 12, 79, 0), 0);
  EXPECT_EQ(text_at(11, 0, 80), std::string(80, ' '));
  // The count equals the height here, so no row is left to move and the whole rectangle is
  // blanked.
  EXPECT_EQ(scroll(1, 7, 0, 13, 0, 13, 79, 0), 0);
  EXPECT_EQ(text_at(13, 0, 80), std::string(80, ' '));
  // Colours outside the range: 9 on 15 clears to F9h (no mask) while written text gets 79h.
  WIN_PTR w = win_open(15, 5, 2, 20, 9, 15, 0, 0, 0, "", 0, 0, "", 0, 0);
  win_prtf(w, 1, "text");
  // 15 << 4 | 9 is F9h; written text loses bit 7 and gets 79h. "text" ends at column 8, so column
  // 9 still has the attribute of the clearing.
  EXPECT_EQ(cell(15, 5), 't' | 0x79 << 8);
  EXPECT_EQ(cell(15, 9), ' ' | 0xF9 << 8);
  EXPECT_EQ(cell(16, 5), ' ' | 0xF9 << 8);
  // A blinking foreground: 20 on 1 blanks with 94h.
  EXPECT_EQ(scroll(0, 20, 1, 20, 0, 20, 5, 0), 0);
  // 20 is 16 + 4: the 16 becomes the blink bit 80h, which with background 10h and colour 4 makes
  // 94h.
  EXPECT_EQ(attr_at(20, 0), 0x94);
}

TEST_F(WindowTest, RectanglesSaveRestoreAndExchangeFullWidthAndNarrow) {
  struct Case {
    int top, left, bottom, right;
  };
  // A full-width rectangle is one unbroken run in video memory, a narrow one has gaps between its
  // rows, and the last is the single cell in the bottom right corner.
  for (const Case& k : {Case{3, 0, 6, 79}, Case{3, 7, 6, 19}, Case{24, 79, 24, 79}}) {
    SCOPED_TRACE(testing::Message() << k.top << "," << k.left << "," << k.bottom << "," << k.right);
    int w = k.right - k.left + 1, h = k.bottom - k.top + 1;
    std::vector<uint8_t> saved(w * h * 2);
    EXPECT_EQ(savwindo(k.top, k.left, k.bottom, k.right, saved.data()), 0);
    for (int r = 0; r < h; ++r)
      ASSERT_EQ(std::memcmp(&saved[r * w * 2], &before[((k.top + r) * 80 + k.left) * 2], w * 2), 0) << r;
    // Exchange with a buffer of dashes: the screen shows dashes, the buffer holds the old cells.
    std::vector<uint8_t> dashes(w * h * 2);
    // Even bytes are characters and odd bytes attributes, as in video memory.
    for (size_t i = 0; i < dashes.size(); i += 2) dashes[i] = '-', dashes[i + 1] = 0x4E;
    std::vector<uint8_t> exchanged = dashes;
    EXPECT_EQ(swpwindo(k.top, k.left, k.bottom, k.right, exchanged.data()), 0);
    EXPECT_EQ(exchanged, saved);
    EXPECT_EQ(cell(k.bottom, k.right), '-' | 0x4E << 8);
    expect_outside_unchanged(before, k.top, k.left, k.bottom, k.right);
    // Only this rectangle differed from `before`, so restoring it must give back the whole screen.
    EXPECT_EQ(rstwindo(k.top, k.left, k.bottom, k.right, saved.data()), 0);
    EXPECT_EQ(screen(), before);
  }
}

TEST_F(WindowTest, RectanglesRefuseGraphicsModesLeavingScreenAndBuffer) {
  // The BIOS keeps the current video mode in the byte at 0040:0049. Only this byte is changed, not
  // the display itself, and it is set back in each round before the screen is compared.
  uint8_t* mode = MK_FP(0x40, 0x49);
  const uint8_t text_mode = *mode;
  for (uint8_t graphics : {4, 5, 6}) {
    SCOPED_TRACE(graphics);
    *mode = graphics;
    // The buffer has the exact size for 3 rows of 4 cells; the fill byte makes even a partial save
    // or exchange visible.
    std::vector<uint8_t> buffer(3 * 4 * 2, 0xAB), kept = buffer;
    EXPECT_EQ(savwindo(2, 2, 4, 5, buffer.data()), -1);
    EXPECT_EQ(rstwindo(2, 2, 4, 5, buffer.data()), -1);
    EXPECT_EQ(swpwindo(2, 2, 4, 5, buffer.data()), -1);
    EXPECT_EQ(buffer, kept);
    *mode = text_mode;
    EXPECT_EQ(screen(), before);
  }
}

TEST_F(WindowTest, FramesOfEveryStyle) {
  struct Case {
    bool character_border;  // chborder, else wborder
    int style;
    int top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
  };
  // chborder takes the line styles as negative numbers, -1 for single and -2 for double where
  // wborder has 0 and 1; a positive value is itself the character drawn on all sides.
  const Case cases[] = {
      {false, 0, 218, 191, 192, 217, 196, 179}, {false, 1, 201, 187, 200, 188, 205, 186},
      {true, -1, 218, 191, 192, 217, 196, 179}, {true, -2, 201, 187, 200, 188, 205, 186},
      {true, '*', '*', '*', '*', '*', '*', '*'},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.style);
    // The frame of the round before is still on the screen, so the pattern is laid down afresh.
    testsupport::fill_pattern();
    Screen plain = screen();
    // The cursor is parked away from the frame, so the check at the end of the round shows that
    // drawing left it in place or put it back.
    curlocat(1, 2);
    (k.character_border ? chborder : wborder)(4, 6, 8, 12, 12, 1, k.style);
    EXPECT_EQ(cell(4, 6), k.top_left | 0x1C << 8);
    EXPECT_EQ(cell(4, 12), k.top_right | 0x1C << 8);
    EXPECT_EQ(cell(8, 6), k.bottom_left | 0x1C << 8);
    EXPECT_EQ(cell(8, 12), k.bottom_right | 0x1C << 8);
    for (int c = 7; c < 12; ++c) {
      EXPECT_EQ(char_at(4, c), k.horizontal) << c;
      EXPECT_EQ(char_at(8, c), k.horizontal) << c;
    }
    for (int r = 5; r < 8; ++r) {
      EXPECT_EQ(char_at(r, 6), k.vertical) << r;
      EXPECT_EQ(char_at(r, 12), k.vertical) << r;
    }
    EXPECT_EQ(cell(6, 9), cell(plain, 6, 9));  // the inside is kept
    EXPECT_EQ(cell(4, 13), cell(plain, 4, 13));
    int row, col;
    curget(&row, &col);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 2);
  }
}

}  // namespace
