// smenu driven by key scripts and mouse reports: hot keys, wrapping, the layout rules, status
// messages, nesting, and the screen, cursor and pointer put back on every return.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "winlib/menu_probe.h"

namespace {

using menutest::attr_at;
using menutest::char_at;
using menutest::run_probe;
using menutest::text_at;

// The installer's main menu at (9, 26): items on rows 10 to 13 from column 27, the band to
// column 50; 9 on 15 plain, 15 on 9 highlighted.
constexpr int ITEM_COL = 27, BAND_RIGHT = 50;
constexpr uint8_t PLAIN = 0x79, HIGHLIGHTED = 0x1F;

struct KeyCase {
  const char* keys;
  int result, beeps;
};

TEST(Smenu, KeysOfTheMainMenu) {
  const KeyCase cases[] = {
      {"r", 2, 0},                       // hot key, lower case taken as upper
      {"F", 0, 0},
      {"a", 1, 0},
      {"E", 3, 0},
      {"{Down}x{Enter}", 1, 1},          // x is no hot key: a beep, the highlight stays
      {"{Home}{Left}{PgDn}{Enter}", 0, 3},  // keys of no meaning here
      {"{Up}{Enter}", 3, 0},             // from the first item to the last
      {"{Up}{Down}{Enter}", 0, 0},       // and from the last to the first
      {"{Down}{Down}{Down}{Down}{Enter}", 0, 0},
      {"  {Enter}", 2, 0},               // Space is Down
      {"{Esc}", -1, 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.keys);
    menutest::Probe p = run_probe({"main"}, c.keys);
    EXPECT_EQ(p.status, 0);
    EXPECT_TRUE(p.returned(c.result)) << p.out;
    EXPECT_EQ(p.beeps, c.beeps);
    EXPECT_TRUE(p.unchanged());
  }
}

TEST(Smenu, TheHighlightIsTheItemsBandInExchangedColours) {
  menutest::Probe p = run_probe({"main"}, "{Up}");  // the script ends with the menu open
  EXPECT_EQ(p.status, 1);
  EXPECT_EQ(text_at(13, ITEM_COL, 12), " Exit to DOS");
  // Row 10 was highlighted and is plain again; rows 11 and 12 have their item text plain.
  for (int row : {10, 13}) {
    uint8_t expected = row == 13 ? HIGHLIGHTED : PLAIN;
    EXPECT_EQ(attr_at(row, ITEM_COL), expected) << row;
    EXPECT_EQ(attr_at(row, BAND_RIGHT), expected) << row;
    EXPECT_EQ(char_at(row, BAND_RIGHT + 1), 186) << row;  // the frame
  }
  EXPECT_EQ(attr_at(11, ITEM_COL), PLAIN);
  EXPECT_EQ(attr_at(12, ITEM_COL), PLAIN);
}

TEST(Smenu, ItemsSharingAHotKeyTurnHotKeysOff) {
  // " Apple" and " apricot" both give A: no letter chooses, " banana" included; every letter beeps.
  const KeyCase cases[] = {{"a{Enter}", 0, 1}, {"b{Down}{Enter}", 1, 1}, {"p{Up}{Enter}", 2, 1}, {"AxZ{Enter}", 0, 3}};
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.keys);
    menutest::Probe p = run_probe({"shared"}, c.keys);
    EXPECT_TRUE(p.returned(c.result)) << p.out;
    EXPECT_EQ(p.beeps, c.beeps);
    EXPECT_TRUE(p.unchanged());
  }
}

// Items " Alpha", " Be", " Gamma item" at (4, 10) in 14 on 1.
struct LayoutCase {
  const char* bord;
  const char* bottom;
  const char* title;
  int box_bottom, box_right;  // the box's last row and column
  int title_row, title_col;
  int first_row, item_col, band_right;
};

TEST(Smenu, LayoutWithAndWithoutAFrameAndTheTitleOnTopOrBelow) {
  const LayoutCase cases[] = {
      {"-2", "0", " Title ", 8, 22, 4, 13, 5, 11, 21},
      {"-2", "1", " Title ", 8, 22, 8, 13, 5, 11, 21},
      {"0", "0", " Title ", 7, 20, 4, 12, 5, 10, 20},
      {"0", "1", " Title ", 7, 20, 7, 12, 4, 10, 20},
      {"0", "0", "", 6, 20, -1, -1, 4, 10, 20},
      {"-1", "0", " A much longer title ", 8, 32, 4, 11, 5, 11, 31},  // the title sets the width
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(std::string(c.bord) + " " + c.bottom + " '" + c.title + "'");
    menutest::Probe p = run_probe({"layout", c.bord, c.bottom, c.title}, "");
    ASSERT_EQ(p.status, 1);
    if (c.title_row >= 0) {
      EXPECT_EQ(text_at(c.title_row, c.title_col, static_cast<int>(std::string(c.title).size())), c.title);
    }
    EXPECT_EQ(text_at(c.first_row, c.item_col, 6), " Alpha");
    EXPECT_EQ(text_at(c.first_row + 2, c.item_col, 11), " Gamma item");
    EXPECT_EQ(attr_at(c.first_row, c.item_col), 0x61);
    EXPECT_EQ(attr_at(c.first_row, c.band_right), 0x61);
    EXPECT_EQ(attr_at(c.first_row + 1, c.band_right), 0x1E);
    if (std::string(c.bord) != "0") {
      EXPECT_EQ(attr_at(c.first_row, c.band_right + 1), 0x1E);
      EXPECT_EQ(char_at(c.box_bottom, c.box_right), std::string(c.bord) == "-1" ? 217 : 188);
    }
    // The box and nothing beyond it.
    EXPECT_EQ(attr_at(c.box_bottom, c.box_right), 0x1E);
    EXPECT_TRUE(p.kept(c.box_bottom + 1, c.box_right));
    EXPECT_TRUE(p.kept(c.box_bottom, c.box_right + 1));
    EXPECT_TRUE(p.kept(3, 10));
    EXPECT_TRUE(p.kept(4, 9));
  }
}

