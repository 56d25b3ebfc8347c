// A plain .Z expander for the expander target to compare with: strings rebuilt from their prefix
// chains, codes taken one group at a time as the format's width and CLEAR rules say; slow and
// simple on purpose. Beyond the format it follows the expander's rules for damaged streams: a
// first code, or a code after CLEAR, that is no byte, a code beyond the next one, and the next
// one when no code can be defined any more end the stream as corrupt; a partial code at the end
// is no code.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

#include "tav/lzw.h"

namespace lzw_reference {

struct Codes {
  const std::string& z;
  size_t pos = 3;  // the next byte to take into a group
  int width = 9;
  int limit = 511;  // the largest code of this width
  bool cleared = false;
  uint8_t group[16] = {};   // the current group's bytes, zeros behind them
  int group_bits = 0, bit = 0;  // the bits of the group, the next one

  // The next code; false at the end. `next_code` is the next code to be defined.
  bool read(int& code, int next_code, int max_bits) {
    if (cleared || next_code > limit || bit + width > group_bits) {
      do {
        if (next_code > limit) {
          ++width;
          limit = width == max_bits ? 1 << max_bits : (1 << width) - 1;
        }
        if (cleared) {
          width = 9;
          limit = 511;
          cleared = false;
        }
        const size_t left = z.size() - pos;
        const size_t bytes = left < static_cast<size_t>(width) ? left : static_cast<size_t>(width);
        if (bytes == 0) return false;
        std::memset(group, 0, sizeof group);
        std::memcpy(group, z.data() + pos, bytes);
        pos += bytes;
        group_bits = static_cast<int>(bytes * 8);
        bit = 0;
      } while (group_bits < width);
    }
    // A code of at most 12 bits spans at most three bytes.
    const uint8_t* p = group + bit / 8;
    const uint32_t bits = p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
    code = static_cast<int>(bits >> (bit % 8) & ((1u << width) - 1));
    bit += width;
    return true;
  }
  // Ends the current group: the next code starts a new one.
  void end_group() { group_bits = bit = 0; }
};

struct Table {
  uint16_t prefix[4096];
  uint8_t suffix[4096], first[4096];
  char string[4096];
};

// Appends the string of a code to out. The walk is the reference's main cost, and its indices,
// codes below 4096, cannot leave the table: no address checks.
__attribute__((no_sanitize("address"))) inline void append_string(Table& t, int code, std::string& out) {
  int at = sizeof t.string;
  for (; code >= 256; code = t.prefix[code]) t.string[--at] = static_cast<char>(t.suffix[code]);
  t.string[--at] = static_cast<char>(code);
  out.append(t.string + at, sizeof t.string - static_cast<size_t>(at));
}

inline LzwResult expand(const std::string& z, std::string& out) {
  out.clear();
  if (z.size() < 3 || static_cast<uint8_t>(z[0]) != 0x1F || static_cast<uint8_t>(z[1]) != 0x9D)
    return {LzwStatus::not_compressed, 0};
  const int flags = static_cast<uint8_t>(z[2]);
  const int max_bits = flags & 0x1F;
  if (max_bits > 12) return {LzwStatus::too_many_bits, max_bits};
  const bool block_mode = flags & 0x80;
  const int max_code = 1 << max_bits;

  // Static: the sanitizers would poison and unpoison arrays on the stack at every call.
  static Table table;
  uint16_t* const prefix = table.prefix;
  uint8_t* const suffix = table.suffix;
  uint8_t* const first = table.first;
  auto first_byte = [&](int c) { return c < 256 ? static_cast<uint8_t>(c) : first[c]; };
  auto append = [&](int c) { append_string(table, c, out); };

  Codes codes{z};
  int next_code = block_mode ? 257 : 256;
  int code;
  if (!codes.read(code, next_code, max_bits)) return {LzwStatus::ok, max_bits};
  if (code >= 256) return {LzwStatus::corrupt, max_bits};
  out += static_cast<char>(code);
  int previous = code;
  while (codes.read(code, next_code, max_bits)) {
    uint8_t first_of_code;
    if (block_mode && code == 256) {
      codes.cleared = true;
      codes.end_group();
      next_code = 256;
      if (!codes.read(code, next_code, max_bits)) break;
      if (code >= 256) return {LzwStatus::corrupt, max_bits};
      out += static_cast<char>(code);
      first_of_code = static_cast<uint8_t>(code);
    } else if (code == next_code) {
      if (next_code >= max_code) return {LzwStatus::corrupt, max_bits};
      first_of_code = first_byte(previous);
      append(previous);
      out += static_cast<char>(first_of_code);
    } else if (code > next_code) {
      return {LzwStatus::corrupt, max_bits};
    } else {
      first_of_code = first_byte(code);
      append(code);
    }
    if (next_code < max_code) {
      prefix[next_code] = static_cast<uint16_t>(previous);
      suffix[next_code] = first_of_code;
      first[next_code] = first_byte(previous);
      if (++next_code > codes.limit) codes.end_group();
    }
    previous = code;
  }
  return {LzwStatus::ok, max_bits};
}

}  // namespace lzw_reference
