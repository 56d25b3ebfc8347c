// The popup kit's own state: the display found by pop_video_init and the table of windows, with
// the cell and rectangle helpers that the kit's files share. Not for use outside the kit.
#pragma once
#include <cstdint>

struct PopDisplay {
  int initialised = 0;
  int video_class = 0;          // 0 monochrome, 1 colour text, 2 graphics, 3 other modes from 8 on
  uint16_t segment = 0xB000;
  int columns = 80, rows = 25;
  int snow_free = 0;            // the PC's video memory shows no snow, so writes never wait
  int cursor_row = 0, cursor_col = 0;      // where the cursor goes back when the last window closes
  int cursor_start = 0, cursor_end = 0;    // the shape read at init
  int page = 0;
  uint8_t attribute = 0x07;     // current attribute: text, frames, clearing
  uint8_t screen_attribute = 0x07;
  int active = 0;               // slot of the topmost window, 0 for the plain screen
  bool screen_shown = false;    // the kit has asked the terminal to show the emulated screen
  uint8_t* video = nullptr;     // the cells at segment:0000
};

constexpr int POP_SLOTS = 49;

struct PopWindow {
  uint8_t state = 0;            // 0 free, 1 shown
  uint8_t below = 0, above = 0;
  int16_t top = 0, left = 0, bottom = 0, right = 0;  // frame included, inclusive
  int16_t cursor_row = 0, cursor_col = 0;            // (1, 1): first cell inside the frame
  int16_t style = 0;
  uint8_t attribute = 0;        // for text written into the window
  uint8_t window_attribute = 0; // background * 16 + foreground, given at open
  uint8_t* save = nullptr;      // the covered cells, row by row, character then attribute
};

extern PopDisplay pop_display;
extern PopWindow pop_windows[POP_SLOTS + 1];  // slot 0 stands for the plain screen

inline bool pop_shown_window(int handle) {
  return handle >= 1 && handle <= POP_SLOTS && pop_windows[handle].state == 1;
}

void pop_write_cell(int row, int col, uint8_t ch, uint8_t attribute);
void pop_save_rect(const PopWindow& w);     // screen -> save buffer
void pop_restore_rect(const PopWindow& w);  // save buffer -> screen
void pop_swap_rect(const PopWindow& w);     // exchanges screen and save buffer
void pop_set_hardware_cursor(int row, int col);
void pop_draw_frame(int top, int left, int bottom, int right, int style);
void pop_clear_inside(int top, int left, int bottom, int right);
void pop_grow_frame(const PopWindow& w);
void pop_bring_to_top(int handle);
