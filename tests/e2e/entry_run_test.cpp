// qvrload run without a terminal, keys from the key script and popup texts on standard error: the
// prompt of option v, Ctrl-C at a prompt (the break popup, the end-of-run clean-up, the count
// of re-entries) and the usage text of the program itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

using testsupport::RunResult;

// Overlapping matches count too, because the search resumes one character after each hit: "aa" is
// found twice in "aaa".
size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class EntryRun : public testing::Test {
 protected:
  testsupport::TempDir tmp;
  // Initialised after tmp, whose sub-directories they name, so tmp has to stay declared first.
  std::string c = tmp.sub("c"), a = tmp.sub("a");

  void SetUp() override {
    testsupport::write_file(c + "/one.txt", "first file\n");
    testsupport::write_file(c + "/two.txt", "second file\n");
    // The 35-character phrase is appended until the text has at least 20000 bytes: 572 copies,
    // 20020 bytes.
    std::string text;
    while (text.size() < 20000) text += "the same words over and over again ";
    testsupport::write_file(c + "/big.txt", text);
  }

  // Each call is a new process over the same two directories, so a later call reads the archive
  // that an earlier one left on a:. Relative file names resolve in c, the working directory.
  RunResult qvrload(const std::vector<std::string>& args, const std::string& keys) {
    testsupport::RunOptions options;
    options.cwd = c;
    options.env = {{"QVR_DRIVES", "C=" + c + ";A=360K:" + a}, {"QVR_KEYS", keys}, {"QVR_TERMINAL", "none"}};
    options.unset = {"TMP"};
    options.timeout_seconds = 30;
    return testsupport::run_program(testsupport::built_program("qvrload"), args, options);
  }
};

TEST_F(EntryRun, PromptOpensAgainUntilYOrN) {
  // The keys are shared out in order: z and the space reopen the first prompt and Y answers it,
  // which makes three prompts; Enter reopens the second and N answers it, which makes two.
  RunResult r = qvrload({"c", "a:", "-v", "one.txt", "two.txt"}, "z Y{Enter}N");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(count(r.err, "Backup one.txt?\n"), 3u) << r.err;
  EXPECT_EQ(count(r.err, "Backup two.txt?\n"), 2u) << r.err;
  RunResult list = qvrload({"l", "a:"}, "");
  EXPECT_NE(list.out.find("one.txt"), std::string::npos) << list.out << list.err;
  EXPECT_EQ(list.out.find("two.txt"), std::string::npos) << list.out;
}

TEST_F(EntryRun, CtrlCAtAPromptEndsTheRunAndRemovesTheTemporaryFile) {
  // y accepts big.txt, the break arrives at the prompt for two.txt, and k closes the popup that
  // follows.
  RunResult r = qvrload({"c", "a:", "-cv", "big.txt", "two.txt"}, "y{CtrlC}k");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("Backup two.txt?\nExiting...\nPress any key to continue\n"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find('\a'), std::string::npos);
  EXPECT_FALSE(testsupport::file_exists(c + "/tav.@@@"));
}

TEST_F(EntryRun, SixthBreakWhileThePopupWaitsEndsWith255) {
  // The first break opens the popup and the next four show it again, five in all; the sixth ends
  // the run without another, so the k is left over. With five breaks the k closes the popup and
  // the status is 1.
  RunResult r = qvrload({"x", "a:", "-w"}, "{CtrlC}{CtrlC}{CtrlC}{CtrlC}{CtrlC}{CtrlC}k");
  EXPECT_EQ(r.status, 255) << r.err;
  EXPECT_EQ(count(r.err, "Exiting..."), 5u) << r.err;
  r = qvrload({"x", "a:", "-w"}, "{CtrlC}{CtrlC}{CtrlC}{CtrlC}{CtrlC}k");
  EXPECT_EQ(r.status, 1) << r.err;
}

TEST_F(EntryRun, UsageAndRefusals) {
  const struct {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  } cases[] = {
      {{}, 1, "\tc  to create a new backup\n", ""},
      {{"C", "a:", "-s"}, 1, "\tc  to create a new backup\n", ""},
      {{"x", "a:", "-f"}, 1, "", "Unknown option f\n"},
      {{"c", "#:", "one.txt"}, 1, "", "Invalid drive specification\nPress any key to continue.\n"},
  };
  for (const auto& k : cases) {
    // A case that has arguments needs at least two, since the trace reads args[1].
    SCOPED_TRACE(k.args.empty() ? "(none)" : k.args[0] + " " + k.args[1]);
    RunResult r = qvrload(k.args, "k");
    EXPECT_EQ(r.status, k.status);
    // Standard output is compared only over the length of the expected text, so the usage cases
    // pin just its beginning; standard error has to match in full.
    EXPECT_EQ(r.out.substr(0, k.out.size()), k.out);
    EXPECT_EQ(r.err, k.err);
  }
}

TEST(EntryPopups, NoMemoryForASaveBufferEndsTheRun) {
  testsupport::RunOptions options;
  options.env = {{"QVR_TERMINAL", "none"}};
  RunResult r = testsupport::run_program(testsupport::built_program("tav_popup_no_memory"), {}, options);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, "first=1\nInsufficient memory : Windows");
}

}  // namespace
