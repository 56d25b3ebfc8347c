// ASCII lower-casing: how DOS names, command words and option letters are compared, whatever the
// host's locale.
#pragma once

namespace pc {

constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace pc
