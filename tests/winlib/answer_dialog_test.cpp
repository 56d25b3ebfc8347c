// dlg_answ driven by key scripts and mouse reports: the geometry of the box and its buttons, the
// focus keys and letters, the animations step by step, and the screen, cursor and pointer put
// back on every return.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "winlib/menu_probe.h"

namespace {

using menutest::attr_at;
using menutest::char_at;
using menutest::run_probe;
using menutest::Screen;
using menutest::text_at;

const std::vector<std::string> LINES = {"1457664 bytes free on C", "Source => A  Target => C", "",
                                        "Are you ready to continue?"};

// A dialog at (10, 10) in 15 on 1 with buttons in 1 on 15: the box is rows 10 to 20 with four
// lines, the buttons rows 16 to 18 with their labels on row 17.
std::vector<std::string> dialog(int type, const std::string& bord = "-2", const std::string& mult = "1",
                                const std::vector<std::string>& lines = LINES) {
  std::vector<std::string> args = {"dialog", std::to_string(type), bord, mult};
  args.insert(args.end(), lines.begin(), lines.end());
  return args;
}

constexpr uint8_t BOX = 0x1F, BUTTON = 0x71, FOCUSED_FRAME = 0x1F;

// A button's frame: top-left and bottom-right corners and the colours of its edge.
void expect_button(int left, int right, bool focused) {
  EXPECT_EQ(char_at(16, left), focused ? 201 : 218) << left;
  EXPECT_EQ(char_at(18, right), focused ? 188 : 217) << right;
  EXPECT_EQ(attr_at(16, left), focused ? FOCUSED_FRAME : BUTTON) << left;
  EXPECT_EQ(attr_at(17, left + 1), BUTTON) << left;
}

TEST(DlgAnsw, TheYesNoCancelBoxAndItsButtons) {
  menutest::Probe p = run_probe(dialog(2), "");  // the keys run out with the dialog open
  ASSERT_EQ(p.status, 1);
  EXPECT_EQ(char_at(10, 10), 201);
  EXPECT_EQ(char_at(10, 40), 187);
  EXPECT_EQ(char_at(20, 10), 200);
  EXPECT_EQ(char_at(20, 40), 188);
  EXPECT_EQ(attr_at(20, 40), BOX);
  for (int row : {9, 21})
    for (int col = 9; col <= 41; ++col) EXPECT_TRUE(p.kept(row, col)) << row << " " << col;
  for (int row = 10; row <= 20; ++row) {
    EXPECT_TRUE(p.kept(row, 9));
    EXPECT_TRUE(p.kept(row, 41));
  }
  for (int i = 0; i < 4; ++i) EXPECT_EQ(text_at(11 + i, 11, 29), (LINES[i] + std::string(29, ' ')).substr(0, 29));
  EXPECT_EQ(attr_at(11, 11), BOX);
  expect_button(12, 18, true);
  expect_button(21, 26, false);
  expect_button(29, 38, false);
  EXPECT_EQ(text_at(17, 14, 3), "YES");
  EXPECT_EQ(text_at(17, 23, 2), "NO");
  EXPECT_EQ(text_at(17, 31, 6), "CANCEL");
  EXPECT_EQ(attr_at(17, 31), BUTTON);
  EXPECT_EQ(attr_at(17, 19), BOX);
  EXPECT_EQ(attr_at(17, 28), BOX);
}

TEST(DlgAnsw, WithoutAFrameTheTextStartsInTheFirstColumn) {
  menutest::Probe p = run_probe(dialog(2, "0"), "");
  ASSERT_EQ(p.status, 1);
  EXPECT_EQ(text_at(10, 10, 23), LINES[0]);
  EXPECT_EQ(char_at(20, 38), 0);  // the edge drawn with character 0
  EXPECT_EQ(attr_at(20, 38), BOX);
  EXPECT_TRUE(p.kept(20, 39));
  expect_button(11, 17, true);
  EXPECT_EQ(text_at(17, 30, 6), "CANCEL");
}

TEST(DlgAnsw, ALongLineIsCutAtTheTextWidth) {
  std::string line = "12345678901234567890123456789012345";
  run_probe(dialog(0, "-2", "1", {line}), "");
  EXPECT_EQ(text_at(11, 11, 29), line.substr(0, 29));
  EXPECT_EQ(char_at(11, 40), 186);
  EXPECT_EQ(attr_at(11, 40), BOX);
}

struct KeyCase {
  int type;
  const char* keys;
  int result, beeps = 0;
};

TEST(DlgAnsw, KeysMoveTheFocusAndEnd) {
  const KeyCase cases[] = {
      {0, "cn", 1},          // c is no button here: it only moves the focus
      {0, "Y", 0},
      {0, "cY", 0},
      {0, "N", 1},
      {0, "{Enter}", 0},
      {0, "{Tab}{Enter}", 1},
      {0, "{Right}{Right}{Enter}", 0},
      {0, "{Left}{Enter}", 1},
      {0, "{BackTab}{BackTab}{Enter}", 0},
      {0, "{Esc}q{Up}{Enter}", 0, 3},  // other keys beep and change nothing
      {1, "c", 1},
      {1, "O", 0},
      {1, "y{Enter}", 1},
      {2, "{Tab}{Tab}{Tab}{Enter}", 0},
      {2, "{BackTab}{Enter}", 2},
      {2, "c", 2},
      {2, "n", 1},
      {2, "o{Enter}", 1},
      {7, "{Enter}", 0},  // no buttons; the focus still counts
      {7, "{Tab}{Enter}", 1},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.keys);
    menutest::Probe p = run_probe(dialog(c.type), c.keys);
    EXPECT_EQ(p.status, 0);
    EXPECT_TRUE(p.returned(c.result)) << p.out;
    EXPECT_EQ(p.beeps, c.beeps);
    EXPECT_TRUE(p.unchanged());
  }
}

