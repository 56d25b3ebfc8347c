// The archiver in a real terminal (tmux) as a person sees it: its lines scrolling on under the disk
// window, the shell's screen afterwards with every line once and the text of a window that ended
// the run, the Ctrl-F4 notice, one bell a prompt, output to a file kept off the screen, and plain
// runs on terminals that cannot show the PC's screen.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/restore_archive.h"
#include "support/tmux_session.h"

namespace {

using restore_test::Entry;
using restore_test::Pc;
using testsupport::shell_quoted;

std::string small_name(int i) { return "/set/a" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".txt"; }
std::string tested(int i) { return "Testing " + small_name(i) + " (8)  OK."; }

// Forty small files, then one that the cut between disks 1 and 2 splits far enough into it that
// every line before it is written by the time disk 2 is asked for.
void write_spanning_set(const Pc& pc) {
  std::vector<Entry> entries;
  for (int i = 1; i <= 40; ++i) entries.push_back({.name = small_name(i), .data = "file " + std::to_string(i + 10) + "\n"});
  entries.push_back({.name = "/set/z.bin", .data = std::string(100000, 'z')});
  std::string stream = restore_test::stream_of(entries);
  restore_test::write_set({pc.a1, pc.a2}, stream, {stream.size() - 30000});
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> out;
  std::string line;
  for (char c : text) {
    if (c == '\n') out.push_back(line), line.clear();
    else line += c;
  }
  return out;
}

size_t count_of(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

// A row of the disk window (columns 10 to 50), with what lies left of it.
std::string window_row(const std::string& left, const std::string& text) {
  std::string inside = " " + text;
  inside.resize(39, ' ');
  return left + "║" + inside + "║";
}
std::string window_edge(const std::string& left, const char* corner_l, const char* corner_r) {
  std::string s = left + corner_l;
  for (int i = 0; i < 39; ++i) s += "═";
  return s + corner_r;
}

// One qvrload run in tmux, in drive C: of a throw-away PC. The shell starts the program once the
// pane's output is logged, keeps its pid for signals and writes its exit status afterwards.
class Session {
 public:
  Session(const Pc& pc, const std::string& args, const std::string& env = "", const std::string& redirect = "")
      : pc_(pc), tmux_("sh " + shell_quoted(script(pc, args, env, redirect))) {
    tmux_.run({"pipe-pane", "-t", "0", "-o", "cat >> " + shell_quoted(file("log"))});
    testsupport::write_file(file("go"), "");
  }

  testsupport::Tmux& tmux() { return tmux_; }
  std::vector<std::string> lines() { return tmux_.lines(); }
  // The shell's screen with all that scrolled off it.
  std::vector<std::string> history() { return split_lines(tmux_.run({"capture-pane", "-p", "-S", "-", "-t", "0"})); }
  bool shows(const std::string& text) { return tmux_.wait_for_text(text); }
  bool row_is(int row, const std::string& text) {
    return tmux_.wait_for([&] { return lines().size() > static_cast<size_t>(row) && lines()[row] == text; });
  }
  void keys(const std::string& key) { tmux_.keys(key); }
  void signal(int sig) { ASSERT_EQ(kill(std::stoi(testsupport::read_file(file("pid"))), sig), 0); }
  int status() {
    std::string s;
    bool written = tmux_.wait_for([&] {
      s = testsupport::file_exists(file("status")) ? testsupport::read_file(file("status")) : "";
      return !s.empty() && s.back() == '\n';
    });
    return written ? std::stoi(s) : -1;
  }
  std::string log() { return testsupport::read_file(file("log")); }
  std::string file(const std::string& name) const { return pc_.dir.path() + "/" + name; }

 private:
  static std::string script(const Pc& pc, const std::string& args, const std::string& env,
                            const std::string& redirect) {
    std::string dir = pc.dir.path();
    std::string text = "cd " + shell_quoted(pc.c) + "\n" +
                       "while [ ! -e " + shell_quoted(dir + "/go") + " ]; do sleep 0.02; done\n" +
                       "sh -c 'echo $$ > \"$0\"; exec \"$@\"' " + shell_quoted(dir + "/pid") + " env " +
                       shell_quoted("QVR_DRIVES=" + pc.drives) + " " + env + " " +
                       shell_quoted(testsupport::built_program("qvrload")) + " " + args + " " + redirect + "\n" +
                       "echo $? > " + shell_quoted(dir + "/status") + "\n" + "sleep 60\n";
    testsupport::write_file(dir + "/run.sh", text);
    return dir + "/run.sh";
  }

  const Pc& pc_;
  testsupport::Tmux tmux_;
};

class QvrloadTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (testsupport::Tmux::tmux_program().empty()) GTEST_SKIP() << "tmux is not installed";
  }
  Pc pc;
};

