// ASCII letters as DOS takes them, whatever the host's locale: lower-casing (how DOS names, command
// words and option letters are compared) and the drive that a letter names.
#pragma once

namespace pc {

constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The drive that a letter names, in either case: 0 for A: to 25 for Z:, -1 for no letter.
constexpr int drive_index(char letter) {
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  return -1;
}

}  // namespace pc
