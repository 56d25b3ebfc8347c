// Shadows on the PC's video memory: the strips of all eight lights, minimum sizes, refused
// placements at the screen's edges, pattern characters, and the shadow following its window
// through hiding, showing and closing.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "winlib/window_fixture.h"

namespace {

using testsupport::attr_at;
using testsupport::char_at;
using testsupport::screen;
using testsupport::Screen;

using ShadowTest = WindowFixture;

// A rectangle of screen cells with both corners inclusive, as in the tables below.
struct Strip {
  int top, left, bottom, right;  // top > bottom: none
};
// Top 1 above bottom 0 makes inside() false for every cell, so lights with a single strip need no
// special case.
constexpr Strip NONE = {1, 0, 0, 0};

bool inside(const Strip& s, int r, int c) { return r >= s.top && r <= s.bottom && c >= s.left && c <= s.right; }

// The window of the tests: outer rectangle at (5, 10), 13 x 47 cells (rows 5 to 17, columns 10 to 56).
WIN_PTR open_window() { return win_quik(5, 10, 11, 45, 15, 1); }

// Strips are one row high or two columns wide and are shifted away from the light. For light 1 the
// window's columns 10 to 56 become 12 to 58 on row 18, and its rows 5 to 17 become 6 to 17 on
// columns 57 and 58. Lights 2, 4, 6 and 8 draw one strip only, on one side.
TEST_F(ShadowTest, EveryLightRecoloursItsStripsAndKeepsTheCharacters) {
  struct Case {
    int light;
    Strip horizontal, vertical;
  };
  const Case cases[] = {
      {1, {18, 12, 18, 58}, {6, 57, 17, 58}}, {2, {18, 12, 18, 54}, NONE},
      {3, {18, 8, 18, 54}, {6, 8, 17, 9}},    {4, NONE, {6, 8, 16, 9}},
      {5, {4, 8, 4, 54}, {5, 8, 16, 9}},      {6, {4, 12, 4, 54}, NONE},
      {7, {4, 12, 4, 58}, {5, 57, 16, 58}},   {8, NONE, {6, 57, 16, 58}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.light);
    // A pattern of 0 keeps the characters and changes only the attribute, here to 01h. A cell
    // value has the character in its low byte and the attribute in its high byte, so 41h under the
    // shadow becomes 0141h.
    set_shadow(k.light, 1, 0, 0);
    WIN_PTR w = open_window();
    ASSERT_NE(w->shad_ptr, nullptr);
    EXPECT_EQ(w->shad_ptr->shadow_stat, 1);
    Screen now = screen();
    // kro_rows and kro_cols are the last valid indices, not counts, hence the inclusive loops.
    // Window cells are skipped; all others must be either shadowed or exactly as before.
    for (int r = 0; r <= kro_rows; ++r) {
      for (int c = 0; c <= kro_cols; ++c) {
        if (r >= 5 && r <= 17 && c >= 10 && c <= 56) continue;
        int old = cell(before, r, c);
        int expected = inside(k.horizontal, r, c) || inside(k.vertical, r, c) ? (old & 0xFF) | 0x01 << 8 : old;
        ASSERT_EQ(cell(now, r, c), expected) << r << "," << c;
      }
    }
    // Hiding restores window and strips; showing draws both again.
    EXPECT_EQ(win_rstr(w), 0);
    EXPECT_EQ(screen(), before);
    // win_rstr toggles: the first call hides the window and the second shows it again. The
    // shadow's state follows, 1 while drawn and 2 while hidden.
    EXPECT_EQ(w->shad_ptr->shadow_stat, 2);
    EXPECT_EQ(win_rstr(w), 0);
    EXPECT_EQ(screen(), now);
    EXPECT_EQ(win_close(w), 0);
    EXPECT_EQ(screen(), before);
  }
}

// The minimum sizes follow from the strips. Light 2 covers left + 2 to right - 2, so width 5
// leaves one column and width 4 none. Light 4 covers top + 1 to bottom - 1, so it needs 3 rows.
// Too small gives -4 and lights off -3, both with state 0; a strip off the screen gives -2 with
// state 3.
TEST_F(ShadowTest, ResultsForSizesPlacementsAndLightsOff) {
  struct Case {
    int light, row, col, height, width, result, state;
  };
  // The accepted edge cases just fit: light 1 at (11, 31) with 13 x 47 cells ends at row 23 and
  // column 77, so its strips reach row 24 and column 79. One column further right would need
  // column 80.
  const Case cases[] = {
      // Minimum sizes.
      {1, 5, 10, 1, 20, -4, 0}, {1, 5, 10, 2, 2, 0, 1},  {2, 5, 10, 1, 5, 0, 1},  {2, 5, 10, 1, 4, -4, 0},
      {4, 5, 10, 2, 9, -4, 0},  {4, 5, 10, 3, 1, 0, 1},   {8, 5, 10, 3, 1, 0, 1},  {6, 5, 10, 5, 4, -4, 0},
      // A strip that would leave the screen.
      {1, 5, 32, 13, 47, -2, 3}, {1, 12, 10, 13, 20, -2, 3}, {2, 22, 10, 3, 20, -2, 3}, {3, 5, 1, 5, 20, -2, 3},
      {4, 5, 1, 5, 20, -2, 3},   {5, 0, 10, 5, 20, -2, 3},   {6, 0, 10, 5, 20, -2, 3},  {7, 0, 10, 5, 20, -2, 3},
      {8, 5, 70, 5, 9, -2, 3},   {1, 11, 31, 13, 47, 0, 1},  {5, 1, 2, 5, 20, 0, 1},
      // Lights off and lights outside 1 to 8.
      {0, 5, 10, 5, 20, -3, 0},  {9, 5, 10, 5, 20, -3, 0},   {-1, 5, 10, 5, 20, -3, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "light " << k.light << " at " << k.row << "," << k.col << " size "
                                    << k.height << "x" << k.width);
    set_shadow(k.light, 1, 0, 0);
    // win_shadow works from the record alone, so no window is opened. The record must start
    // zeroed, with only the rectangle filled in.
    ZET_Shadow s = {};
    s.winbeg_row = k.row, s.winbeg_col = k.col, s.winnum_rows = k.height, s.winnum_cols = k.width;
    EXPECT_EQ(win_shadow(&s), k.result);
    EXPECT_EQ(s.shadow_stat, k.state);
    if (k.result != 0) {
      EXPECT_EQ(screen(), before);
    }
    // Lights outside 1 to 8 are stored as 0 too, so the record does not keep 9 or -1.
    if (k.result == -3) {
      EXPECT_EQ(s.light_source, 0);
    }
    // Restoring is called after refusals as well: with nothing drawn it must leave the screen
    // alone. Freeing then resets state and light whatever the outcome was.
    win_shadorstr(&s);
    EXPECT_EQ(screen(), before);
    win_shadofree(&s);
    EXPECT_EQ(s.shadow_stat, 0);
    EXPECT_EQ(s.light_source, 0);
  }
}

// The right edge is 32 + 47 - 1 = 78, so the shadow would need columns 79 and 80. State 3 marks it
// refused while the window is shown and 4 while it is hidden, matching 1 and 2 for a drawn shadow.
TEST_F(ShadowTest, RefusedPlacementSwitchesBetweenThreeAndFourWithTheWindow) {
  set_shadow(1, 1, 0, 0);
  WIN_PTR w = win_quik(5, 32, 11, 45, 15, 1);  // right edge on column 78
  ASSERT_NE(w->shad_ptr, nullptr);
  EXPECT_EQ(w->shad_ptr->shadow_stat, 3);
  Screen shown = screen();
  // Refusal is all or nothing: neither column 79, which would fit, nor the strip on row 18 is
  // drawn.
  for (int r = 0; r <= kro_rows; ++r) EXPECT_EQ(cell(r, 79), cell(before, r, 79)) << r;
  EXPECT_EQ(cell(18, 40), cell(before, 18, 40));
  win_rstr(w);
  EXPECT_EQ(w->shad_ptr->shadow_stat, 4);
  EXPECT_EQ(screen(), before);
  win_rstr(w);
  EXPECT_EQ(w->shad_ptr->shadow_stat, 3);
  EXPECT_EQ(screen(), shown);
  // On the last screen row the horizontal strip would lie below the screen: nothing is drawn.
  WIN_PTR low = win_quik(20, 0, 3, 20, 15, 4);
  EXPECT_EQ(low->shad_ptr->shadow_stat, 3);
  // This window covers columns 0 to 21, so (21, 22) would start its vertical strip. The comparison
  // uses the later snapshot because the first window is still open.
  EXPECT_EQ(cell(21, 22), cell(shown, 21, 22));
}

// A nonzero pattern replaces the characters as well as the colours: 14 on 4 is 4Eh, so each
// shadowed cell reads 4EB1h. Closing must therefore bring back both bytes, and drawing must not
// move the cursor from (2, 3).
TEST_F(ShadowTest, PatternCharactersInTheShadowColoursAndBackAgain) {
  set_shadow(1, 14, 4, 177);
  EXPECT_EQ(zet_light[0], 1);
  EXPECT_EQ(zet_light[1], 177);  // the pattern is the last argument
  EXPECT_EQ(zet_light[2], 14);
  EXPECT_EQ(zet_light[3], 4);
  curlocat(2, 3);
  WIN_PTR w = open_window();
  for (int c = 12; c <= 58; ++c) EXPECT_EQ(cell(18, c), 177 | 0x4E << 8) << c;
  for (int r = 6; r <= 17; ++r) {
    EXPECT_EQ(cell(r, 57), 177 | 0x4E << 8) << r;
    EXPECT_EQ(cell(r, 58), 177 | 0x4E << 8) << r;
  }
  // The strips start one row down and two columns in, so these two cells beside the corners stay
  // untouched.
  EXPECT_EQ(cell(5, 57), cell(before, 5, 57));
  EXPECT_EQ(cell(18, 11), cell(before, 18, 11));
  int row, col;
  curget(&row, &col);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(col, 3);
  win_close(w);
  EXPECT_EQ(screen(), before);
}

// The three windows share rows 10 and 11, columns 20 to 33, and their shadows fall on one another.
// Closing a lower window first must not let a later close put stale cells back. The light is set
// before each opening, so each window has to keep its own settings.
TEST_F(ShadowTest, OverlappingShadowedWindowsCloseInEveryOrder) {
  // next_permutation visits all six orders only when it starts from the sorted one. Each round
  // starts from the original screen, since the previous one ended with that check.
  std::vector<int> order = {0, 1, 2};
  do {
    set_shadow(1, 8, 0, 0);
    WIN_PTR a = win_quik(2, 2, 8, 30, 15, 1);
    set_shadow(3, 0, 7, 176);
    WIN_PTR b = win_quik(6, 20, 8, 30, 14, 4);
    set_shadow(5, 1, 0, 0);
    WIN_PTR c = win_quik(10, 8, 6, 40, 0, 7);
    WIN_PTR w[3] = {a, b, c};
    for (int i : order) ASSERT_EQ(win_close(w[i]), 0);
    ASSERT_EQ(screen(), before) << order[0] << order[1] << order[2];
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(ShadowTest, OwnersOfTheirOwnRecordsAndNoRecordsWithLightsOff) {
  WIN_PTR plain = open_window();
  EXPECT_EQ(plain->shad_ptr, nullptr);
  win_close(plain);
  // A menu's way: its own record, drawn by gen_shadow and removed with clr_shadow2.
  set_shadow(7, 1, 0, 0);
  // The caller supplies the record here, zeroed so that it starts with state 0 and nothing saved.
  // Light 7 throws the shadow up and to the right, so a box starting at (8, 8) has its strip on
  // row 7 from column 10.
  ZET_Shadow_ptr s = static_cast<ZET_Shadow_ptr>(std::calloc(1, sizeof(ZET_Shadow)));
  gen_shadow(8, 8, 5, 30, s);
  EXPECT_EQ(s->shadow_stat, 1);
  EXPECT_EQ(attr_at(7, 10), 0x01);
  EXPECT_EQ(char_at(7, 10), before[(7 * 80 + 10) * 2]);
  clr_shadow2(s);
  EXPECT_EQ(screen(), before);
  // Both calls accept a null record and then do nothing to the screen.
  gen_shadow(8, 8, 5, 30, nullptr);
  clr_shadow2(nullptr);
  EXPECT_EQ(screen(), before);
}

}  // namespace