TEST_F(QvrloadTerminal, LinesScrollUnderTheDiskWindowAndStayInTheShellOnce) {
  write_spanning_set(pc);
  Session s(pc, "t a:");
  ASSERT_TRUE(s.shows("Please insert Data Disk number 2")) << s.tmux().capture();
  // Bottom-aligned as the shell showed them: a40's line above the unfinished one of z.bin; the
  // window whole and framed over them, their starts beside it.
  std::vector<std::string> l = s.lines();
  ASSERT_EQ(l.size(), 25u);
  EXPECT_EQ(l[0], tested(17));
  EXPECT_EQ(l[6], window_edge("Testing /s", "╔", "╗"));
  EXPECT_EQ(l[7], window_row("Testing /s", "Please insert Data Disk number 2"));
  EXPECT_EQ(l[8], window_row("Testing /s", "and press any key"));
  EXPECT_EQ(l[9], window_row("Testing /s", ""));
  EXPECT_EQ(l[10], window_edge("Testing /s", "╚", "╝"));
  for (int row = 11; row <= 23; ++row) EXPECT_EQ(l[row], tested(row + 17)) << row;
  EXPECT_EQ(l[24], "Testing /set/z.bin (100000)");

  // Ctrl-F4: where the drive stands, on the bottom row for a moment, then the line again.
  s.keys("C-F4");
  EXPECT_TRUE(s.row_is(24, " A: disk 2 of 3 (a2)")) << s.tmux().capture();
  EXPECT_TRUE(s.row_is(24, "Testing /set/z.bin (100000)")) << s.tmux().capture();
  EXPECT_EQ(s.lines(), l);
  s.keys("x");
  EXPECT_EQ(s.status(), 0) << s.tmux().capture();

  std::vector<std::string> h = s.history(), testing;
  for (const std::string& line : h)
    if (line.rfind("Testing ", 0) == 0) testing.push_back(line);
  std::vector<std::string> expected;
  for (int i = 1; i <= 40; ++i) expected.push_back(tested(i));
  expected.push_back("Testing /set/z.bin (100000)  OK.");
  EXPECT_EQ(testing, expected);
  EXPECT_EQ(count_of(h, "Total files tested = 41 (100320 bytes)"), 1u);
  EXPECT_EQ(s.tmux().format("#{alternate_on}"), "0");
  std::string log = s.log();
  EXPECT_EQ(std::count(log.begin(), log.end(), '\a'), 1) << "one bell for the one prompt";
}

TEST_F(QvrloadTerminal, TheCompareErrorStaysReadableBesideThePauseWindow) {
  restore_test::write_set({pc.a1}, restore_test::stream_of({{.name = "/v/b.txt", .data = "original"}}), {});
  testsupport::write_file(pc.c + "/v/b.txt", "changed!");
  Session s(pc, "v a: -y");
  ASSERT_TRUE(s.shows("Press any key to continue.")) << s.tmux().capture();
  EXPECT_EQ(count_of(s.lines(), "* * * Compare error for file /v/b.txt"), 1u) << s.tmux().capture();
  s.keys("k");
  EXPECT_EQ(s.status(), 0);
}

