// scrlmenu driven by key scripts and mouse reports: moving and scrolling by a line, paging,
// wrapping, the hot keys, the visible rows clamped, and the screen put back on every return.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "winlib/menu_probe.h"

namespace {

using menutest::attr_at;
using menutest::char_at;
using menutest::run_probe;
using menutest::text_at;

const char* const NAMES[] = {"Alpha", "Bravo",  "Charlie", "Delta", "Echo",     "Foxtrot", "Golf",
                             "Hotel", "India",  "Juliett", "Kilo",  "Lima",     "Mike",    "November",
                             "Oscar", "Papa",   "Quebec",  "Romeo", "Sierra"};

// The printer menu: 19 items, 8 rows from row 11 at column 21, the band to column 40 (the title
// is the longest text); 15 on 1 plain, 1 on 15 highlighted.
constexpr int FIRST_ROW = 11, ROWS = 8, ITEM_COL = 21, BAND_RIGHT = 40;
constexpr uint8_t HIGHLIGHTED = 0x71;

int item_on(int row) {
  std::string text = text_at(row, ITEM_COL + 1, 8);
  for (int i = 0; i < 19; ++i)
    if (text.rfind(NAMES[i], 0) == 0 && text.substr(std::string(NAMES[i]).size()).find_first_not_of(' ') == std::string::npos)
      return i;
  return -1;
}

// The list as drawn: "first..last highlighted", after checking that the rows hold consecutive
// items and that exactly one band is highlighted, over its whole width.
std::string list_shown(int first_row = FIRST_ROW, int rows = ROWS) {
  int first = item_on(first_row), highlighted = -1, bands = 0;
  for (int r = 0; r < rows; ++r) {
    if (item_on(first_row + r) != first + r) return "row " + std::to_string(r) + " holds no item " + std::to_string(first + r);
    if (attr_at(first_row + r, ITEM_COL) == HIGHLIGHTED) {
      ++bands;
      highlighted = first + r;
      if (attr_at(first_row + r, BAND_RIGHT) != HIGHLIGHTED) return "band cut short";
    }
  }
  if (bands != 1) return std::to_string(bands) + " bands";
  return std::to_string(first) + ".." + std::to_string(first + rows - 1) + " " + std::to_string(highlighted);
}

struct PageCase {
  const char* keys;
  const char* shown;
};

TEST(Scrlmenu, KeysMoveScrollAndPageTheList) {
  const PageCase cases[] = {
      {"", "0..7 0"},
      {"{Down}{Down}{Down}{Down}{Down}{Down}{Down}", "0..7 7"},
      {"{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}", "1..8 8"},  // scrolled by one line
      {"{End}", "11..18 18"},
      {"{End}{PgUp}", "3..10 10"},
      {"{End}{PgUp}{PgUp}", "0..7 0"},    // index 10 is below twice the rows
      {"{End}{Down}", "11..18 11"},       // from the last item to the first visible row
      {"{End}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}", "10..17 10"},
      {"{Up}", "0..7 7"},                 // from item 0 to the last visible row
      {"{PgDn}", "8..15 8"},
      {"{Down}{Down}{PgDn}{PgDn}", "11..18 18"},  // past the last page: its last row
      {"{PgUp}", "0..7 0"},               // at item 0 nothing
      {"{End}{PgDn}", "11..18 18"},       // at the last item nothing
      {"{End}{Home}", "0..7 0"},
      {"    ", "0..7 4"},                 // Space is Down
      {"x", "0..7 0"},                    // no item starts with x: a beep
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.keys);
    menutest::Probe p = run_probe({"printers"}, c.keys);
    EXPECT_EQ(p.status, 1);  // the keys ran out with the menu open
    EXPECT_EQ(list_shown(), c.shown);
    EXPECT_EQ(text_at(10, 21, 20), "Select Your Printer ");
    EXPECT_EQ(char_at(19, 41), 188);
  }
}

