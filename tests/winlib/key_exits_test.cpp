// A program's own key exits take the place of the library's, for get_chr and inkey alike.
#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"

namespace {

testsupport::RunResult probe(const std::string& mode, const std::string& keys) {
  testsupport::RunOptions options;
  options.env = {{"QVR_KEYS", keys}, {"QVR_TERMINAL", "none"}};
  return testsupport::run_program(testsupport::built_program("input_probe"), {mode}, options);
}

TEST(KeyExits, AProgramsExitsSeeAndChangeTheKeyCodes) {
  testsupport::RunResult r = probe("keys", "{F1}{F2}{Up}{CtrlC}{CtrlBreak}{F3}q");
  EXPECT_EQ(r.out,
            "f1_exit -59\n"
            "get_chr -59 chr_exit 1\n"
            "get_chr 0 chr_exit 1\n"
            "ext_exit -72\n"
            "get_chr -80 chr_exit 1\n"
            "ext_exit -3\n"
            "get_chr -3 chr_exit 1\n"
            "ext_exit -3\n"
            "get_chr -3 chr_exit 1\n"
            "get_chr -61 chr_exit 1\n"  // F3: the library's own exit, which does nothing
            "get_chr 113 chr_exit 1\n");
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(KeyExits, InkeyCallsChrExitOnceAPassAndDoesNotWait) {
  testsupport::RunResult r = probe("inkey", "{wait 150}{PgUp}");
  ASSERT_EQ(r.status, 0) << r.err;
  // The passes during the pause return -1 at once, the int unchanged; then PgUp as scan code 73.
  std::string last = "ext_exit -73\ninkey 1 key 73 chr_exit ";
  ASSERT_NE(r.out.find(last), std::string::npos) << r.out;
  size_t passes = 0;
  for (size_t at = 0; (at = r.out.find("inkey -1 key 7 chr_exit ", at)) != std::string::npos; ++at) {
    ++passes;
    EXPECT_EQ(r.out.substr(at + 24, r.out.find('\n', at) - at - 24), std::to_string(passes));
  }
  EXPECT_GE(passes, 2u);
  EXPECT_EQ(r.out.substr(r.out.find(last) + last.size()), std::to_string(passes + 1) + "\n");
}

}  // namespace
