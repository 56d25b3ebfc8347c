// The string routines' results: strchind, strdelr and strsub with every result code.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "winlib/winlib.h"

namespace {

// The result is a zero-based index, or -1 when the character is absent. The terminating NUL can be
// searched for as well, which gives the length: 5 for "hello".
TEST(Strings, StrchindFindsTheFirstOccurrence) {
  EXPECT_EQ(strchind('l', "hello"), 2);
  EXPECT_EQ(strchind('h', "hello"), 0);
  EXPECT_EQ(strchind('z', "hello"), -1);
  EXPECT_EQ(strchind(0, "hello"), 5);
  EXPECT_EQ(strchind('a', ""), -1);
}

// The result is the number of characters removed, capped at the length: 9 from "abcde" gives 5. A
// negative count gives -1 and changes nothing.
TEST(Strings, StrdelrRemovesTrailingCharacters) {
  struct Case {
    int n;
    const char* left;
    int result;
  };
  const Case cases[] = {{3, "ab", 3}, {9, "", 5}, {5, "", 5}, {4, "a", 4}, {0, "abcde", 0}, {-1, "abcde", -1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.n);
    char s[8] = "abcde";
    EXPECT_EQ(strdelr(k.n, s), k.result);
    EXPECT_STREQ(s, k.left);
    for (size_t i = std::string(k.left).size(); i < 6; ++i) EXPECT_EQ(s[i], 0) << i;  // overwritten with NULs
    EXPECT_EQ(s[6], 0);
  }
}

// The buffer must hold the requested count plus the NUL, even when less is available: 40
// characters need size 41, though only 20 - 6 = 14 are copied. A start equal to the length gives
// an empty string and 0; one beyond it gives -3.
TEST(Strings, StrsubCopiesABoundedPartOrRefuses) {
  const char* twenty = "abcdefghijklmnopqrst";
  struct Case {
    const char* source;
    int start, count, size, result;
    const char* copied;
  };
  const Case cases[] = {
      {twenty, 6, 40, 41, 14, "ghijklmnopqrst"},
      {twenty, 6, 40, 40, -5, nullptr},
      {twenty, 0, 3, 4, 3, "abc"},
      {twenty, 19, 5, 10, 1, "t"},
      {twenty, 20, 5, 10, 0, ""},
      {twenty, 21, 5, 10, -3, nullptr},
      {"abc", 5, 1, 10, -3, nullptr},
      {twenty, -1, 1, 10, -1, nullptr},
      {twenty, 0, 1, 0, -2, nullptr},
      {twenty, 0, -1, 10, -4, nullptr},
      {twenty, 2, 0, 1, 0, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.start << " " << k.count << " " << k.size);
    char buffer[64];
    // The filler shows whether a refusal wrote to the buffer, and makes a successful copy supply
    // its own NUL.
    std::fill(buffer, buffer + sizeof buffer, '#');
    EXPECT_EQ(strsub(k.source, buffer, k.start, k.count, k.size), k.result);
    if (k.copied) EXPECT_STREQ(buffer, k.copied);
    else EXPECT_EQ(buffer[0], '#');
  }
}

}  // namespace
