// The archiver as the installer's child in a real terminal (tmux): its disk prompt drawn over the
// installer's screen, the Ctrl-F4 notice on the bottom row, and the installer's screen left as it
// was by both.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "install/install_fixture.h"
#include "support/tmux_session.h"

namespace {

using testsupport::shell_quoted;
using testsupport::Tmux;

class ProgramDisksTmux : public install_test::InstallPc {
 protected:
  void SetUp() override {
    if (Tmux::tmux_program().empty()) GTEST_SKIP() << "tmux is not installed";
    make_program_set();
  }
};

std::vector<std::string> rows_of(const std::string& captured, std::initializer_list<std::pair<int, int>> ranges) {
  std::vector<std::string> all(1), out;
  for (char ch : captured) {
    if (ch == '\n') all.emplace_back();
    else all.back() += ch;
  }
  for (auto [first, last] : ranges)
    for (int r = first; r <= last && r < static_cast<int>(all.size()); ++r) out.push_back(all[static_cast<size_t>(r)]);
  return out;
}

// The processes whose parent is `pid`, from /proc.
std::vector<int> children_of(int pid) {
  std::vector<int> out;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    int ppid = 0, child = 0;
    char state = 0;
    if (std::sscanf(line.c_str(), "%d", &child) == 1 && std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 &&
        ppid == pid)
      out.push_back(child);
  }
  return out;
}

// The screens of a first-time installation up to the archiver's first prompt, and the keys for each.
const std::vector<std::pair<const char*, std::vector<std::string>>> TO_THE_ARCHIVERS_PROMPT = {
    {"First Time Installation", {"f"}},
    {"Enter source drive or ENTER key:", {"Enter"}},
    {"Enter target drive or ENTER key:", {"Enter"}},
    {"Select Your Printer", {"Down", "Down", "Down", "Enter"}},
    {"Your printer is:", {"y"}},
    {"Source => A  Target => C", {"y"}},
};

// A signal that ends the installer while its archiver waits at a disk prompt ends the archiver
// first; the installer waits for it, then gives the terminal back, and nothing lives on to write
// into the shell.
TEST_F(ProgramDisksTmux, ASignalThatEndsTheInstallerEndsItsArchiverFirst) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(sig);
    std::string pid_file = tmp.path() + "/pid." + std::to_string(sig);
    Tmux tmux("sh -c " + shell_quoted("cd " + shell_quoted(c) + " && sh -c 'echo $$ > \"$0\"; exec \"$@\"' " +
                                      shell_quoted(pid_file) + " env " + shell_quoted("QVR_DRIVES=" + drives()) +
                                      " TZ=UTC " + shell_quoted(testsupport::built_program("install")) +
                                      "; echo \"[status $?]\"; sleep 60"));
    for (const auto& [shown, keys] : TO_THE_ARCHIVERS_PROMPT) {
      ASSERT_TRUE(tmux.wait_for_text(shown)) << shown << "\n" << tmux.capture();
      for (const std::string& k : keys) tmux.keys(k);
    }
    ASSERT_TRUE(tmux.wait_for_text("Please insert Program Disk number 2")) << tmux.capture();
    int installer = std::stoi(testsupport::read_file(pid_file));
    std::vector<int> archiver = children_of(installer);
    ASSERT_EQ(archiver.size(), 1u);
    ASSERT_EQ(kill(installer, sig), 0);
    ASSERT_TRUE(tmux.wait_for_text("[status " + std::to_string(128 + sig) + "]")) << tmux.capture();
    EXPECT_NE(kill(archiver[0], 0), 0) << "the archiver lives on";
    EXPECT_EQ(tmux.format("#{alternate_on} #{mouse_any_flag} #{cursor_flag}"), "0 0 1");
    EXPECT_EQ(tmux.capture().find("Please insert"), std::string::npos) << tmux.capture();
  }
}

TEST_F(ProgramDisksTmux, TheArchiversPromptAndNoticeLeaveTheInstallersScreen) {
  Tmux tmux("sh -c " + shell_quoted("cd " + shell_quoted(c) + " && exec env " + shell_quoted("QVR_DRIVES=" + drives()) +
                                    " TZ=UTC QVR_COLORS=truecolor " +
                                    shell_quoted(testsupport::built_program("install"))));
  for (const auto& [shown, keys] : TO_THE_ARCHIVERS_PROMPT) {
    ASSERT_TRUE(tmux.wait_for_text(shown)) << shown << "\n" << tmux.capture();
    for (const std::string& k : keys) tmux.keys(k);
  }
  ASSERT_TRUE(tmux.wait_for_text("Please insert Program Disk number 2")) << tmux.capture();
  std::string prompt = tmux.capture(true);
  EXPECT_NE(tmux.lines().at(23).find("Press ESCAPE to exit function"), std::string::npos);

  tmux.keys("C-F4");
  EXPECT_TRUE(tmux.wait_for([&] { return tmux.lines().at(24) == " A: disk 2 of 4 (p2)"; })) << tmux.capture();
  EXPECT_TRUE(tmux.wait_for([&] { return tmux.capture(true) == prompt; })) << tmux.capture();

  // After the child, the installer draws its completion notice over the same screen: the rows that
  // neither the disk window nor the notice cover hold the same text (the title's twinkles change
  // only colours).
  std::string text = tmux.capture();
  tmux.keys("k");
  ASSERT_TRUE(tmux.wait_for_text("ADD A MAP DATABASE")) << tmux.capture();
  EXPECT_EQ(rows_of(tmux.capture(), {{0, 4}, {21, 24}}), rows_of(text, {{0, 4}, {21, 24}}));
  EXPECT_EQ(tmux.format("#{alternate_on}"), "1");
}

}  // namespace
