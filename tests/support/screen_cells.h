// Test support: the cells of the PC's video memory (page 0) as the programs left them, and the
// readers of a screen recorded from it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pc/video.h"

namespace testsupport {

constexpr int SCREEN_COLS = pc::SCREEN_COLS;
constexpr int PAGE_BYTES = pc::SCREEN_COLS * pc::SCREEN_ROWS * 2;

using Screen = std::vector<uint8_t>;

inline Screen screen() {
  const uint8_t* v = pc::video_page(0);
  return Screen(v, v + PAGE_BYTES);
}

inline uint8_t char_at(int row, int col) { return pc::video_page(0)[(row * SCREEN_COLS + col) * 2]; }
inline uint8_t attr_at(int row, int col) { return pc::video_page(0)[(row * SCREEN_COLS + col) * 2 + 1]; }

inline std::string text_at(int row, int col, int length) {
  std::string s;
  for (int i = 0; i < length; ++i) s += static_cast<char>(char_at(row, col + i));
  return s;
}

// A recorded screen's character and attribute at a cell, and its characters from a cell on.
inline uint8_t char_in(const Screen& s, int row, int col) { return s[static_cast<size_t>((row * SCREEN_COLS + col) * 2)]; }
inline uint8_t attr_in(const Screen& s, int row, int col) { return s[static_cast<size_t>((row * SCREEN_COLS + col) * 2 + 1)]; }
inline std::string text_in(const Screen& s, int row, int col, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += static_cast<char>(char_in(s, row, col + i));
  return text;
}

// Fills page 0 with a pattern of characters and attributes that no routine draws by itself.
inline void fill_pattern() {
  uint8_t* v = pc::video_page(0);
  for (int i = 0; i < PAGE_BYTES / 2; ++i) {
    v[2 * i] = static_cast<uint8_t>('!' + i % 90);
    v[2 * i + 1] = static_cast<uint8_t>(i * 7 % 256);
  }
}

}  // namespace testsupport
