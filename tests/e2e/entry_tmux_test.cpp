// The archiver's popups in a real terminal (tmux): the yes/no prompt of option v, which any key
// but y and n opens again, and Ctrl-C at a prompt and while busy, which shows the break popup and
// ends the run with status 1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/run_program.h"

namespace {

using testsupport::built_program;
using testsupport::run_program;

// One program in a detached 80x25 tmux session on a private server.
class Terminal {
 public:
  Terminal(const std::string& program, const std::vector<std::string>& args,
           const std::vector<std::string>& files = {},
           const std::function<void(const std::string& drives)>& prepare = {}) {
    for (const auto& name : files) testsupport::write_file(dir_.sub("c") + "/" + name, name + "\n");
    std::string drives = "C=" + dir_.sub("c") + ";A=360K:" + dir_.sub("a");
    if (prepare) prepare(drives);
    static int sessions = 0;
    socket_ = "qvr-entry-" + std::to_string(getpid()) + "-" + std::to_string(++sessions);
    // tmux runs a command of several words without a shell; the one shell here only takes the
    // directory and the status file as its own arguments and runs the rest as given. It catches
    // the interrupt of a Ctrl-C, so that it outlives the program and writes its status.
    std::vector<std::string> command = {
        "-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25", "--", "/bin/sh", "-c",
        "trap : INT; cd \"$1\" || exit; status=$2; shift 2; \"$@\"; echo $? > \"$status\"; sleep 60", "sh",
        dir_.path() + "/c", dir_.path() + "/status", "/usr/bin/env", "-u", "QVR_KEYS", "-u", "QVR_TERMINAL",
        "-u", "QVR_PC_SHM", "QVR_DRIVES=" + drives, program};
    command.insert(command.end(), args.begin(), args.end());
    tmux(command);
  }
  ~Terminal() { tmux({"kill-server"}); }

  void keys(const std::string& key) { tmux({"send-keys", "-t", "0", key}); }
  std::string screen() { return tmux({"capture-pane", "-p", "-t", "0"}).out; }

  // Polls the screen until it shows the text (the program runs on its own time).
  bool shows(const std::string& text) {
    for (int i = 0; i < 400; ++i) {
      if (screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  int status() {
    for (int i = 0; i < 400; ++i) {
      std::string s = testsupport::file_exists(dir_.path() + "/status")
                          ? testsupport::read_file(dir_.path() + "/status") : "";
      if (!s.empty() && s.back() == '\n') return std::stoi(s);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }
  const testsupport::TempDir& dir() const { return dir_; }

 private:
  testsupport::RunResult tmux(std::vector<std::string> args) {
    args.insert(args.begin(), {"-L", socket_});
    testsupport::RunOptions options;
    options.unset = {"TMUX"};
    options.timeout_seconds = 20;
    return run_program("/usr/bin/tmux", args, options);
  }

  testsupport::TempDir dir_;
  std::string socket_;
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
