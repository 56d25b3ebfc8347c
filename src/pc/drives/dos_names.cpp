// The DOS rules for names. Declared in pc/dos_names.h.
#include "pc/dos_names.h"

#include <cstring>

#include "pc/ascii_lower.h"

namespace pc {

bool has_wildcard(std::string_view name) {
  // One scan of the name (find_first_of would search its set for every character).
  for (char ch : name)
    if (ch == '*' || ch == '?') return true;
  return false;
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

bool name_before(std::string_view a, std::string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    char x = ascii_lower(a[i]), y = ascii_lower(b[i]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;  // names that differ only in case keep a fixed order
}

bool device_name(std::string_view name, std::string& device) {
  static const std::string_view DEVICES[] = {"NUL",  "CON",  "PRN",  "AUX",  "COM1", "COM2",  "COM3",
                                             "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
  const std::string_view base = name.substr(0, name.find('.'));
  // Names of another length or first letter, nearly all, are told at once.
  if (base.size() < 3 || base.size() > 6 || !std::strchr("ncpalNCPAL", base[0])) return false;
  for (std::string_view dev : DEVICES) {
    if (same_name(base, dev)) {
      device = dev;
      return true;
    }
  }
  return false;
}

std::string without_trailing_dots(std::string_view part) {
  size_t keep = part.find_last_not_of('.');
  return std::string(keep == std::string_view::npos ? part : part.substr(0, keep + 1));
}

}  // namespace pc