TEST(DlgAnsw, ALetterOfNoButtonMovesTheFocusAndEscapeLeavesItOpen) {
  run_probe(dialog(0), "c");
  expect_button(13, 19, false);  // YES
  expect_button(32, 37, true);   // NO
  menutest::Probe p = run_probe(dialog(0), "{Esc}");
  EXPECT_EQ(p.status, 1);
  expect_button(13, 19, true);
  EXPECT_EQ(char_at(20, 40), 188);
}

struct MouseCase {
  const char* mouse;
  const char* keys;
  int result;  // -2: the keys run out with NO focused
};

TEST(DlgAnsw, TheMouseFocusesAButtonAndTheLeftButtonEnds) {
  const MouseCase cases[] = {
      {"17,34,m", "{wait 300}", -2},
      {"17,25,m 17,34,m 17,25,m", "{wait 300}", -2},  // off a button the focus stays
      {"17,25,m 16,32,L", "{wait 3000}", 1},          // the frame belongs to the button
      {"17,25,m 17,25,L 17,25,l 12,15,L 12,15,l 18,37,R 18,37,r", "{wait 300}{Enter}", 1},
      {"17,25,m 17,25,L 17,25,l 12,15,L 12,15,l", "{wait 300}{Enter}", 0},  // outside: nothing
  };
  for (const MouseCase& c : cases) {
    SCOPED_TRACE(c.mouse);
    menutest::Probe p = run_probe(dialog(0), c.keys, {c.mouse, ""});
    if (c.result == -2) {
      EXPECT_EQ(p.status, 1);
      expect_button(32, 37, true);
      expect_button(13, 19, false);
    } else {
      EXPECT_EQ(p.out, "result " + std::to_string(c.result) + " cursor 3,4 shape 6,7 pointer 0\n");
      EXPECT_TRUE(p.unchanged());
    }
  }
}

