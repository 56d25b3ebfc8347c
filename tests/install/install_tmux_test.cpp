// The built installer in a real terminal (tmux): the version text stays on the terminal, and the
// title screen and main menu give the terminal back as they found it.
#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"
#include "support/tmux_session.h"

namespace {

using testsupport::built_program;
using testsupport::shell_quoted;
using testsupport::Tmux;

// The installer started in a throw-away C: with `args` after the lines `before`, then its exit
// status on the terminal.
std::string installer_command(const testsupport::TempDir& c, const std::string& args, const std::string& before = "") {
  std::string script = "cd " + shell_quoted(c.path()) + " && printf " + shell_quoted(before) + " && " +
                       shell_quoted(built_program("install")) + " " + args + "; echo \"[status $?]\"; sleep 60";
  return "sh -c " + shell_quoted(script);
}

// The screen is cleared as CLS clears it, whatever the shell showed, and the text stays.
TEST(InstallTmux, TheVersionTextStaysOnTheTerminal) {
  if (Tmux::tmux_program().empty()) GTEST_SKIP() << "tmux is not installed";
  testsupport::TempDir c;
  Tmux tmux(installer_command(c, "/ver", "shell line 1\nshell line 2\nshell line 3\nshell line 4\n"));
  ASSERT_TRUE(tmux.wait_for_text("[status 0]")) << tmux.capture();
  std::vector<std::string> l = tmux.lines();
  ASSERT_GT(l.size(), 6u) << tmux.capture();
  for (int row = 0; row < 3; ++row) EXPECT_EQ(l[row], "") << row << "\n" << tmux.capture();
  EXPECT_EQ(l[3], "     INSTALL version 1.00") << tmux.capture();
  EXPECT_EQ(l[6], "[status 0]") << tmux.capture();
}

TEST(InstallTmux, EscInTheMainMenuGivesTheTerminalBack) {
  if (Tmux::tmux_program().empty()) GTEST_SKIP() << "tmux is not installed";
  testsupport::TempDir c;
  Tmux tmux(installer_command(c, ""));
  ASSERT_TRUE(tmux.wait_for_text("Press ESCAPE to exit function")) << tmux.capture();
  ASSERT_TRUE(tmux.wait_for_text("Exit to DOS")) << tmux.capture();
  std::vector<std::string> l = tmux.lines();
  EXPECT_EQ(l.at(0).substr(0, 12), "QuivarQuivar");
  EXPECT_EQ(l.at(9).find("QuivarQuivarQuivarQuivarQu╔"), 0u) << tmux.capture();
  tmux.keys("Escape");
  ASSERT_TRUE(tmux.wait_for_text("[status 0]")) << tmux.capture();
  EXPECT_EQ(tmux.capture().find("Quivar"), std::string::npos) << tmux.capture();
}

// A malformed map ends either program before it draws: the message stands on the shell's screen.
TEST(InstallTmux, AMalformedDriveMapIsToldBeforeAnythingIsDrawn) {
  if (Tmux::tmux_program().empty()) GTEST_SKIP() << "tmux is not installed";
  for (const char* program : {"install", "qvrload"}) {
    testsupport::TempDir c;
    std::string script = "cd " + shell_quoted(c.path()) + " && QVR_DRIVES='C=.;A=999K:disk1' " +
                         shell_quoted(built_program(program)) + " l a:x; echo \"[status $?]\"; sleep 60";
    Tmux tmux("sh -c " + shell_quoted(script));
    ASSERT_TRUE(tmux.wait_for_text("[status 1]")) << program << "\n" << tmux.capture();
    std::vector<std::string> l = tmux.lines();
    ASSERT_GT(l.size(), 2u) << tmux.capture();
    EXPECT_EQ(l[0] + l[1],  // wrapped at the 80th column
              "qvr: QVR_DRIVES: entry \"A=999K:disk1\": unknown size \"999K\" (360K, 720K, 1.2M, 1.44M or a byte "
              "count)")
        << program << "\n" << tmux.capture();
    EXPECT_EQ(l[2], "[status 1]") << program << "\n" << tmux.capture();
  }
}

// A terminal of 80x24, the size many open at: the notice says how to leave, and Ctrl-C does.
TEST(InstallTmux, CtrlCLeavesTheNoticeOfATerminalTooSmall) {
  if (Tmux::tmux_program().empty()) GTEST_SKIP() << "tmux is not installed";
  testsupport::TempDir c;
  Tmux tmux(installer_command(c, ""));
  // Before or after the installer starts: the notice comes either way.
  tmux.run({"resize-window", "-t", "0", "-x", "80", "-y", "24"});
  ASSERT_TRUE(tmux.wait_for_text("Please enlarge it. Ctrl-C leaves.")) << tmux.capture();
  EXPECT_NE(tmux.capture().find("The terminal has 80 columns and 24 rows"), std::string::npos) << tmux.capture();
  tmux.keys("C-c");
  ASSERT_TRUE(tmux.wait_for_text("[status 1]")) << tmux.capture();
  EXPECT_NE(tmux.capture().find("qvr: ended by Ctrl-C while the terminal was too small for the PC's screen"),
            std::string::npos) << tmux.capture();
  EXPECT_EQ(tmux.format("#{alternate_on} #{cursor_flag}"), "0 1");
}

}  // namespace
