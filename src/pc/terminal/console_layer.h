// The console layer of popup mode: what a program writes to the terminal, kept as an 80x25 screen
// whose current line is the bottom row (as a shell that has scrolled shows it), and laid under the
// windows that the program draws in video memory, as lines under a sheet of paper.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pc {

struct ConsoleLayer {
  uint8_t cells[80 * 25 * 2];   // (character, attribute), attribute 07h
  uint8_t placed[80 * 25 * 2];  // what the layer last put into each cell of video memory
  int col = 0;                  // the cursor's column on the bottom row
  ConsoleLayer();
};

// Console output as the terminal shows it: CR, LF, backspace, tabs to the next multiple of 8, a
// line wrapped after 80 columns; the bell is no glyph.
void layer_write(ConsoleLayer& layer, const char* text, size_t length);

// The page shows the layer: every cell.
void layer_show(ConsoleLayer& layer, uint8_t* page);

// Brings the page's layer cells up to date. A cell that differs from what the layer put there
// holds a window's cell and keeps it; once the window puts back what it covered, the cell shows the
// layer again.
void layer_sync(ConsoleLayer& layer, uint8_t* page);

}  // namespace pc
