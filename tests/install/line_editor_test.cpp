// The line editor on the PC's video memory with keys from a key script: what each key does to the
// text, the field's cells and the cursor, which keys are refused (beeps), the fields the editor
// refuses, and the prompt box around it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "beep_count.h"
#include "install/install.h"
#include "install/line_editor.h"
#include "pc/keyboard.h"
#include "pc/shared_state.h"
#include "support/screen_cells.h"

namespace {

using testsupport::attr_at;
using testsupport::char_at;
using testsupport::Screen;
using testsupport::screen;
using testsupport::text_at;

constexpr int ROW = 5, COL = 10;  // where every field of lwsline starts
constexpr int BUFFER = 100;
constexpr char UNTOUCHED = '#';

// The screen at the first key wait of the current test, taken by the key exit below.
bool take_snapshot = false;
Screen snapshot;

}  // namespace

void chr_exit() {
  if (take_snapshot) snapshot = screen(), take_snapshot = false;
}

namespace {

void use_keys(const std::string& keys) {
  std::string error;
  ASSERT_TRUE(pc::use_key_script(keys, error)) << error;
}

bool all_keys_read(const std::string& keys) { return pc::shared_state().key_script_pos == keys.size(); }

// A field and its settings; bell is on unless a case turns it off.
struct Field {
  int maxchar;
  const char* fmtstr = "";
  int fmt = 0;
  char mode = 1;
  const char* start = "";
  int autr = 0, upr = 0, spec = 0, bell = 1;
  int col = COL;  // the field's first cell on row ROW
};

struct Case {
  const char* keys;
  int key;            // what lwsline returns
  const char* text;   // the caller's buffer afterwards
  const char* cells;  // the cells from the field's first on
  int cursor;         // the cursor's column afterwards
  int beeps;
};

class LineEditor : public testing::Test {
 protected:
  void SetUp() override {
    win_init();
    testsupport::fill_pattern();
    testsupport::reset_beeps();
    curlocat(ROW, COL);
  }

  // Runs one edit of `f` with the case's keys and checks everything the case names, and that no
  // cell outside the expected ones and no byte of the buffer past the text's room changed.
  void check(const Field& f, const Case& c) {
    SCOPED_TRACE(std::string("keys ") + c.keys);
    testsupport::fill_pattern();
    testsupport::reset_beeps();
    curlocat(ROW, f.col);
    Screen before = screen();
    char buff[BUFFER];
    std::memset(buff, UNTOUCHED, sizeof buff);
    std::strcpy(buff, f.start);
    use_keys(c.keys);

    int key = lwsline(f.maxchar, buff, f.mode, f.bell, f.autr, f.upr, f.spec, f.fmt, f.fmtstr);

    EXPECT_EQ(key, c.key);
    EXPECT_TRUE(all_keys_read(c.keys)) << "read " << pc::shared_state().key_script_pos;
    EXPECT_STREQ(buff, c.text);
    int room = std::max(lws_fieldlen(f.maxchar, f.fmt, f.fmtstr), static_cast<int>(std::strlen(f.start))) + 1;
    for (int i = room; i < BUFFER; ++i) ASSERT_EQ(buff[i], UNTOUCHED) << "buffer byte " << i;
    int n = static_cast<int>(std::strlen(c.cells));
    EXPECT_EQ(text_at(ROW, f.col, n), c.cells);
    Screen after = screen();
    for (int i = 0; i < n; ++i) {
      int at = (ROW * testsupport::SCREEN_COLS + f.col + i) * 2;
      EXPECT_EQ(after[at + 1], before[at + 1]) << "attribute of cell " << i;
      after[at] = before[at];
    }
    EXPECT_TRUE(after == before) << "a cell outside the field changed";
    int row, col;
    curget(&row, &col);
    EXPECT_EQ(row, ROW);
    EXPECT_EQ(col, c.cursor);
    EXPECT_EQ(testsupport::beeps(), c.beeps);
  }

