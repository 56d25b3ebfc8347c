// The key script: the keys and commands that stand in for a person at the keyboard (QVR_KEYS, or
// standard input without a terminal). Characters stand for themselves (a line end is Enter);
// `{Name}` names a key, `{wait MS}` pauses, `{next}` is Ctrl-F4, `{insert A N}` and `{eject A}`
// change the medium of a drive, `{{` is a '{'.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

struct ScriptItem {
  enum Kind { key, wait, next, insert, eject } kind = key;
  uint16_t code = 0;     // key: the BIOS key code
  unsigned ms = 0;       // wait
  int drive = 0;         // insert, eject: 0 for A
  int medium = 0;        // insert: 0-based
  size_t start = 0;      // byte offset of the item in the script
  size_t length = 0;     // bytes it takes
};

// Splits a whole script into items; false with a message naming the offending text.
bool parse_key_script(std::string_view text, std::vector<ScriptItem>& items, std::string& error);

}  // namespace pc
