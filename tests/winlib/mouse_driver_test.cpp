// The mouse driver as a program finds it: absent without a terminal; in a real terminal m_instal
// finds it and m_posbut reads the pointer and the buttons in the 640x200 virtual screen.
#include <gtest/gtest.h>

#include "support/run_program.h"
#include "support/tmux_session.h"

namespace {

using testsupport::built_program;
using testsupport::shell_quoted;
using testsupport::Tmux;

TEST(MouseDriver, NoneWithoutATerminal) {
  testsupport::RunOptions options;
  options.env = {{"QVR_KEYS", ""}, {"QVR_TERMINAL", "none"}};
  testsupport::RunResult r = testsupport::run_program(built_program("input_probe"), {"mouse"}, options);
  EXPECT_EQ(r.out, "m_instal 0 kromouse 0\n");
  EXPECT_EQ(r.status, 0);
}

TEST(MouseDriver, FoundInATerminalAndReportsTheLeftButton) {
  if (Tmux::tmux_program().empty()) GTEST_SKIP() << "tmux is not installed";
  Tmux tmux("sh -c " + shell_quoted(shell_quoted(built_program("input_probe")) + " mouse; sleep 60"));
  ASSERT_TRUE(tmux.wait_for_text("m_instal -1 kromouse 1")) << tmux.capture();
  tmux.bytes("\x1b[<0;11;6M");  // left button down on column 11, row 6 (1-based)
  EXPECT_TRUE(tmux.wait_for_text("left x=80 y=40 right=0")) << tmux.capture();
}

}  // namespace