  void check_all(const Field& f, const std::vector<Case>& cases) {
    for (const Case& c : cases) check(f, c);
  }
};

// The drive prompts: a one-cell field with the template "X" and a two-character starting text.
TEST_F(LineEditor, OneCellTemplateWithALongerStartingText) {
  Field drive{.maxchar = 8, .fmtstr = "X", .fmt = 1, .mode = 0, .start = "a:"};
  check_all(drive, {
      {"{Enter}", 13, "a:", "a:", COL, 0},
      {"b{Enter}", 13, "b:", "b:", COL + 1, 0},
      {"bc{Enter}", 13, "b:", "b:", COL + 1, 1},
      {"{End}{End}{Home}{CtrlRight}{CtrlRight}{Enter}", 13, "a:", "a:", COL + 1, 0},
      {"{Del}{Ins}{Right}{Esc}", 27, "a:", "a:", COL, 0},
  });
}

// A full field: a character replaces the last cell, the moves first bring the cursor back to the
// cell it is shown on, and a refused key leaves the field full.
TEST_F(LineEditor, FullField) {
  Field three{.maxchar = 3};
  check_all(three, {
      {"abcd{Enter}", 13, "abd", "abd", COL + 2, 0},
      {"abc{Left}x{Enter}", 13, "axc", "axc", COL + 2, 0},
      {"abc{Home}z{Enter}", 13, "zbc", "zbc", COL + 1, 0},
      {"abc{Del}{Enter}", 13, "ab", "ab ", COL + 2, 0},
      {"abc{Backspace}{Backspace}{Del}{Enter}", 13, "bc", "bc ", COL, 0},
      {"abc{Right}{End}{Ins}{CtrlRight}{F2}{Enter}", 13, "abc", "abc", COL + 2, 5},
      {"abc{CtrlLeft}{Del}{Enter}", 13, "bc", "bc ", COL, 0},
  });
  check(Field{.maxchar = 1}, {"a{Left}b{Enter}", 13, "b", "b", COL, 1});
  check(Field{.maxchar = 3, .autr = 1}, {"abc", 'c', "abc", "abc", COL + 2, 0});
  check(Field{.maxchar = 2, .spec = -59}, {"ab{F1}", -59, "ab", "ab", COL + 1, 0});
  // A digit field refuses a letter for its last cell; the next keys work on the full field.
  check(Field{.maxchar = 3, .fmtstr = "999", .fmt = 3}, {"123a{Left}45{Enter}", 13, "145", "145", COL + 2, 1});
  // Without a template every other code is a character, but the moves of a full field are not.
  check(Field{.maxchar = 3, .fmt = -1}, {"abc{Ins}{Left}xy{Enter}", 13, "axy", "axy", COL + 2, 1});
  check(Field{.maxchar = 3, .fmt = -1}, {"ab{F2}{Enter}", 13, "ab\xC4", "ab\xC4", COL + 2, 0});
}

// A starting text longer than the field is shown, but no character goes past the field.
TEST_F(LineEditor, StartingTextLongerThanTheField) {
  check(Field{.maxchar = 2, .mode = 0, .start = "abc"}, {"xyzw{End}{Enter}", 13, "xyc", "xyc", COL + 2, 2});
  check(Field{.maxchar = 3, .fmtstr = "XXXX", .fmt = 3, .mode = 0, .start = "abcd"},
        {"{End}{CtrlRight}q{Enter}", 13, "abcd", "abcd", COL + 3, 1});
}

// Mode 2 refuses every end key while the text is empty; the extra end key still ends the edit.
TEST_F(LineEditor, ModeTwoAndTheExtraEndKey) {
  Field empty{.maxchar = 5, .mode = 2, .spec = -59};
  check_all(empty, {
      {"{Enter}{Esc}{Tab}{BackTab}{CtrlEnter}{Up}{Down}{PgUp}{PgDn}{CtrlHome}{CtrlEnd}{F1}", -59, "", "     ",
       COL, 11},
      {"{Enter}x{Enter}", 13, "x", "x    ", COL + 1, 1},
      {"x{Backspace}{Del}{Esc}{F1}", -59, "", "     ", COL, 1},
  });
  // Mode 0 and mode 1 end on an empty text; mode 1 clears the caller's text first.
  check(Field{.maxchar = 5, .mode = 1, .start = "old"}, {"{Esc}", 27, "", "     ", COL, 0});
  check(Field{.maxchar = 5, .mode = 0, .start = ""}, {"{Tab}", 9, "", "     ", COL, 0});
}

// The integer mode: a digit or '-' first, and no blank after a non-blank when the edit ends.
TEST_F(LineEditor, IntegerMode) {
  Field integer{.maxchar = 4, .fmtstr = "XXXX", .fmt = 2};
  check_all(integer, {
      {"12 {Enter}{Backspace}{Del}{Enter}", 13, "12", "12  ", COL + 2, 1},
      {"1 2{Enter}{Home}{Del}{Del}{Enter}", 13, "2", "2   ", COL, 1},
      {"a-5{Enter}", 13, "-5", "-5  ", COL + 2, 1},
      {" 7{Enter}", 13, "7", "7   ", COL + 1, 1},
  });
  Field start = integer;
  start.mode = 0;
  start.start = "12";
  check(start, {"{Enter}", 13, "12", "12  ", COL, 0});
  start.start = "  12";
  check(start, {"{Enter}", 13, "  12", "  12", COL, 0});
  start.start = "12 ";
  check(start, {"{Enter}{End}{Backspace}{Del}{Enter}", 13, "12", "12  ", COL + 2, 1});
  EXPECT_EQ(chekint(""), 0);
  EXPECT_EQ(chekint("   "), 0);
  EXPECT_EQ(chekint("  -12"), 0);
  EXPECT_EQ(chekint("12 "), 1);
  EXPECT_EQ(chekint("1 2"), 1);
}

// Fixed template characters: shown from the start, placed by the editor, passed over by Left.
TEST_F(LineEditor, TemplateWithAFixedCharacter) {
  Field date{.maxchar = 5, .fmtstr = "99/99", .fmt = 3};
  check_all(date, {
      {"{Enter}", 13, "", "  /  ", COL, 0},
      {"1234{Enter}", 13, "12/34", "12/34", COL + 4, 0},
      {"123{Left}{Left}9{Enter}", 13, "19/3", "19/3 ", COL + 3, 0},
      {"12{Left}{Left}{Left}{Enter}", 13, "12/", "12/  ", COL, 1},
      {"1a/2{Enter}", 13, "12/", "12/  ", COL + 3, 2},
  });
  // Cut to the template's first three cells, the field ends with its fixed character.
  check(Field{.maxchar = 3, .fmtstr = "99/99", .fmt = 3, .autr = 1}, {"12", '/', "12/", "12/", COL + 2, 0});
  check(Field{.maxchar = 6, .fmtstr = "AA-99", .fmt = 3, .upr = 1}, {"ab1x2{Enter}", 13, "AB-12", "AB-12", COL + 4, 1});
  // Fixed characters that a typed key could not be: first in the integer mode, above 0x7F.
  check(Field{.maxchar = 4, .fmtstr = "$999", .fmt = 2}, {"12{Enter}", 13, "$12", "$12 ", COL + 3, 0});
  check(Field{.maxchar = 4, .fmtstr = "999\xF8", .fmt = 3}, {"123{Enter}", 13, "123\xF8", "123\xF8", COL + 3, 0});
}

// Masked positions: fmt 1 shows 'X' for every character typed; the other template modes show a
// character as typed and mask it when they redraw it.
TEST_F(LineEditor, MaskedPositions) {
  check(Field{.maxchar = 3, .fmtstr = "PPP", .fmt = 1}, {"abc{Enter}", 13, "abc", "XXX", COL + 2, 0});
  Field masked{.maxchar = 3, .fmtstr = "PPP", .fmt = 3};
  check_all(masked, {
      {"abc{Enter}", 13, "abc", "abc", COL + 2, 0},
      {"abc{Home}{End}{Enter}", 13, "abc", "XXX", COL + 2, 0},
      {"ab{Home}{CtrlRight}{Enter}", 13, "ab", "XX ", COL + 2, 0},
  });
  masked.mode = 0;
  masked.start = "ab";
  check_all(masked, {
      {"{Enter}", 13, "ab", "XX ", COL, 0},
      {"{Ins}{Enter}", 13, " ab", " ab", COL, 0},
  });
}

// Word moves.
TEST_F(LineEditor, WordMoves) {
  Field words{.maxchar = 20, .mode = 0, .start = "one two  three"};
  check_all(words, {
      {"{End}{CtrlLeft}X{Enter}", 13, "one two  Xhree", "one two  Xhree      ", COL + 10, 0},
      {"{End}{CtrlLeft}{CtrlLeft}X{Enter}", 13, "one Xwo  three", "one Xwo  three      ", COL + 5, 0},
      {"{CtrlRight}{CtrlRight}X{Enter}", 13, "one two Xthree", "one two Xthree      ", COL + 9, 0},
      {"{CtrlRight}{CtrlRight}{CtrlRight}{CtrlRight}{Enter}", 13, "one two  three", "one two  three      ",
       COL + 14, 0},
  });
  check(Field{.maxchar = 8, .mode = 0, .start = "   x"}, {"{End}{Left}{CtrlLeft}y{Enter}", 13, "y  x", "y  x    ", COL + 1, 0});
  check(Field{.maxchar = 8, .mode = 0, .start = "ab"}, {"{End}{Left}{CtrlRight}z{Enter}", 13, "az", "az      ", COL + 2, 0});
}

// Insert and delete move the rest of the text; template mode 1 ignores both keys.
TEST_F(LineEditor, InsertAndDelete) {
  Field text{.maxchar = 6, .mode = 0, .start = "abcd"};
  check_all(text, {
      {"{Right}{Del}{Enter}", 13, "bcd", "bcd   ", COL, 0},
      {"{End}{Left}{Left}{Ins}{Enter}", 13, "ab cd", "ab cd ", COL + 2, 0},
      {"{Ins}{Ins}{Ins}{Enter}", 13, "  abcd", "  abcd", COL, 1},
      {"{Del}{Del}{Del}{Del}{Del}{Enter}", 13, "", "      ", COL, 1},
      {"{End}{Del}{Enter}", 13, "abcd", "abcd  ", COL + 4, 1},
  });
  check(Field{.maxchar = 4, .fmtstr = "XXXX", .fmt = 1, .mode = 0, .start = "abcd"},
        {"{Del}{Ins}{Enter}", 13, "abcd", "abcd", COL, 0});
}

// Fields the editor refuses return at once without a key read, a cell drawn or a byte written.
TEST_F(LineEditor, RefusedFields) {
  struct Refused {
    int maxchar, fmt;
    const char* fmtstr;
  };
  const Refused refused[] = {
      {80, 0, ""}, {200, -1, ""}, {0, 0, ""}, {-1, 0, ""}, {5, 1, ""}, {5, 1, nullptr}, {2, 3, "99/99"},
      {1, 1, "9-99"},
  };
  use_keys("");
  Screen before = screen();
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.maxchar);
    char buff[BUFFER] = "keep";
    EXPECT_EQ(lwsline(r.maxchar, buff, 1, 1, 0, 0, 0, r.fmt, r.fmtstr), LWS_REFUSED);
    EXPECT_STREQ(buff, "keep");
    EXPECT_TRUE(screen() == before);
    const char* prompt[] = {"prompt"};
    EXPECT_EQ(lws_getln(3, 3, prompt, 1, 15, 1, 2, 1, 0, r.maxchar, buff, 1, r.fmt, r.fmtstr), -2);
    EXPECT_TRUE(screen() == before);
    EXPECT_EQ(win_top, nullptr);
  }
  EXPECT_EQ(testsupport::beeps(), 0);
  // The longest field, and a cut field that ends before a placeholder.
  std::string keys = std::string(80, 'x') + "{Enter}";
  check(Field{.maxchar = 79, .col = 0}, {keys.c_str(), 13, std::string(79, 'x').c_str(), std::string(79, 'x').c_str(), 78, 0});
  check(Field{.maxchar = 3, .fmtstr = "9-99", .fmt = 3}, {"1234{Enter}", 13, "1-4", "1-4", COL + 2, 0});
}

