// Terminal input: the bytes that the controlling terminal sends, read and decoded into keys (BIOS
// codes, in order, for the keyboard) and mouse reports, which move the pointer (terminal/pointer.h)
// that the mouse driver reads and the terminal draws. It calls neither the keyboard nor the mouse.
#pragma once
#include <cstdint>
#include <deque>

#include "terminal/pointer.h"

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

// A mouse report from the terminal (the reader applies each one it decodes).
void input_mouse_report(const MouseEvent& event);

// A mouse can report: keys come from a terminal that shows the PC's screen (not from a key
// script) and QVR_MOUSE is not none.
bool mouse_attached();

}  // namespace pc
