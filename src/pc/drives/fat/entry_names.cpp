// 8.3 names in the directory entry's form, and DOS's wildcard matching on them.
#include "drives/fat/entry_names.h"

#include <cstring>

namespace pc::fat {
namespace {

// Converts names between their typed form and the 11 bytes of a slot: eight for the base, three
// for the extension, padded with spaces and without the dot. entry_name builds that form for names
// and patterns, usable_name judges stored bytes, shown_name restores the dot, and name_matches
// compares a pattern with a stored name. Since a first byte of 0xE5 marks a free slot, a name
// starting with it is stored with 0x05, and shown_name turns it back.
uint8_t upper(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c; }

bool forbidden(uint8_t c) { return c < 0x20 || std::strchr("\"*+,/:;<=>?[\\]|. ", c) != nullptr; }

// One part (name or extension) into `out` of `width` bytes.
NameForm fill_part(std::string_view part, uint8_t* out, size_t width, bool allow_wildcards) {
  std::memset(out, ' ', width);
  NameForm form = NameForm::ok;
  // Characters beyond the width are dropped unchecked: LONGFILENAME becomes LONGFILE.
  for (size_t i = 0, o = 0; i < part.size() && o < width; ++i) {
    uint8_t c = upper(static_cast<uint8_t>(part[i]));
    if (c == '*' || c == '?') {
      if (!allow_wildcards) return NameForm::wildcard;
      form = NameForm::wildcard;
      if (c == '*') {
        std::memset(out + o, '?', width - o);
        break;
      }
    } else if (forbidden(c)) {
      return NameForm::invalid;
    }
    out[o++] = c;
  }
  return form;
}

}  // namespace

NameForm entry_name(std::string_view component, RawName out, bool allow_wildcards) {
  if (component == "." || component == "..") {
    std::memset(out, ' ', 11);
    std::memcpy(out, component.data(), component.size());
    return NameForm::ok;
  }
  // Without this the extension would be blank and match only names that have none.
  if (allow_wildcards && component == "*") component = "*.*";
  size_t dot = component.find('.');
  std::string_view base = component.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : component.substr(dot + 1);
  if (base.empty() || ext.find('.') != std::string_view::npos) return NameForm::invalid;
  NameForm a = fill_part(base, out, 8, allow_wildcards);
  if (a == NameForm::invalid || (a == NameForm::wildcard && !allow_wildcards)) return a;
  NameForm b = fill_part(ext, out + 8, 3, allow_wildcards);
  // A wildcard in either part makes the whole name a pattern.
  if (b != NameForm::ok) return b;
  if (out[0] == 0xE5) out[0] = 0x05;
  return a;
}

bool usable_name(const uint8_t* raw) {
  if (std::memcmp(raw, ".          ", 11) == 0 || std::memcmp(raw, "..         ", 11) == 0) return true;
  if (raw[0] == ' ') return false;
  for (int part = 0; part < 2; ++part) {
    const uint8_t* p = raw + (part ? 8 : 0);
    int width = part ? 3 : 8;
    int end = width;
    while (end > 0 && p[end - 1] == ' ') --end;
    // Only trailing spaces are padding; one inside a part makes the name unusable.
    for (int i = 0; i < end; ++i) {
      if (part == 0 && i == 0 && p[0] == 0x05) continue;  // stands for 0xE5
      if (forbidden(p[i])) return false;
    }
  }
  return true;
}

std::string shown_name(const uint8_t* raw) {
  std::string s;
  for (int i = 0; i < 8 && raw[i] != ' '; ++i) s += static_cast<char>(i == 0 && raw[0] == 0x05 ? 0xE5 : raw[i]);
  if (raw[8] != ' ') {
    s += '.';
    for (int i = 8; i < 11 && raw[i] != ' '; ++i) s += static_cast<char>(raw[i]);
  }
  return s;
}

bool name_matches(const uint8_t* pattern, const uint8_t* raw) {
  for (int i = 0; i < 11; ++i)
    if (pattern[i] != '?' && pattern[i] != upper(raw[i])) return false;
  return true;
}

}  // namespace pc::fat