class LinePrompt : public testing::Test {
 protected:
  void SetUp() override {
    win_init();
    testsupport::fill_pattern();
    curlocat(3, 4);
    before = screen();
  }
  void TearDown() override { take_snapshot = false; }

  int prompt(int row, int col, const std::string& keys, char* buff, int bord = 2, int inlen = 8, int inmode = 0,
             int infmt = 1, const char* fmtstr = "X") {
    use_keys(keys);
    const char* lines[] = {"Source drive:"};
    return lws_getln(row, col, lines, 1, 15, 1, bord, 1, 2, inlen, buff, inmode, infmt, fmtstr);
  }

  // Everything as before the call, the cursor included.
  void expect_put_back() {
    EXPECT_TRUE(screen() == before);
    int row, col;
    curget(&row, &col);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(col, 4);
    EXPECT_EQ(win_top, nullptr);
  }

  Screen before;
};

TEST_F(LinePrompt, TheDrivePromptBox) {
  char buff[6] = "a:";
  take_snapshot = true;
  EXPECT_EQ(prompt(10, 10, "b{Enter}", buff), 2);
  EXPECT_STREQ(buff, "b:");
  expect_put_back();

  // The box as the user saw it: 2 text rows of 13 columns (the prompt is wider than the field's
  // column 2 + 8 cells + 2) in a double frame, the starting text at row 1, column 2 inside it.
  ASSERT_FALSE(snapshot.empty());
  auto cell = [](int row, int col) { return snapshot[(row * testsupport::SCREEN_COLS + col) * 2]; };
  auto attr = [](int row, int col) { return snapshot[(row * testsupport::SCREEN_COLS + col) * 2 + 1]; };
  EXPECT_EQ(cell(10, 10), 0xC9);
  EXPECT_EQ(cell(10, 24), 0xBB);
  EXPECT_EQ(cell(13, 10), 0xC8);
  EXPECT_EQ(cell(13, 24), 0xBC);
  std::string prompt_row, field_row;
  for (int c = 11; c < 24; ++c) prompt_row += static_cast<char>(cell(11, c)), field_row += static_cast<char>(cell(12, c));
  EXPECT_EQ(prompt_row, "Source drive:");
  EXPECT_EQ(field_row, "  a:         ");
  EXPECT_EQ(attr(12, 13), 0x1F);
  EXPECT_EQ(attr(11, 11), 0x1F);
}

