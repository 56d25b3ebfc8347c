// The key script: parsing QVR_KEYS or standard input, and typing its keys when the buffer is empty.
#include "terminal/key_script.h"


#include "pc/ascii_lower.h"
#include "terminal/cp437.h"
#include "pc/key_codes.h"

namespace pc {
namespace {

// Nine digits at most keep the value to 999999999, which fits a 32-bit unsigned. On failure `n`
// may already hold the digits read so far.
bool parse_number(std::string_view s, unsigned& n) {
  if (s.empty() || s.size() > 9) return false;
  n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  return true;
}

// Takes the letter with or without a colon; `drive` is left alone when the text is refused.
bool parse_drive(std::string_view s, int& drive) {
  if (s.size() == 2 && s[1] == ':') s.remove_suffix(1);
  if (s.size() != 1 || drive_index(s[0]) < 0) return false;
  drive = drive_index(s[0]);
  return true;
}

// The words are views into `s`, not copies, so they last only as long as the script text. Only
// spaces separate; a run of them yields no empty word.
std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    size_t j = i;
    while (j < s.size() && s[j] != ' ') ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// Only `a` is lowered, so `b` must be given in lower case.
bool same_word(std::string_view a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (ascii_lower(a[i]) != b[i]) return false;
  // Both must end together: "wai" and "waits" are both refused for "wait".
  return i == a.size() && !b[i];
}

// The braced item between `{` and `}`.
bool parse_command(std::string_view body, ScriptItem& item) {
  std::vector<std::string_view> w = words(body);
  if (w.empty()) return false;
  // Key names are tried before commands, so a one-word command works only while no key bears its
  // name.
  if (w.size() == 1 && key_for_name(w[0], item.code)) {
    item.kind = ScriptItem::key;
    return true;
  }
  if (same_word(w[0], "wait") && w.size() == 2) {
    item.kind = ScriptItem::wait;
    return parse_number(w[1], item.ms);
  }
  if (same_word(w[0], "next") && w.size() == 1) {
    item.kind = ScriptItem::next;
    return true;
  }
  if (same_word(w[0], "eject") && w.size() == 2) {
    item.kind = ScriptItem::eject;
    return parse_drive(w[1], item.drive);
  }
  if (same_word(w[0], "insert") && w.size() == 3) {
    unsigned n;
    item.kind = ScriptItem::insert;
    // Media are counted from 1 in the script and from 0 in the item: `{insert A 2}` stores medium
    // 1. Zero is refused because it would become -1.
    if (!parse_drive(w[1], item.drive) || !parse_number(w[2], n) || n == 0) return false;
    item.medium = static_cast<int>(n) - 1;
    return true;
  }
  return false;
}

}  // namespace

// On failure `items` keeps what was parsed before the offending text, so the caller must go by the
// result. `error` is set only on failure, with byte positions counted from 1.
bool parse_key_script(std::string_view text, std::vector<ScriptItem>& items, std::string& error) {
  items.clear();
  size_t i = 0;
  while (i < text.size()) {
    ScriptItem item;
    item.start = i;
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '{') {
      // The doubled brace must be tested before the search for '}', or it would be read as the
      // start of a braced item.
      if (i + 1 < text.size() && text[i + 1] == '{') {
        item.code = key_for_char('{');
        item.length = 2;
      } else {
        // The first '}' ends the item, so a body cannot contain one. Outside braces '}' is an
        // ordinary character.
        size_t close = text.find('}', i);
        if (close == std::string_view::npos) {
          error = "the key script has an unclosed '{' at byte " + std::to_string(i + 1);
          return false;
        }
        if (!parse_command(text.substr(i + 1, close - i - 1), item)) {
          error = "the key script has an unknown item " + std::string(text.substr(i, close - i + 1)) +
                  " at byte " + std::to_string(i + 1);
          return false;
        }
        item.length = close - i + 1;
      }
    } else if (c == '\r' || c == '\n') {
      // A line end is Enter; CR LF counts once.
      item.code = KEY_ENTER;
      item.length = (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
    } else {
      char32_t u;
      size_t n = utf8_decode(reinterpret_cast<const uint8_t*>(text.data() + i), text.size() - i, u);
      // A single byte stands as it is; only longer UTF-8 sequences are mapped to the code page,
      // where a negative result means no equivalent.
      int ch = n > 1 ? unicode_to_cp437(u) : c;
      if (n == 0 || ch < 0) {
        error = "the key script has a character outside code page 437 at byte " + std::to_string(i + 1);
        return false;
      }
      item.code = key_for_char(static_cast<uint8_t>(ch));
      item.length = n;
    }
    items.push_back(item);
    // The length is at least 1 on each path that gets here, so the loop advances and the items
    // adjoin without gaps.
    i += item.length;
  }
  return true;
}

}  // namespace pc
