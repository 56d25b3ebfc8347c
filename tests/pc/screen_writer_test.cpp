// The screen writer: only changed cells are sent, colours in each depth, cursor and mouse pointer;
// the words of a notice wrapped for a small terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/screen_writer.h"

namespace {

using namespace pc;

struct Screen {
  std::vector<uint8_t> cells = std::vector<uint8_t>(80 * 25 * 2);
  Screen() {
    for (size_t i = 0; i < cells.size(); i += 2) {
      cells[i] = ' ';
      cells[i + 1] = 0x07;
    }
  }
  void set(int row, int col, uint8_t ch, uint8_t attr) {
    cells[(row * 80 + col) * 2] = ch;
    cells[(row * 80 + col) * 2 + 1] = attr;
  }
  Frame frame() const {
    Frame f;
    f.cells = cells.data();
    return f;
  }
};

TEST(ScreenWriter, OnlyChangedCellsAreSent) {
  ScreenWriter w(ColourDepth::ansi16);
  Screen s;
  std::string first;
  w.render(s.frame(), first);
  EXPECT_GT(first.size(), 2000u);  // every cell once

  std::string again;
  w.render(s.frame(), again);
  EXPECT_EQ(again, "");

  s.set(3, 5, 'X', 0x1E);
  s.set(3, 6, 0xC9, 0x1E);
  s.set(24, 79, 0x00, 0x07);  // NUL shows as a blank
  std::string one;
  w.render(s.frame(), one);
  EXPECT_EQ(one, "\x1b[?25l\x1b[4;6H\x1b[0;93;44mX╔\x1b[25;80H\x1b[0;37;40m \x1b[0m");

  // After invalidate() everything is drawn again, as a new writer draws it.
  w.invalidate();
  std::string all, fresh;
  w.render(s.frame(), all);
  ScreenWriter(ColourDepth::ansi16).render(s.frame(), fresh);
  EXPECT_EQ(all, fresh);
  EXPECT_NE(all, first);
}

TEST(ScreenWriter, ColoursInEachDepth) {
  struct Case {
    ColourDepth depth;
    uint8_t attr;
    const char* sgr;
  };
  const Case cases[] = {
      {ColourDepth::ansi16, 0x1E, "\x1b[0;93;44m"},
      {ColourDepth::ansi16, 0x4F, "\x1b[0;97;41m"},
      {ColourDepth::ansi16, 0x06, "\x1b[0;33;40m"},  // brown as dark yellow
      {ColourDepth::ansi16, 0x8E, "\x1b[0;93;40;5m"},
      {ColourDepth::palette256, 0x1E, "\x1b[0;38;5;227;48;5;19m"},
      {ColourDepth::palette256, 0x07, "\x1b[0;38;5;248;48;5;16m"},
      {ColourDepth::truecolour, 0x1E, "\x1b[0;38;2;255;255;85;48;2;0;0;170m"},
      {ColourDepth::truecolour, 0x6A, "\x1b[0;38;2;85;255;85;48;2;170;85;0m"},
      {ColourDepth::truecolour, 0xF0, "\x1b[0;38;2;0;0;0;48;2;170;170;170;5m"},
  };
  for (const Case& c : cases) EXPECT_EQ(ScreenWriter(c.depth).attribute_sgr(c.attr), c.sgr) << int(c.attr);
}

TEST(ScreenWriter, CursorAndMousePointer) {
  ScreenWriter w(ColourDepth::ansi16);
  Screen s;
  std::string out;
  w.render(s.frame(), out);

  Frame f = s.frame();
  f.cursor_visible = true;
  f.cursor_row = 10;
  f.cursor_col = 20;
  out.clear();
  w.render(f, out);
  EXPECT_EQ(out, "\x1b[11;21H\x1b[?25h");
  out.clear();
  w.render(f, out);
  EXPECT_EQ(out, "");
  f.cursor_row = 25;  // off the screen: hidden
  out.clear();
  w.render(f, out);
  EXPECT_EQ(out, "\x1b[?25l");

  // The pointer inverts its cell's colours, and the cell is drawn plain again when it leaves.
  f.pointer_row = 0;
  f.pointer_col = 1;
  out.clear();
  w.render(f, out);
  EXPECT_EQ(out, "\x1b[?25l\x1b[1;2H\x1b[0;30;47m \x1b[0m");
  f.pointer_row = -1;
  out.clear();
  w.render(f, out);
  EXPECT_EQ(out, "\x1b[?25l\x1b[1;2H\x1b[0;37;40m \x1b[0m");
}

TEST(ScreenWriter, NoticesBreakBetweenWordsAndCutOnlyAWordTooLong) {
  struct Case {
    const char* text;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"the PC's screen needs 80 columns", 12, {"the PC's", "screen needs", "80 columns"}},
      {"  spaced   out  ", 20, {"spaced out"}},
      {"exactly ten", 11, {"exactly ten"}},
      {"a unbreakable word", 5, {"a", "unbre", "akabl", "e", "word"}},
      {"", 10, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(wrap_words(c.text, c.width), c.lines) << c.text;
}

}  // namespace
