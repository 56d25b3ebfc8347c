// The screen writer: escape sequences for the cells of video memory changed since the last frame.
#include "terminal/screen_writer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "terminal/cp437.h"

namespace pc {
namespace {

struct Rgb {
  int r, g, b;
};
// Indexed by the PC attribute's colour number: bit 0 blue, bit 1 green, bit 2 red, bit 3 bright.
// Entry 6 has its green halved, which makes it brown rather than dark yellow.
const Rgb CGA[16] = {{0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
                     {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
                     {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
                     {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};
// The PC's colour order (blue first) against the terminal's (red first).
const int ANSI_ORDER[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Finds the palette entry with the least squared distance, first in the 6x6x6 cube (16 to 231),
// then in the grey ramp (232 to 255). Entries 0 to 15 are not tried, as their colours differ
// between terminals. Light grey (170, 170, 170) is 75 away from the cube's 175s but 12 from grey
// 168, so it becomes 232 + 16 = 248.
int nearest_256(const Rgb& c) {
  static const int levels[6] = {0, 95, 135, 175, 215, 255};
  auto dist = [](const Rgb& a, int r, int g, int b) {
    return (a.r - r) * (a.r - r) + (a.g - g) * (a.g - g) + (a.b - b) * (a.b - b);
  };
  int best = 16, best_d = 1 << 30;
  for (int i = 0; i < 216; ++i) {
    int d = dist(c, levels[i / 36], levels[i / 6 % 6], levels[i % 6]);
    if (d < best_d) best = 16 + i, best_d = d;
  }
  for (int i = 0; i < 24; ++i) {
    int v = 8 + 10 * i;
    int d = dist(c, v, v, v);
    if (d < best_d) best = 232 + i, best_d = d;
  }
  return best;
}

void append_number(std::string& out, int n) { out += std::to_string(n); }

// Appends only the parameters; the caller supplies the escape, the separators and the final 'm'.
// `colour` indexes CGA and must be 0 to 15.
void append_colour(std::string& out, ColourDepth depth, int colour, bool background) {
  switch (depth) {
    case ColourDepth::ansi16:
      // Bright colours use the 90 and 100 ranges. Foreground 12, bright red, is 90 + ANSI_ORDER[4]
      // = 91; background 1, blue, is 40 + 4 = 44.
      append_number(out, (colour & 8 ? (background ? 100 : 90) : (background ? 40 : 30)) + ANSI_ORDER[colour & 7]);
      break;
    case ColourDepth::palette256:
      out += background ? "48;5;" : "38;5;";
      append_number(out, nearest_256(CGA[colour]));
      break;
    case ColourDepth::truecolour:
      out += background ? "48;2;" : "38;2;";
      append_number(out, CGA[colour].r);
      out += ';';
      append_number(out, CGA[colour].g);
      out += ';';
      append_number(out, CGA[colour].b);
      break;
  }
}

// Rows and columns count from 0 here and from 1 in the escape sequence.
void move_to(std::string& out, int row, int col) {
  out += "\x1b[";
  append_number(out, row + 1);
  out += ';';
  append_number(out, col + 1);
  out += 'H';
}

}  // namespace

std::string ScreenWriter::attribute_sgr(uint8_t attr) const {
  // The leading 0 resets everything first, so blink from the previous attribute does not carry
  // over.
  std::string s = "\x1b[0;";
  append_colour(s, depth_, attr & 0x0F, false);
  s += ';';
  // The background has three bits, because bit 7 means blink. With 16 colours, attribute 1Eh gives
  // the parameters 0;93;44.
  append_colour(s, depth_, (attr >> 4) & 0x07, true);
  if (attr & 0x80) s += ";5";
  s += 'm';
  return s;
}

// Appends to `out` what turns the last frame into this one. shown_ records the cells as sent, and
// while valid_ is false it is not trusted and every cell is written.
void ScreenWriter::render(const Frame& frame, std::string& out) {
  int pointer = frame.pointer_row >= 0 ? frame.pointer_row * 80 + frame.pointer_col : -1;
  int at = -1;        // where the terminal's cursor is now (row * 80 + col), -1 unknown
  int attr_now = -1;  // the terminal's current attribute, -1 unknown
  bool wrote = false;
  for (int i = 0; i < 80 * 25; ++i) {
    uint8_t ch = frame.cells[2 * i];
    uint8_t attr = frame.cells[2 * i + 1];
    // The exclusive-or flips the three colour bits of both halves and leaves brightness and blink:
    // 07h becomes 70h. The inverted value is what shown_ keeps, so when the pointer moves on, its
    // old cell differs and is redrawn.
    if (i == pointer) attr ^= 0x77;  // the text-mode pointer: colours inverted
    if (valid_ && shown_[2 * i] == ch && shown_[2 * i + 1] == attr) continue;
    shown_[2 * i] = ch;
    shown_[2 * i + 1] = attr;
    if (!wrote) {
      out += "\x1b[?25l";  // no cursor flicker while drawing
      wrote = true;
    }
    // Writing a cell moves the cursor one to the right, so a run of changed cells needs a single
    // move.
    if (at != i) move_to(out, i / 80, i % 80);
    if (attr != attr_now) {
      out += attribute_sgr(attr);
      attr_now = attr;
    }
    append_utf8(out, cp437_to_unicode(ch));
    at = (i % 80 == 79) ? -1 : i + 1;  // after the last column the terminal waits to wrap
  }
  valid_ = true;
  // Attributes are reset so that later output does not inherit the last cell's colours.
  if (wrote) out += "\x1b[0m";
  bool on_screen = frame.cursor_row >= 0 && frame.cursor_row < 25 && frame.cursor_col >= 0 && frame.cursor_col < 80;
  // -2 stands for a cursor that is hidden or off the screen.
  int cursor = frame.cursor_visible && on_screen ? frame.cursor_row * 80 + frame.cursor_col : -2;
  // Drawing hides and moves the cursor, so after any write its state must be sent again even if it
  // is the same.
  if (cursor == cursor_state_ && !wrote) return;
  if (cursor >= 0) {
    move_to(out, frame.cursor_row, frame.cursor_col);
    out += "\x1b[?25h";
  } else if (!wrote) {
    out += "\x1b[?25l";
  }
  cursor_state_ = cursor;
}

// Breaks at spaces only and measures in bytes. Runs of spaces shrink to one, and a width below 1
// counts as 1.
std::vector<std::string> wrap_words(const std::string& text, int width) {
  auto limit = static_cast<size_t>(std::max(width, 1));
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    size_t start = text.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    size_t end = std::min(text.find(' ', start), text.size());
    std::string word = text.substr(start, end - start);
    at = end;
    // A word longer than a line is cut into full lines, and its rest starts the next one: at width
    // 4, "abcdefghij" gives "abcd", "efgh" and then "ij".
    while (word.size() > limit) {
      if (!line.empty()) lines.push_back(line), line.clear();
      lines.push_back(word.substr(0, limit));
      word.erase(0, limit);
    }
    // The 1 is the space that would join the word to the line.
    if (!line.empty() && line.size() + 1 + word.size() > limit) lines.push_back(line), line.clear();
    if (!word.empty()) line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Clears the terminal without touching ScreenWriter's shown_, so a render that follows with valid_
// still set would skip unchanged cells and leave them blank.
std::string notice_screen(const std::string& text, int cols, int rows) {
  std::vector<std::string> lines = wrap_words(text, cols > 2 ? cols - 2 : cols);
  std::string out = "\x1b[0m\x1b[2J\x1b[?25l";
  // Centred: 3 lines on 25 rows start at row 11. If there are more lines than rows, the text
  // starts at the top and the loop drops the rest.
  int top = std::max(0, (rows - static_cast<int>(lines.size())) / 2);
  for (size_t i = 0; i < lines.size() && top + static_cast<int>(i) < rows; ++i) {
    move_to(out, top + static_cast<int>(i), std::max(0, (cols - static_cast<int>(lines[i].size())) / 2));
    out += lines[i];
  }
  return out;
}

ColourDepth colour_depth_from_environment() {
  auto env = [](const char* name) -> std::string_view {
    const char* v = std::getenv(name);
    return v ? v : "";
  };
  // QVR_COLORS wins over what the terminal claims; a value not listed here is ignored and
  // detection goes on with COLORTERM, then TERM.
  std::string_view setting = env("QVR_COLORS");
  if (setting == "16") return ColourDepth::ansi16;
  if (setting == "256") return ColourDepth::palette256;
  if (setting == "truecolor" || setting == "24bit") return ColourDepth::truecolour;
  std::string_view colorterm = env("COLORTERM");
  if (colorterm == "truecolor" || colorterm == "24bit") return ColourDepth::truecolour;
  if (env("TERM").find("256color") != std::string_view::npos) return ColourDepth::palette256;
  return ColourDepth::ansi16;
}

}  // namespace pc