// The screens of the animation's steps as the probe recorded them.
std::vector<Screen> steps_of(const std::string& file) {
  std::string all = testsupport::read_file(file);
  std::vector<Screen> steps;
  for (size_t i = 0; i + testsupport::PAGE_BYTES <= all.size(); i += testsupport::PAGE_BYTES)
    steps.emplace_back(all.begin() + static_cast<long>(i), all.begin() + static_cast<long>(i + testsupport::PAGE_BYTES));
  return steps;
}

struct Box {
  int top = 99, left = 99, bottom = -1, right = -1;
};

// The smallest rectangle holding every cell that differs from `before`.
Box changed(const Screen& before, const Screen& step) {
  Box b;
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) {
      size_t i = static_cast<size_t>(row * 80 + col) * 2;
      if (before[i] == step[i] && before[i + 1] == step[i + 1]) continue;
      b = {std::min(b.top, row), std::min(b.left, col), std::max(b.bottom, row), std::max(b.right, col)};
    }
  return b;
}

TEST(DlgAnsw, TheBoxGrowsFromItsMiddleCell) {
  testsupport::TempDir dir;
  std::string file = dir.path() + "/steps";
  menutest::Probe p = run_probe(dialog(2), "", {"", file});
  std::vector<Screen> steps = steps_of(file);
  ASSERT_EQ(steps.size(), 16u);  // a 31-column box in steps of one cell
  Box first = changed(p.before, steps[0]);
  EXPECT_EQ(first.top, 14);
  EXPECT_EQ(first.bottom, 14);
  EXPECT_EQ(first.left, 24);
  EXPECT_LE(first.right, 25);  // a one-cell frame's top run of one
  EXPECT_EQ(steps[0][(14 * 80 + 24) * 2 + 1], BOX);
  Box last = changed(p.before, steps[15]);  // the full box is drawn after the steps
  EXPECT_EQ(last.left, 10);
  EXPECT_EQ(last.right, 39);
}

struct MultCase {
  const char* mult;
  size_t opening, closing;  // steps
};

TEST(DlgAnsw, EachShrinkingStepIsPutBackAndTheStepIsAtLeastOne) {
  const MultCase cases[] = {{"1", 16, 15}, {"0", 16, 15}, {"-3", 16, 15}, {"4", 4, 4}, {"40", 1, 0}};
  for (const MultCase& c : cases) {
    SCOPED_TRACE(c.mult);
    testsupport::TempDir dir;
    std::string file = dir.path() + "/steps";
    menutest::Probe p = run_probe(dialog(2, "-2", c.mult), "n", {"", file});
    EXPECT_TRUE(p.returned(1)) << p.out;
    EXPECT_TRUE(p.unchanged());
    std::vector<Screen> steps = steps_of(file);
    ASSERT_EQ(steps.size(), c.opening + c.closing);
    // Closing: each step's frame lies on the screen as it was, inside the step before.
    Box outer{10, 10, 20, 40};
    for (size_t i = c.opening; i < steps.size(); ++i) {
      SCOPED_TRACE(i);
      Box b = changed(p.before, steps[i]);
      EXPECT_GE(b.top, outer.top);
      EXPECT_GE(b.left, outer.left);
      EXPECT_LE(b.bottom, outer.bottom);
      EXPECT_LE(b.right, outer.right);
      if (i > c.opening) {
        EXPECT_TRUE(b.left > outer.left || b.top > outer.top);
      }
      outer = b;
    }
  }
}

TEST(DlgAnsw, TheShadowGoesWithTheBox) {
  menutest::Probe open = run_probe({"shadow", "dialog", "0", "-2", "1", "one line"}, "");
  EXPECT_EQ(open.status, 1);
  // The box is rows 10 to 17; light 1 shades the row below it from two columns in and the two
  // columns right of it.
  EXPECT_EQ(attr_at(18, 12), 0x08);
  EXPECT_EQ(attr_at(12, 42), 0x08);
  EXPECT_TRUE(open.kept(18, 11));
  menutest::Probe done = run_probe({"shadow", "dialog", "0", "-2", "1", "one line"}, "y");
  EXPECT_TRUE(done.returned(0)) << done.out;
  EXPECT_TRUE(done.unchanged());
}

}  // namespace
