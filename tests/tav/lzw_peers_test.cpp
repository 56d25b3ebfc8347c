// Our .Z streams against the compress and gzip programs.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/lzw_memory.h"
#include "support/run_program.h"

namespace {

using testsupport::run_program;

// compress ends with status 2 when its output is not smaller, and writes it all the same.
std::string peer(const std::string& program, const std::vector<std::string>& args,
                 const std::string& input) {
  testsupport::RunOptions options;
  options.input = input;
  const testsupport::RunResult r = run_program(program, args, options);
  // Status 2 passes only while compressing, which is told by the first argument, so callers must
  // put -d first.
  EXPECT_TRUE(r.status == 0 || (r.status == 2 && args[0] != "-d")) << program << ": " << r.err;
  return r.out;
}

std::string words(size_t n, uint32_t seed) {
  static const char* const list[] = {"map", "road", "river", "the", "of", "scale", "north", "grid",
                                     "town", "1:50000", "contour", "\n", "route", "and", "bridge"};
  std::mt19937 gen(seed);
  std::string s;
  while (s.size() < n) {
    s += list[gen() % 15];
    s += ' ';
  }
  // The loop can run past `n`, so the text is cut to exactly `n` bytes, possibly inside a word.
  s.resize(n);
  return s;
}

struct Input {
  const char* name;
  std::string bytes;
  // When set, the stream need not equal compress's byte for byte, only expand to the same input.
  // The long run leaves it unset: its k-th code covers k bytes, so 1500000 bytes take about 1732
  // codes (1732 * 1733 / 2 = 1500778), well short of a 12-bit table's 4096.
  bool fills_table;
};

std::vector<Input> inputs() {
  std::string several_clears;
  for (uint32_t i = 0; i < 6; ++i) several_clears += random_bytes(30000, 4, i) + random_bytes(30000, 256, 100 + i);
  return {
      {"empty", "", false},
      {"one byte", "Q", false},
      {"49 bytes", words(49, 1), false},
      {"50 bytes", words(50, 1), false},
      {"text", words(6000, 2), false},
      {"long run", std::string(1500000, 'a'), false},
      {"random", random_bytes(200000, 256, 3), true},
      {"1.5 MB text", words(1500000, 4), true},
      {"several clears", several_clears, true},
  };
}

TEST(LzwPeers, StreamsAgreeWithCompressAndGzip) {
  for (const Input& in : inputs()) {
    SCOPED_TRACE(in.name);
    const std::string ours = compress_bytes(in.bytes);
    // Held to 12 bits because the expander refuses wider streams, and this one is expanded below.
    const std::string theirs = peer("/usr/bin/compress", {"-b12", "-c"}, in.bytes);
    if (!in.fills_table) {
      // Compared as a bool so that a mismatch prints two sizes instead of the binary streams.
      EXPECT_TRUE(ours == theirs) << ours.size() << " vs " << theirs.size();
    }
    EXPECT_TRUE(peer("/usr/bin/compress", {"-d", "-c"}, ours) == in.bytes);
    EXPECT_TRUE(peer("/usr/bin/gzip", {"-d", "-c"}, ours) == in.bytes);
    std::string back;
    EXPECT_EQ(expand_bytes(theirs, back).status, LzwStatus::ok);
    EXPECT_TRUE(back == in.bytes);
  }
}

// Streams of fewer than 12 bits from compress expand too.
TEST(LzwPeers, ExpandsNarrowerStreams) {
  const std::string input = words(400000, 5) + random_bytes(50000, 256, 6);
  for (const char* bits : {"-b10", "-b11"}) {
    std::string back;
    // The width is not passed on: the expander has to take it from the stream's flags byte.
    EXPECT_EQ(expand_bytes(peer("/usr/bin/compress", {bits, "-c"}, input), back).status,
              LzwStatus::ok);
    EXPECT_TRUE(back == input) << bits;
  }
}

}  // namespace
