// The .Z code stream of the coder, read back code by code with a plain bit reader.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/lzw_memory.h"

namespace {

std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (unsigned char c : bytes) {
    if (!s.empty()) s += ' ';
    s += digits[c >> 4];
    s += digits[c & 15];
  }
  return s;
}

uint64_t fnv1a(const std::string& bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

struct Code {
  int value, width;
  size_t group_start;  // byte offset of the group that holds it
};

// Reads the codes of a 12-bit block-mode stream group by group, bit by bit, as the format lays
// them out; records where every group began and fails the test on non-zero padding bits.
std::vector<Code> read_codes(const std::string& z) {
  std::vector<Code> codes;
  size_t group = 3;
  int width = 9, limit = 511, next_code = 257;
  bool clear = false, first = true;
  while (group < z.size()) {
    size_t bytes = std::min<size_t>(width, z.size() - group);
    size_t bits = 8 * bytes, pos = 0;
    auto bit = [&](size_t p) { return (static_cast<uint8_t>(z[group + p / 8]) >> (p % 8)) & 1; };
    while (pos + width <= bits) {
      int v = 0;
      for (int k = 0; k < width; ++k) v |= bit(pos + k) << k;
      pos += width;
      codes.push_back({v, width, group});
      if (v == 256) {
        clear = true;
        next_code = 256;
      } else if (first) {
        first = false;
      } else if (next_code < 4096) {
        ++next_code;
      }
      if (clear || next_code > limit) break;
    }
    if (bytes == static_cast<size_t>(width)) {
      for (; pos < bits; ++pos) EXPECT_EQ(bit(pos), 0) << "padding bit in group at " << group;
    }
    group += bytes;
    if (next_code > limit) {
      ++width;
      limit = width == 12 ? 4096 : (1 << width) - 1;
    }
    if (clear) {
      width = 9;
      limit = 511;
      clear = false;
    }
  }
  return codes;
}

TEST(LzwStream, AbcIsThreeNineBitCodes) {
  EXPECT_EQ(hex(compress_bytes("abc")), "1F 9D 8C 61 C4 8C 01");
  EXPECT_EQ(hex(compress_bytes("")), "1F 9D 8C");
}

TEST(LzwStream, WidthGrowsAt512And1024And2048) {
  const std::string input = random_bytes(12000, 16, 7);
  const std::string z = compress_bytes(input);
  const std::vector<Code> codes = read_codes(z);
  ASSERT_GT(codes.size(), 2000u);
  for (size_t k = 0; k < 2000; ++k) {
    const int expected = k < 256 ? 9 : k < 768 ? 10 : k < 1792 ? 11 : 12;
    ASSERT_EQ(codes[k].width, expected) << "code " << k;
  }
  std::string back;
  ASSERT_EQ(expand_bytes(z, back).status, LzwStatus::ok);
  EXPECT_EQ(back, input);
}

// An input that fills the table with a few symbols, then turns to noise: the ratio drops and a
// CLEAR follows; its group is padded with zeros and the next code starts a 9-bit group.
// The vector was checked against a step-by-step model of the compressor.
TEST(LzwStream, ClearAfterTheRatioDropsWithPaddedGroup) {
  const std::string input = random_bytes(30000, 4, 11) + random_bytes(40000, 256, 12);
  const std::string z = compress_bytes(input);
  EXPECT_EQ(z.size(), 65757u);
  EXPECT_EQ(fnv1a(z), 0xdf9f3f360c701faeull);
  const std::vector<Code> codes = read_codes(z);
  size_t clears = 0;
  for (size_t k = 0; k + 1 < codes.size(); ++k) {
    if (codes[k].value != 256) continue;
    ++clears;
    EXPECT_EQ(codes[k].width, 12);
    EXPECT_EQ(codes[k + 1].width, 9);
    EXPECT_EQ(codes[k + 1].group_start, codes[k].group_start + 12);
    EXPECT_LT(codes[k + 1].value, 256);
  }
  EXPECT_EQ(clears, 2u);  // at input bytes 38167 and 58167
  std::string back;
  ASSERT_EQ(expand_bytes(z, back).status, LzwStatus::ok);
  EXPECT_EQ(back, input);
}

// Bytes 0 to 16 place the string of byte 0 after byte 0 (key 0) away from its home slot, where
// later keys take its slot and lose it; the stream keeps those losses. The vector was checked
// against a step-by-step model of the compressor, and differs from one without the losses.
TEST(LzwStream, LosesTheZeroPairAsTheHashDoes) {
  const std::string input = random_bytes(40000, 17, 5);
  const std::string z = compress_bytes(input);
  EXPECT_EQ(z.size(), 24148u);
  EXPECT_EQ(fnv1a(z), 0xcf09e90810898b0cull);
  std::string back;
  ASSERT_EQ(expand_bytes(z, back).status, LzwStatus::ok);
  EXPECT_EQ(back, input);
}

}  // namespace