TEST(Smenu, AStatusMessageIsShownOnItsRowAndTheRowPutBack) {
  // Alpha's message at (24, 2) in 14 on 4; Beta has none; Gamma's at (24, 30) in 15 on 2.
  menutest::Probe open = run_probe({"messages"}, "");
  EXPECT_EQ(text_at(24, 2, 10), "Alpha help");
  EXPECT_EQ(attr_at(24, 2), 0x4E);
  EXPECT_TRUE(open.kept(24, 1));
  EXPECT_TRUE(open.kept(24, 12));

  menutest::Probe beta = run_probe({"messages"}, "{Down}");
  for (int col = 0; col < 80; ++col) EXPECT_TRUE(beta.kept(24, col)) << col;

  menutest::Probe gamma = run_probe({"messages"}, "{Down}{Down}");
  EXPECT_EQ(text_at(24, 30, 10), "Gamma help");
  EXPECT_EQ(attr_at(24, 30), 0x2F);
  EXPECT_TRUE(gamma.kept(24, 2));

  for (const char* keys : {"{Down}{Down}{Enter}", "{Esc}", "a"}) {
    SCOPED_TRACE(keys);
    menutest::Probe done = run_probe({"messages"}, keys);
    EXPECT_EQ(done.status, 0);
    EXPECT_TRUE(done.unchanged());
  }
}

TEST(Smenu, ANestedMenuLeavesTheCursorHiddenUntilTheOuterOneEnds) {
  // F1 opens an inner menu from within the outer one's key loop.
  menutest::Probe p = run_probe({"nested"}, "{F1}{Down}{Enter}{Down}{Enter}");
  EXPECT_EQ(p.status, 0);
  // The inner menu returns with the cursor hidden as the outer one has it.
  size_t inner_end = p.out.find('\n');
  ASSERT_NE(inner_end, std::string::npos) << p.out;
  EXPECT_EQ(p.out.substr(0, 8), "inner 1 ");
  EXPECT_NE(p.out.substr(0, inner_end).find(" shape 16,0 "), std::string::npos) << p.out;
  EXPECT_EQ(p.out.substr(inner_end + 1), "result 1 cursor 3,4 shape 6,7 pointer -1\n");
  EXPECT_TRUE(p.unchanged());
}

struct MouseCase {
  const char* mouse;
  const char* keys;
  int result;
};

TEST(Smenu, TheMouseChoosesCancelsAndIsIgnoredOutsideTheBand) {
  const MouseCase cases[] = {
      {"12,30,m 12,30,L", "{wait 3000}", 2},
      {"12,30,m 11,50,L", "{wait 3000}", 1},     // the band's last column
      {"12,30,m 12,70,R", "{wait 3000}", -1},    // the right button cancels anywhere
      {"12,30,m 12,51,L 12,51,l 9,30,L 9,30,l", "{wait 300}{Enter}", 2},  // frame cells
  };
  for (const MouseCase& c : cases) {
    SCOPED_TRACE(c.mouse);
    menutest::Probe p = run_probe({"main"}, c.keys, {c.mouse, ""});
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.out, "result " + std::to_string(c.result) + " cursor 3,4 shape 6,7 pointer 0\n");
    EXPECT_TRUE(p.unchanged());
  }
}

TEST(Smenu, TheHighlightFollowsThePointerWithoutAButton) {
  menutest::Probe p = run_probe({"main"}, "{wait 300}", {"11,40,m 12,40,m", ""});
  EXPECT_EQ(p.status, 1);
  EXPECT_EQ(attr_at(12, ITEM_COL), HIGHLIGHTED);
  EXPECT_EQ(attr_at(10, ITEM_COL), PLAIN);
  EXPECT_EQ(attr_at(11, ITEM_COL), PLAIN);
}

TEST(Smenu, TheClickThatEndsOneMenuDoesNotEndTheNext) {
  // The button is still down when the second menu opens: it counts only once released.
  menutest::Probe p = run_probe({"main2"}, "{wait 300}{Down}{Enter}", {"12,30,m 12,30,L", ""});
  EXPECT_EQ(p.out,
            "result 2 cursor 3,4 shape 6,7 pointer 0\n"
            "result 1 cursor 3,4 shape 6,7 pointer 0\n");
}

}  // namespace
