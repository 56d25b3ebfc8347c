// The expander on hand-made streams: strings that name themselves, failures, any read sizes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/lzw_memory.h"
#include "tav/stage_restore.h"
#include "support/table_case.h"

namespace {

// A stream of 9-bit codes, packed least significant bit first; by default in block mode, 12 bits.
std::string nine_bit_stream(const std::vector<int>& codes, char flags = '\x8C') {
  std::string z = std::string("\x1F\x9D") + flags;
  uint32_t bits = 0;
  int count = 0;
  for (int c : codes) {
    bits |= static_cast<uint32_t>(c) << count;
    for (count += 9; count >= 8; count -= 8, bits >>= 8) z += static_cast<char>(bits & 0xFF);
  }
  if (count > 0) z += static_cast<char>(bits & 0xFF);
  return z;
}

TEST(LzwExpand, CodeEqualToTheNextCode) {
  std::string out;
  // 'a', then 257 before it is defined: "a" + "aa".
  ASSERT_EQ(expand_bytes(nine_bit_stream({'a', 257}), out).status, LzwStatus::ok);
  EXPECT_EQ(out, "aaa");
  // 'a', 'b', 257 ("ab"), then 259 = 257 and its own first byte ("aba").
  ASSERT_EQ(expand_bytes(nine_bit_stream({'a', 'b', 257, 259}), out).status, LzwStatus::ok);
  EXPECT_EQ(out, "abababa");
  const std::string run(100000, 'x');
  ASSERT_EQ(expand_bytes(compress_bytes(run), out).status, LzwStatus::ok);
  EXPECT_EQ(out, run);
}

// Without block mode there is no CLEAR: 256 is the first string code.
TEST(LzwExpand, StreamsWithoutBlockMode) {
  std::string out;
  ASSERT_EQ(expand_bytes(nine_bit_stream({'a', 'b', 256, 258}, '\x0C'), out).status, LzwStatus::ok);
  EXPECT_EQ(out, "ab" "ab" "aba");
  EXPECT_EQ(expand_bytes(nine_bit_stream({'a', 'b', 258}, '\x0C'), out).status, LzwStatus::corrupt);
}

TEST(LzwExpand, Failures) {
  // The stream; the status and, unless it is not_compressed, the stream's width.
  const Case<std::string, std::pair<LzwStatus, int>> cases[] = {
      {"", {LzwStatus::not_compressed, 0}},
      {"\x1F", {LzwStatus::not_compressed, 0}},
      {"\x1F\x9E\x8C", {LzwStatus::not_compressed, 0}},
      {"\x1F\x9D", {LzwStatus::not_compressed, 0}},  // no flags byte
      {"\x1F\x9D\x90", {LzwStatus::too_many_bits, 16}},
      {"\x1F\x9D\x8D", {LzwStatus::too_many_bits, 13}},
      {nine_bit_stream({'a', 300}), {LzwStatus::corrupt, 12}},  // beyond the next code
      {nine_bit_stream({257}), {LzwStatus::corrupt, 12}},       // a first code that is no byte
      // A CLEAR, the rest of its group padded, and no byte after it.
      {nine_bit_stream({'a', 256, 0, 0, 0, 0, 0, 0, 256}), {LzwStatus::corrupt, 12}},
  };
  for (const auto& c : cases) {
    std::string out;
    const LzwResult r = expand_bytes(c.in, out);
    EXPECT_EQ(r.status, c.want.first) << on_case(c);
    if (c.want.first != LzwStatus::not_compressed) {
      EXPECT_EQ(r.bits, c.want.second) << on_case(c);
    }
  }
  // What was expanded before the corrupt code is still handed on.
  std::string out;
  expand_bytes(nine_bit_stream({'o', 'k', 400}), out);
  EXPECT_EQ(out, "ok");
}

TEST(LzwExpand, ReportsFailuresOnStandardError) {
  const Case<std::pair<LzwStatus, int>, std::string> cases[] = {
      {{LzwStatus::ok, 12}, ""},
      {{LzwStatus::not_compressed, 0}, "file not in compressed format\n"},
      {{LzwStatus::too_many_bits, 16}, "file compressed with 16 bits, can only handle 12 bits\n"},
      {{LzwStatus::corrupt, 12}, "uncompress: corrupt input\n"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    lzw_report({c.in.first, c.in.second});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.want) << on_case(c);
  }
}

// A stream that ends inside a code ends the expansion; a source may deliver any amount per read.
TEST(LzwExpand, ShortReadsAndTruncatedStreams) {
  std::mt19937 gen(3);
  std::string input(300000, '\0');
  for (char& c : input) c = static_cast<char>("abcdefgh \n"[gen() % 10]);
  const std::string z = compress_bytes(input);
  for (long max_read : {1L, 7L, 12L, 4093L}) {
    std::string out;
    ASSERT_EQ(expand_bytes(z, out, max_read).status, LzwStatus::ok) << max_read;
    EXPECT_EQ(out, input) << max_read;
  }
  std::string out;
  ASSERT_EQ(expand_bytes(z.substr(0, z.size() / 2), out).status, LzwStatus::ok);
  EXPECT_FALSE(out.empty());
  EXPECT_EQ(out, input.substr(0, out.size()));
}

}  // namespace
