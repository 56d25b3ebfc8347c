// The console layer under popup windows: lines kept bottom-aligned as a shell shows them, scrolling
// on under a window's cells without touching them, and shown again once the window puts back what
// it covered.
#include "terminal/console_layer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using pc::ConsoleLayer;

std::string row_text(const uint8_t* cells, int row) {
  std::string s;
  for (int c = 0; c < 80; ++c) s += static_cast<char>(cells[(row * 80 + c) * 2]);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

void write(ConsoleLayer& layer, const std::string& text) { pc::layer_write(layer, text.data(), text.size()); }

TEST(ConsoleLayer, LinesStandAtTheBottomAsTheTerminalShowsThem) {
  ConsoleLayer layer;
  write(layer, "first\nsecond\r\nthird\ttab\a\nover\rOV\nback\b\bCK\n" + std::string(80, 'x'));
  std::vector<std::string> rows;
  for (int r = 18; r < 25; ++r) rows.push_back(row_text(layer.cells, r));
  EXPECT_EQ(rows, (std::vector<std::string>{"", "first", "second", "third   tab", "OVer", "baCK", std::string(80, 'x')}));
  EXPECT_EQ(layer.col, 80);  // the next character wraps, as the terminal's does
  write(layer, "\n");
  EXPECT_EQ(row_text(layer.cells, 23), std::string(80, 'x'));
  EXPECT_EQ(row_text(layer.cells, 24), "");
  write(layer, std::string(85, 'y'));
  EXPECT_EQ(row_text(layer.cells, 23), std::string(80, 'y'));
  EXPECT_EQ(row_text(layer.cells, 24), "yyyyy");
  EXPECT_EQ(layer.cells[1], 0x07);
}

TEST(ConsoleLayer, LinesScrollUnderAWindowAndShowOnceItIsGone) {
  ConsoleLayer layer;
  uint8_t page[80 * 25 * 2];
  write(layer, "before\n");
  pc::layer_show(layer, page);
  EXPECT_EQ(row_text(page, 23), "before");

  // A window over rows 20 to 24, columns 0 to 9, its covered cells saved as a popup kit does.
  std::vector<uint8_t> saved;
  for (int r = 20; r < 25; ++r) {
    saved.insert(saved.end(), page + r * 160, page + r * 160 + 20);
    for (int c = 0; c < 10; ++c) page[r * 160 + 2 * c] = '#', page[r * 160 + 2 * c + 1] = 0x2F;
  }
  write(layer, "one line\ntwo lines, longer\n");
  pc::layer_sync(layer, page);
  EXPECT_EQ(row_text(page, 21), "##########");
  EXPECT_EQ(row_text(page, 23), "########## longer");
  EXPECT_EQ(row_text(page, 19), "");
  EXPECT_EQ(row_text(page, 10), "");

  for (int r = 20; r < 25; ++r) std::memcpy(page + r * 160, saved.data() + (r - 20) * 20, 20);
  pc::layer_sync(layer, page);
  EXPECT_EQ(row_text(page, 21), "before");
  EXPECT_EQ(row_text(page, 22), "one line");
  EXPECT_EQ(row_text(page, 23), "two lines, longer");
  EXPECT_EQ(std::memcmp(page, layer.cells, sizeof page), 0);
}

}  // namespace
