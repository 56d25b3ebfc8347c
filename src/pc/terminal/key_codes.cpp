// The BIOS key codes of a US keyboard: key names, characters and their scan codes.
#include "pc/key_codes.h"

#include <cctype>

#include "pc/ascii_lower.h"

namespace pc {
namespace {

// Scan codes of the printable ASCII characters 20h to 7Eh on a US keyboard.
const uint8_t PRINTABLE_SCAN[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  //  !"#$%&'()*+,-./
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,                                      // 0-9
    0x27, 0x27, 0x33, 0x0D, 0x34, 0x35, 0x03,                                                        // :;<=>?@
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,                    // A-M
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,                    // N-Z
    0x1A, 0x2B, 0x1B, 0x07, 0x0C, 0x29,                                                              // [\]^_`
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,                    // a-m
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,                    // n-z
    0x1A, 0x2B, 0x1B, 0x29,                                                                          // {|}~
};

// The scan code goes in the high byte and the character in the low one, so scan 1Eh with 'a' (61h)
// gives 1E61h.
uint16_t code(uint8_t scan, uint8_t ch) { return static_cast<uint16_t>(scan << 8 | ch); }

struct NamedKey {
  const char* name;
  uint16_t key;
};

const NamedKey NAMED[] = {
    {"Enter", KEY_ENTER},         {"Esc", KEY_ESC},
    {"Tab", KEY_TAB},             {"BackTab", KEY_BACKTAB},
    {"Backspace", KEY_BACKSPACE}, {"Up", KEY_UP},
    {"Down", KEY_DOWN},           {"Left", KEY_LEFT},
    {"Right", KEY_RIGHT},         {"Home", KEY_HOME},
    {"End", KEY_END},             {"PgUp", KEY_PGUP},
    {"PgDn", KEY_PGDN},           {"Ins", KEY_INS},
    {"Del", KEY_DEL},             {"CtrlLeft", KEY_CTRL_LEFT},
    {"CtrlRight", KEY_CTRL_RIGHT}, {"CtrlHome", KEY_CTRL_HOME},
    {"CtrlEnd", KEY_CTRL_END},    {"CtrlEnter", KEY_CTRL_ENTER},
    {"CtrlC", KEY_CTRL_C},        {"CtrlBreak", KEY_CTRL_BREAK},
};

// Compares without regard to case. Sizes are compared first, so the loop can index both names by
// one counter without passing the end of either.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i]))
      return false;
  return true;
}

}  // namespace

uint16_t key_for_char(uint8_t ch) {
  switch (ch) {
    case 0x08:
    case 0x7F:
      return KEY_BACKSPACE;
    case 0x09:
      return KEY_TAB;
    case 0x0A:
      // A line feed is Ctrl-Enter here, not Enter; only a carriage return gives KEY_ENTER.
      return KEY_CTRL_ENTER;
    case 0x0D:
      return KEY_ENTER;
    case 0x1B:
      return KEY_ESC;
    case 0x00:
      return code(0x03, 0);  // Ctrl-@
    case 0x1C:
      return code(0x2B, ch);
    case 0x1D:
      return code(0x1B, ch);
    case 0x1E:
      return code(0x07, ch);
    case 0x1F:
      return code(0x0C, ch);
    default:
      break;
  }
  // The switch has taken 00h and 1Bh to 1Fh, so only codes with a letter are left. 03h becomes 'a'
  // + 2 = 'c', table index 67, scan code 2Eh, and the key is 2E03h.
  if (ch < 0x20) return code(PRINTABLE_SCAN['a' + ch - 1 - 0x20], ch);  // Ctrl with a letter
  if (ch < 0x7F) return code(PRINTABLE_SCAN[ch - 0x20], ch);
  // Bytes from 80h up have no entry in the scan table and come back with a zero high byte.
  return ch;
}

// The low byte of an Alt key is 0, as no character belongs to it. The result 0 means that there is
// no such Alt key, which decode_input takes as Esc followed by a separate key.
uint16_t alt_key_for_char(uint8_t ch) {
  if (std::isalpha(ch)) return code(PRINTABLE_SCAN[ascii_lower(static_cast<char>(ch)) - 0x20], 0);
  // The digit row runs on from '1' at 78h to '9' at 80h; '0' follows at 81h, since it lies to the
  // right of 9 on the keyboard.
  if (ch >= '1' && ch <= '9') return code(static_cast<uint8_t>(0x78 + ch - '1'), 0);
  if (ch == '0') return code(0x81, 0);
  return 0;
}

// The table is searched before the function keys are tried. `key` is written only when the result
// is true.
bool key_for_name(std::string_view name, uint16_t& key) {
  for (const NamedKey& k : NAMED) {
    if (same_name(name, k.name)) {
      key = k.key;
      return true;
    }
  }
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    int n = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + (c - '0');
      // Leaving as soon as the number passes 10 refuses F11 and up, and keeps a long run of digits
      // from overflowing `n`.
      if (n > 10) return false;
    }
    // A leading zero is refused, so F01 is no name for F1.
    if (n < 1 || name[1] == '0') return false;
    // Neighbouring function keys differ by one in the scan code, which is the high byte: F3 is
    // KEY_F1 + 0200h.
    key = static_cast<uint16_t>(KEY_F1 + ((n - 1) << 8));
    return true;
  }
  return false;
}

}  // namespace pc