TEST_F(LinePrompt, EscAndThePlacesWhereTheBoxFits) {
  char buff[6] = "c:";
  EXPECT_EQ(prompt(10, 10, "x{Esc}", buff), 27);
  EXPECT_STREQ(buff, "x:");
  expect_put_back();

  // The box is 2 text rows and 13 text columns: row + 2 must not pass 24, col + 13 not 79 (the
  // frame not counted). Without a frame those are the box's own edges.
  struct Place {
    int row, col, bord, result;
  };
  for (const Place& p : {Place{22, 66, 0, 2}, Place{23, 10, 0, -2}, Place{10, 67, 0, -2}, Place{23, 10, 2, -2},
                         Place{10, 67, 2, -2}, Place{0, 0, 2, 2}}) {
    SCOPED_TRACE(p.row * 100 + p.col);
    std::strcpy(buff, "a:");
    EXPECT_EQ(prompt(p.row, p.col, p.result == -2 ? "" : "{Enter}", buff, p.bord), p.result);
    expect_put_back();
  }
}

TEST_F(LinePrompt, ATextOf27CharactersLooksLikeEsc) {
  char buff[BUFFER] = "";
  EXPECT_EQ(prompt(5, 5, std::string(27, 'z') + "{Enter}", buff, 2, 30, 1, 0, ""), 27);
  EXPECT_EQ(std::string(buff), std::string(27, 'z'));
  expect_put_back();
}

}  // namespace
