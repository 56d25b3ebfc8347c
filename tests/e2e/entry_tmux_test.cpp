// The archiver's popups in a real terminal (tmux): the yes/no prompt of option v, which any key
// but y and n opens again, and Ctrl-C at a prompt and while busy, which shows the break popup and
// ends the run with status 1.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/tmux_session.h"

namespace {

using testsupport::built_program;
using testsupport::run_program;
using testsupport::shell_quoted;

// The command of the session: the files made and the drives prepared first. The one shell here
// only takes the directory and the status file as its own arguments and runs the rest as given.
// It catches the interrupt of a Ctrl-C, so that it outlives the program and writes its status.
std::string session_command(const testsupport::TempDir& dir, const std::string& program,
                            const std::vector<std::string>& args, const std::vector<std::string>& files,
                            const std::function<void(const std::string& drives)>& prepare) {
  for (const auto& name : files) testsupport::write_file(dir.sub("c") + "/" + name, name + "\n");
  std::string drives = "C=" + dir.sub("c") + ";A=360K:" + dir.sub("a");
  if (prepare) prepare(drives);
  std::string command =
      "/bin/sh -c " +
      shell_quoted("trap : INT; cd \"$1\" || exit; status=$2; shift 2; \"$@\"; echo $? > \"$status\"; sleep 60") +
      " sh " + shell_quoted(dir.path() + "/c") + " " + shell_quoted(dir.path() + "/status") +
      " /usr/bin/env " + shell_quoted("QVR_DRIVES=" + drives) + " " + shell_quoted(program);
  for (const auto& a : args) command += " " + shell_quoted(a);
  return command;
}

// One program in the tmux session of tests/support, in a drive map of its own; its exit status.
class Terminal {
 public:
  Terminal(const std::string& program, const std::vector<std::string>& args,
           const std::vector<std::string>& files = {},
           const std::function<void(const std::string& drives)>& prepare = {})
      : tmux_(session_command(dir_, program, args, files, prepare)) {}

  void keys(const std::string& key) { tmux_.keys(key); }
  std::string screen() { return tmux_.capture(); }
  bool shows(const std::string& text) { return tmux_.wait_for_text(text); }
  int status() {
    const std::string path = dir_.path() + "/status";
    std::string s;
    const bool written = tmux_.wait_for([&] {
      s = testsupport::file_exists(path) ? testsupport::read_file(path) : "";
      return !s.empty() && s.back() == '\n';
    });
    return written ? std::stoi(s) : -1;
  }

 private:
  testsupport::TempDir dir_;
  testsupport::Tmux tmux_;
};

TEST(EntryTerminal, OtherKeysThanYAndNOpenThePromptAgain) {
  Terminal t(built_program("qvrload"), {"c", "a:", "-v", "one.txt", "two.txt"}, {"one.txt", "two.txt"});
  ASSERT_TRUE(t.shows("Backup one.txt?")) << t.screen();
  t.keys("z");
  t.keys("Enter");
  t.keys("Y");
  ASSERT_TRUE(t.shows("Backup two.txt?")) << t.screen();
  t.keys("N");
  EXPECT_EQ(t.status(), 0) << t.screen();
  std::string s = t.screen();
  EXPECT_NE(s.find("Storing one.txt"), std::string::npos) << s;
  EXPECT_EQ(s.find("Storing two.txt"), std::string::npos) << s;
  EXPECT_EQ(s.find("Backup"), std::string::npos) << s;  // the popups are gone
}

TEST(EntryTerminal, CtrlCShowsTheBreakPopupAndEndsWithStatusOne) {
  // At the prompt of a backup, and in a program busy in DOS services.
  for (bool busy : {false, true}) {
    SCOPED_TRACE(busy);
    Terminal t(busy ? built_program("tav_entry_probe") : built_program("qvrload"),
               {busy ? "x" : "c", "a:", "-v", busy ? "busy" : "one.txt"}, {"one.txt"});
    ASSERT_TRUE(t.shows(busy ? "busy" : "Backup one.txt?")) << t.screen();
    t.keys("C-c");
    ASSERT_TRUE(t.shows("Exiting...")) << t.screen();
    EXPECT_TRUE(t.shows("Press any key to continue")) << t.screen();
    t.keys("k");
    EXPECT_EQ(t.status(), 1);
  }
}

// What the archiver writes while its disk window shows the emulated screen stays in the shell
// after the run, as plain lines.
TEST(EntryTerminal, OutputBehindThePopupStaysInTheShell) {
  auto backup = [](const std::string& drives) {
    testsupport::RunOptions o;
    o.env = {{"QVR_DRIVES", drives}, {"QVR_TERMINAL", "none"}};
    ASSERT_EQ(run_program(built_program("qvrload"), {"c", "c:\\set", "one.txt"}, o).status, 0);
  };
  Terminal t(built_program("qvrload"), {"t", "set"}, {"one.txt"}, backup);
  EXPECT_EQ(t.status(), 0) << t.screen();
  std::string s = t.screen();
  EXPECT_NE(s.find("Testing one.txt (8)  OK."), std::string::npos) << s;
  EXPECT_NE(s.find("Total files tested = 1 (8 bytes)"), std::string::npos) << s;
  EXPECT_EQ(s.find("Copying"), std::string::npos) << s;  // the disk window is gone with the run
}

}  // namespace