struct ResultCase {
  std::vector<const char*> args;
  const char* keys;
  int result, beeps;
};

TEST(Scrlmenu, ResultsAndTheScreenPutBack) {
  const ResultCase cases[] = {
      {{"printers"}, "{End}{Enter}", 18, 0},
      {{"printers"}, "{End}{PgUp}{Enter}", 10, 0},
      {{"printers"}, "{PgUp}{End}{PgDn}{Enter}", 18, 0},  // at the first or last item: no beep
      {{"printers"}, "{Down}{Esc}", -1, 0},
      {{"printers"}, "q", 16, 0},  // a hot key chooses its item at once, as in smenu
      {{"printers"}, "{Down}x{Left}{Enter}", 1, 2},
      // As many rows as items: the pages do not move (a beep) and the arrows wrap.
      {{"rows", "5", "5"}, "{PgDn}{Enter}", 0, 1},
      {{"rows", "5", "5"}, "{Down}{PgUp}{Enter}", 1, 1},
      {{"rows", "5", "5"}, "{Up}{Enter}", 4, 0},
      {{"rows", "5", "5"}, "{Up}{Down}{Enter}", 0, 0},
      // More rows than items: as many rows as items.
      {{"rows", "8", "5"}, "{End}{Enter}", 4, 0},
      {{"rows", "8", "5"}, "{Up}{Enter}", 4, 0},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(std::string(c.args[0]) + " " + c.keys);
    menutest::Probe p = run_probe(std::vector<std::string>(c.args.begin(), c.args.end()), c.keys);
    EXPECT_EQ(p.status, 0);
    EXPECT_TRUE(p.returned(c.result)) << p.out;
    EXPECT_EQ(p.beeps, c.beeps);
    EXPECT_TRUE(p.unchanged());
  }
}

TEST(Scrlmenu, VisibleRowsAreClampedToTheItemCount) {
  // Five items asked with eight rows at (5, 30), single frame: a box of seven rows.
  menutest::Probe p = run_probe({"rows", "8", "5"}, "");
  EXPECT_EQ(char_at(11, 30), 192);
  EXPECT_EQ(text_at(10, 31, 6), " Echo ");
  EXPECT_TRUE(p.kept(12, 30));
  EXPECT_TRUE(p.kept(12, 31));
}

struct MouseCase {
  const char* mouse;
  const char* keys;
  const char* shown;  // the list when the keys ran out, or the result
};

TEST(Scrlmenu, TheMouseMovesChoosesAndScrollsWhileTheRightButtonIsHeld) {
  const MouseCase cases[] = {
      {"14,30,m", "{wait 300}", "0..7 3"},
      {"14,45,m", "{wait 300}", "0..7 0"},  // right of the band
      // Held on the last row: one item a pass until released.
      {"18,30,m 18,30,R 18,30,R 18,30,R 18,30,r", "{wait 600}", "3..10 10"},
      {"18,30,m 18,30,R 18,30,R 18,30,r 11,30,m 11,30,R 11,30,r", "{wait 600}", "1..8 1"},
      {"14,30,m 14,30,R 14,30,R 14,30,r", "{wait 300}", "0..7 3"},  // elsewhere it only moves
      {"11,30,m 13,30,L", "{wait 3000}", "result 2"},  // the item under the pointer
      {"11,30,m 16,30,R 16,30,r", "{wait 300}{Enter}", "result 5"},
  };
  for (const MouseCase& c : cases) {
    SCOPED_TRACE(c.mouse);
    menutest::Probe p = run_probe({"printers"}, c.keys, {c.mouse, ""});
    std::string shown = c.shown;
    if (shown.rfind("result", 0) == 0) {
      EXPECT_EQ(p.out, shown + " cursor 3,4 shape 6,7 pointer 0\n");
      EXPECT_TRUE(p.unchanged());
    } else {
      EXPECT_EQ(p.status, 1);
      EXPECT_EQ(list_shown(), shown);
    }
  }
}

}  // namespace
