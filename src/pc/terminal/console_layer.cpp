// The console layer under the windows of popup mode. Declared in console_layer.h.
#include "terminal/console_layer.h"

#include <cstring>

namespace pc {
namespace {

constexpr int COLS = 80, ROWS = 25;
constexpr uint8_t ATTRIBUTE = 0x07;
constexpr size_t ROW_BYTES = COLS * 2;

void blank_row(uint8_t* row) {
  for (int c = 0; c < COLS; ++c) {
    row[2 * c] = ' ';
    row[2 * c + 1] = ATTRIBUTE;
  }
}

// The cursor never leaves the bottom row, so a new line scrolls: rows 1 to 24 move up one, in
// overlapping memory.
void new_line(ConsoleLayer& layer) {
  std::memmove(layer.cells, layer.cells + ROW_BYTES, ROW_BYTES * (ROWS - 1));
  blank_row(layer.cells + ROW_BYTES * (ROWS - 1));
  layer.col = 0;
}

void put(ConsoleLayer& layer, uint8_t ch) {
  // A full row leaves col at 80, so 80 characters and then '\n' scroll once, not twice.
  if (layer.col == COLS) new_line(layer);  // the terminal wraps when the next character comes
  layer.cells[ROW_BYTES * (ROWS - 1) + 2 * layer.col] = ch;
  ++layer.col;
}

}  // namespace

ConsoleLayer::ConsoleLayer() {
  for (int r = 0; r < ROWS; ++r) blank_row(cells + ROW_BYTES * r);
  // Until layer_show runs, layer_sync thus claims only blank cells with attribute 07h.
  std::memcpy(placed, cells, sizeof placed);
}

void layer_write(ConsoleLayer& layer, const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    auto ch = static_cast<uint8_t>(text[i]);
    switch (ch) {
      case '\a':
        break;
      case '\b':
        if (layer.col > 0) --layer.col;
        break;
      case '\t':
        // At least one blank is put: column 8 goes to 16, and column 80 wraps first and ends at 8.
        do put(layer, ' ');
        while (layer.col % 8 != 0);
        break;
      case '\n':
        new_line(layer);
        break;
      case '\r':
        layer.col = 0;
        break;
      default:
        put(layer, ch);
    }
  }
}

void layer_show(ConsoleLayer& layer, uint8_t* page) {
  std::memcpy(page, layer.cells, sizeof layer.cells);
  std::memcpy(layer.placed, layer.cells, sizeof layer.cells);
}

void layer_sync(ConsoleLayer& layer, uint8_t* page) {
  for (size_t i = 0; i < sizeof layer.cells; i += 2) {
    // placed stays as it was for a covered cell, so the cell matches again once the window
    // restores the old character and attribute, and the next sync brings it up to date.
    if (page[i] != layer.placed[i] || page[i + 1] != layer.placed[i + 1]) continue;
    page[i] = layer.placed[i] = layer.cells[i];
    page[i + 1] = layer.placed[i + 1] = layer.cells[i + 1];
  }
}

}  // namespace pc
