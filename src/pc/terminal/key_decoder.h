// Decoding what a terminal sends (xterm, tmux, rxvt and Linux console forms) into BIOS key codes
// and mouse reports (SGR 1006 and X10 forms).
#pragma once
#include <cstddef>
#include <cstdint>

namespace pc {

struct MouseEvent {
  int col = 0, row = 0;  // 0-based cell
  int button = 0;        // 0 left, 1 middle, 2 right, 3 none (motion without a button, X10 release)
  bool release = false;
  bool motion = false;
  bool wheel = false;
};

struct InputEvent {
  enum Kind { key_event, mouse_event, ignored } kind = ignored;
  uint16_t key = 0;
  MouseEvent mouse;
};

// Decodes the first event at the start of `s`. Returns the bytes it takes, or 0 when they may be
// the start of a longer sequence and `complete` is false: the caller then waits for more bytes (up
// to the Esc delay) and calls again, with `complete` set once nothing more came. Bytes that form no
// key (unknown or malformed sequences) come back as one `ignored` event.
size_t decode_input(const uint8_t* s, size_t n, bool complete, InputEvent& event);

}  // namespace pc
