// BIOS key codes (scan code << 8 | character code) of a US keyboard, shared by the terminal's key
// decoder and the key script.
#pragma once
#include <cstdint>
#include <string_view>

namespace pc {

enum BiosKey : uint16_t {
  KEY_ESC = 0x011B,
  KEY_BACKSPACE = 0x0E08,
  KEY_TAB = 0x0F09,
  KEY_BACKTAB = 0x0F00,
  KEY_ENTER = 0x1C0D,
  KEY_CTRL_ENTER = 0x1C0A,
  KEY_CTRL_C = 0x2E03,
  KEY_CTRL_BREAK = 0x0000,
  KEY_F1 = 0x3B00,  // F2 to F10 follow, 3C00h to 4400h
  KEY_HOME = 0x4700,
  KEY_UP = 0x4800,
  KEY_PGUP = 0x4900,
  KEY_LEFT = 0x4B00,
  KEY_RIGHT = 0x4D00,
  KEY_END = 0x4F00,
  KEY_DOWN = 0x5000,
  KEY_PGDN = 0x5100,
  KEY_INS = 0x5200,
  KEY_DEL = 0x5300,
  KEY_CTRL_F4 = 0x6100,
  KEY_CTRL_LEFT = 0x7300,
  KEY_CTRL_RIGHT = 0x7400,
  KEY_CTRL_END = 0x7500,
  KEY_CTRL_PGDN = 0x7600,
  KEY_CTRL_HOME = 0x7700,
  KEY_CTRL_PGUP = 0x8400,
  KEY_CTRL_UP = 0x8D00,
  KEY_CTRL_DOWN = 0x9100,
};

// The key that types a character of code page 437: its scan code on a US keyboard (none for the
// characters above 7Fh); Backspace for 08h and 7Fh, Enter for 0Dh, Ctrl-Enter for 0Ah.
uint16_t key_for_char(uint8_t ch);
// Alt with a letter or digit: the scan code and character 0; 0 when the character has no Alt key.
uint16_t alt_key_for_char(uint8_t ch);
// The key named in the key script (`Enter`, `F1`, `CtrlLeft`, ...; any case); false when unknown.
bool key_for_name(std::string_view name, uint16_t& key);

}  // namespace pc
