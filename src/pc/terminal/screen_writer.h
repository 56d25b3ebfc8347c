// Turns video memory into what a terminal needs to show it: escape sequences for the cells that
// changed since the last frame, with code page 437 drawn as Unicode and the PC's colours.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

enum class ColourDepth { ansi16, palette256, truecolour };

struct Frame {
  const uint8_t* cells = nullptr;     // 80x25 (character, attribute) pairs
  int cursor_row = 0, cursor_col = 0;
  bool cursor_visible = false;
  int pointer_row = -1, pointer_col = -1;  // the mouse pointer's cell, drawn inverted; -1 for none
};

class ScreenWriter {
 public:
  explicit ScreenWriter(ColourDepth depth = ColourDepth::ansi16) : depth_(depth) {}
  void set_depth(ColourDepth depth) {
    depth_ = depth;
    invalidate();
  }
  // The terminal's contents are unknown: the next frame draws every cell.
  void invalidate() {
    valid_ = false;
    cursor_state_ = -1;
  }
  // Appends what brings the terminal from the last frame to `frame`.
  void render(const Frame& frame, std::string& out);
  // The SGR sequence (from a reset) for an attribute.
  std::string attribute_sgr(uint8_t attr) const;

 private:
  ColourDepth depth_;
  bool valid_ = false;
  uint8_t shown_[80 * 25 * 2] = {};
  int cursor_state_ = -1;  // last cursor sent: row * 80 + col, -2 hidden, -1 unknown
};

// The words of `text` in lines of at most `width` columns, broken at blanks (a longer word is cut).
std::vector<std::string> wrap_words(const std::string& text, int width);

// What clears a terminal of `cols` x `rows` and shows `text` on it, wrapped and centred, without
// the cursor.
std::string notice_screen(const std::string& text, int cols, int rows);

// The environment's colour depth: QVR_COLORS (16, 256 or truecolor) when set, else what COLORTERM
// and TERM tell.
ColourDepth colour_depth_from_environment();

}  // namespace pc
