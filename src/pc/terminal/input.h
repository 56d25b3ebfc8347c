// Terminal input: the bytes that the controlling terminal sends, read and decoded into keys (BIOS
// codes, in order, for the keyboard) and mouse reports, which move the pointer kept here (for the
// mouse driver and for drawing). It calls neither the keyboard nor the mouse.
#pragma once
#include <cstdint>
#include <deque>

namespace pc {

struct MouseEvent;

// Reads what the terminal has sent, waiting up to `timeout_ms` (-1: until something comes) when
// nothing is there, and decodes it. A terminal gone while a key is awaited ends the run with
// status 1 and a message. Esc alone is told from an escape sequence by a pause of QVR_ESC_DELAY
// milliseconds (100 unless set) after it; a longer prefix of a sequence waits twice that.
void input_pump(int timeout_ms);

// The keys decoded and not yet taken, oldest first.
std::deque<uint16_t>& input_keys();

// Keys come from a key script: the terminal's bytes are left unread.
void input_ignore_terminal();

// The pointer in the mouse driver's 640x200 virtual screen, 8x8 pixels a cell, as the reports
// leave it; the driver sets `reset` (the driver's state from function 0 on) and `shown`.
struct Pointer {
  int x = 320, y = 100;
  int buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  int clicked = 0;  // buttons pressed since the driver last read them, so that a press and its
                    // release arriving in one read of the terminal are still seen once
  bool reset = false;
  bool shown = false;
};
Pointer& input_pointer();

// A mouse report from the terminal (the reader applies each one it decodes).
void input_mouse_report(const MouseEvent& event);

// The cell of the pointer while the driver shows it; false (and -1, -1) while it is hidden.
bool pointer_cell(int& row, int& col);

// A mouse can report: keys come from a terminal that shows the PC's screen (not from a key
// script) and QVR_MOUSE is not none.
bool mouse_attached();

}  // namespace pc