// A window that ends the run leaves its text in the shell as plain lines, after every line the
// run wrote; so does a signal while it shows.
TEST_F(QvrloadTerminal, TheWindowThatEndedTheRunStaysAsPlainLines) {
  struct Case {
    const char* what;
    bool damaged;                  // a one-file set with a wrong checksum, else the spanning set
    const char* args;
    std::vector<std::string> keys;  // none: a signal
    std::vector<std::string> left;
    int status;
  };
  const std::vector<std::string> prompt = {"Please insert Data Disk number 2", "and press any key"};
  const Case cases[] = {
      {"checksum", true, "x a:", {"k"}, {"CHECKSUM ERROR for file /one.txt", "Press any key to continue"}, 1},
      {"Esc", false, "t a:", {"Escape"}, prompt, 1},
      {"Ctrl-C", false, "t a:", {"C-c", "k"}, {"Exiting...", "Press any key to continue"}, 1},
      {"SIGTERM", false, "t a:", {}, prompt, 128 + SIGTERM},
      {"SIGHUP", false, "t a:", {}, prompt, 128 + SIGHUP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pc fresh;
    if (c.damaged)
      restore_test::write_set(
          {fresh.a1}, restore_test::stream_of({{.name = "/one.txt", .data = "one\n", .wrong_checksum = true}}), {});
    else
      write_spanning_set(fresh);
    Session s(fresh, c.args);
    ASSERT_TRUE(s.shows(c.damaged ? "CHECKSUM ERROR" : "Please insert")) << s.tmux().capture();
    for (const std::string& k : c.keys) {
      s.keys(k);
      if (k == "C-c") {
        ASSERT_TRUE(s.shows("Exiting...")) << s.tmux().capture();
      }
    }
    if (c.keys.empty()) s.signal(c.status - 128);
    EXPECT_EQ(s.status(), c.status) << s.tmux().capture();
    std::vector<std::string> h = s.history();
    auto at = std::search(h.begin(), h.end(), c.left.begin(), c.left.end());
    EXPECT_NE(at, h.end()) << s.tmux().capture();
    for (const std::string& line : c.left) EXPECT_EQ(count_of(h, line), 1u) << line;
    if (!c.damaged) {
      // The lines written while the window showed come first, each once.
      EXPECT_EQ(count_of(h, tested(40)), 1u);
      EXPECT_LT(std::find(h.begin(), h.end(), "Testing /set/z.bin (100000)"), at);
    }
    EXPECT_EQ(s.tmux().format("#{alternate_on} #{cursor_flag}"), "0 1");
  }
}

// A file name long enough to wrap and scroll the disk window leaves nothing behind the prompt for
// the next disk: each of its rows is blanked across the window before its text.
TEST_F(QvrloadTerminal, TheDiskPromptAfterALongFileNameIsWhole) {
  const std::string name = "/set/a_long_directory_name/and_a_long_file.txt";
  std::string stream = restore_test::stream_of({{.name = name, .data = std::string(100000, 'l')}});
  restore_test::write_set({pc.a1, pc.a2}, stream, {stream.size() - 30000});
  Session s(pc, "x a:");
  ASSERT_TRUE(s.shows("Please insert Data Disk number 2")) << s.tmux().capture();
  std::vector<std::string> l = s.lines();
  ASSERT_EQ(l.size(), 25u);
  std::string left = l[7].substr(0, l[7].find("║"));
  EXPECT_EQ(l[7], window_row(left, "Please insert Data Disk number 2")) << s.tmux().capture();
  EXPECT_EQ(l[8], window_row(left, "and press any key")) << s.tmux().capture();
  EXPECT_EQ(l[9], window_row(left, "")) << s.tmux().capture();
  s.keys("C-F4");
  s.keys("x");
  EXPECT_EQ(s.status(), 0) << s.tmux().capture();
  EXPECT_EQ(restore_test::c_file(pc, name), std::string(100000, 'l'));
}

// Esc, then 60 ms later the rest of Ctrl-F4 ("[1;5S"), timed by the tmux server itself, with an
// Esc delay of 500 ms. The gap that the machine gave is bounded by clock readings that the server
// takes before the first piece and after the second; a run whose bound came out at 400 ms or more
// shows nothing and is made again, and after three such runs the test is skipped.
TEST_F(QvrloadTerminal, ACtrlF4ThatArrivesInTwoPiecesIsNoEsc) {
  for (int attempt = 1;; ++attempt) {
    Pc fresh;
    write_spanning_set(fresh);
    Session s(fresh, "t a:", "QVR_ESC_DELAY=500");
    ASSERT_TRUE(s.shows("Please insert Data Disk number 2")) << s.tmux().capture();
    const std::string before = s.file("before"), after = s.file("after");
    s.tmux().run({"run-shell", "date +%s%N > " + shell_quoted(before), ";", "send-keys", "-t", "0", "-H", "1b", ";",
                  "run-shell", "sleep 0.06", ";", "send-keys", "-t", "0", "-H", "5b", "31", "3b", "35", "53", ";",
                  "run-shell", "date +%s%N > " + shell_quoted(after)});
    long long gap_ms = (std::stoll(testsupport::read_file(after)) - std::stoll(testsupport::read_file(before))) / 1000000;
    if (gap_ms >= 400) {
      if (attempt == 3) GTEST_SKIP() << "the two pieces came " << gap_ms << " ms apart at best";
      continue;
    }
    EXPECT_TRUE(s.row_is(24, " A: disk 2 of 3 (a2)")) << gap_ms << " ms\n" << s.tmux().capture();
    s.keys("x");
    EXPECT_EQ(s.status(), 0) << s.tmux().capture();
    return;
  }
}

TEST_F(QvrloadTerminal, OutputToAFileIsNeverDrawn) {
  write_spanning_set(pc);
  Session s(pc, "l a:", "", "> list.txt");
  ASSERT_TRUE(s.shows("Please insert Data Disk number 2")) << s.tmux().capture();
  std::vector<std::string> l = s.lines();
  std::string margin(10, ' ');
  for (int row = 0; row < 25; ++row) {
    if (row == 7) {
      EXPECT_EQ(l[row], window_row(margin, "Please insert Data Disk number 2"));
    } else if (row < 6 || row > 10) {
      EXPECT_EQ(l[row], "") << row;
    }
  }
  s.keys("C-F4");
  s.keys("x");
  EXPECT_EQ(s.status(), 0);
  EXPECT_NE(testsupport::read_file(pc.c + "/list.txt").find("a40.txt"), std::string::npos);
  for (const std::string& line : s.history()) EXPECT_EQ(line.find("a40.txt"), std::string::npos) << line;
}

// TERM=dumb, or a locale without UTF-8: the prompts as plain lines, keys from the terminal, and not
// one escape sequence.
TEST_F(QvrloadTerminal, TerminalsThatCannotShowTheScreenGetPlainLines) {
  for (const char* env : {"TERM=dumb", "LC_ALL=C"}) {
    SCOPED_TRACE(env);
    Pc fresh;
    write_spanning_set(fresh);
    Session s(fresh, "t a:", env);
    ASSERT_TRUE(s.shows("Please insert Data Disk number 2\nand press any key\n")) << s.tmux().capture();
    EXPECT_EQ(s.tmux().format("#{alternate_on}"), "0");
    s.keys("C-F4");
    ASSERT_TRUE(s.shows("A: disk 2 of 3 (a2)\n")) << s.tmux().capture();
    s.keys("x");
    EXPECT_EQ(s.status(), 0) << s.tmux().capture();
    std::vector<std::string> h = s.history();
    EXPECT_EQ(count_of(h, "Please insert Data Disk number 2"), 1u);
    EXPECT_EQ(count_of(h, tested(40)), 1u);
    EXPECT_EQ(s.log().find('\x1b'), std::string::npos);
  }
}

}  // namespace
