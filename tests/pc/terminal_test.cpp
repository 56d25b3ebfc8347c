// The demonstration program in a real terminal (tmux): frames, colours, keys and mouse reports as
// the terminal sends them, a child's window over its parent's screen, and the terminal put back
// after a signal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/run_program.h"
#include "support/tmux_session.h"

namespace {

using testsupport::built_program;
using testsupport::Cell;
using testsupport::CGA;
using testsupport::parse_cells;
using testsupport::run_program;
using testsupport::RunOptions;
using testsupport::shell_quoted;
using testsupport::Tmux;

std::string demo_command(const std::string& args = "") {
  return "QVR_COLORS=truecolor " + shell_quoted(built_program("screen_demo")) + args;
}

class TerminalTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Tmux::tmux_program().empty()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_F(TerminalTmux, FramesColoursKeysAndMouse) {
  Tmux tmux(demo_command());
  ASSERT_TRUE(tmux.wait_for_event("mouse driver present")) << tmux.capture();
  std::vector<std::string> l = tmux.lines();
  ASSERT_GE(l.size(), 25u);
  EXPECT_EQ(l[0], "╔" + [] { std::string s; for (int i = 0; i < 78; ++i) s += "═"; return s; }() + "╗");
  EXPECT_EQ(l[24].substr(0, 3), "╚");
  EXPECT_EQ(l[13].rfind("║ ┌─ events", 0), 0u);
  EXPECT_NE(l[11].find("☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"), std::string::npos);
  EXPECT_NE(l[12].find("░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"), std::string::npos);

  // Every attribute of the chart: row 3 + background, the digits at column 9 + 4 x foreground.
  std::vector<std::vector<Cell>> cells = parse_cells(tmux.capture(true));
  ASSERT_GE(cells.size(), 25u);
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      const Cell& c = cells[3 + bg].at(9 + 4 * fg);
      EXPECT_EQ(c.fg, CGA[fg]) << bg << " " << fg;
      EXPECT_EQ(c.bg, CGA[bg]) << bg << " " << fg;
      EXPECT_FALSE(c.blink);
    }
  }
  EXPECT_TRUE(cells[11].at(9).blink);
  EXPECT_EQ(cells[11].at(9).fg, CGA[14]);

  struct Key {
    const char* tmux_key;
    const char* shown;
  };
  const Key keys[] = {{"Escape", "key 011B"}, {"BTab", "key 0F00"}, {"C-Left", "key 7300"}, {"F1", "key 3B00"},
                      {"Home", "key 4700"},   {"DC", "key 5300"},   {"C-c", "key 2E03"},    {"Enter", "key 1C0D"}};
  for (const Key& k : keys) {
    tmux.keys(k.tmux_key);
    EXPECT_TRUE(tmux.wait_for_event(k.shown)) << k.tmux_key << "\n" << tmux.capture();
  }

  tmux.bytes("\x1b[<0;11;6M");  // left button down on column 11, row 6 (1-based)
  EXPECT_TRUE(tmux.wait_for_event("mouse x=80 y=40 buttons=1")) << tmux.capture();
  tmux.bytes("\x1b[<0;11;6m");
  EXPECT_TRUE(tmux.wait_for_event("mouse x=80 y=40 buttons=0")) << tmux.capture();
  tmux.bytes("\x1b[<35;21;11M");  // moved without a button to column 21, row 11
  EXPECT_TRUE(tmux.wait_for_event("mouse x=160 y=80 buttons=0")) << tmux.capture();
  // The pointer is the cell under it with its colours inverted: 73h there becomes 04h.
  cells = parse_cells(tmux.capture(true));
  EXPECT_EQ(cells[10].at(20).fg, CGA[4]);
  EXPECT_EQ(cells[10].at(20).bg, CGA[0]);
  EXPECT_EQ(cells[10].at(21).bg, CGA[7]);
  tmux.bytes("\x1b[M ?$");  // X10 form: left button down on column 31, row 4
  EXPECT_TRUE(tmux.wait_for_event("mouse x=240 y=24 buttons=1")) << tmux.capture();
}

TEST_F(TerminalTmux, AChildWindowOverTheParentLeavesItsScreenAsItWas) {
  std::string program = built_program("screen_demo");
  std::string dir = program.substr(0, program.rfind('/'));
  testsupport::TempDir disks;
  std::string drives = "C=" + dir + ";A=360K:" + disks.sub("1") + "," + disks.sub("2");
  Tmux tmux("QVR_DRIVES=" + shell_quoted(drives) + " " + demo_command(" parent 'C:\\screen_demo' talk"));
  ASSERT_TRUE(tmux.wait_for_event("mouse driver present")) << tmux.capture();
  // Ctrl-F4 changes the disk, is no key for the program, and shows the disk on the bottom row for a
  // moment, the row put back afterwards.
  std::string unchanged = tmux.capture(true);
  tmux.keys("C-F4");
  EXPECT_TRUE(tmux.wait_for([&] { return tmux.lines().at(24) == " A: disk 2 of 2 (2)"; })) << tmux.capture();
  EXPECT_TRUE(tmux.wait_for([&] { return tmux.capture(true) == unchanged; })) << tmux.capture();
  tmux.keys("d");
  ASSERT_TRUE(tmux.wait_for_event("drive A medium 1")) << tmux.capture();
  EXPECT_EQ(tmux.lines()[21].find("key"), std::string::npos);

  // The child writes lines before and while its window shows: they stay under the parent's screen.
  std::string before = tmux.capture(true);
  tmux.keys("c");
  ASSERT_TRUE(tmux.wait_for_text("child window")) << tmux.capture();
  EXPECT_EQ(tmux.format("#{alternate_on} #{mouse_any_flag}"), "1 0");  // no mouse reports to the child
  std::vector<std::string> l = tmux.lines();
  EXPECT_NE(l[5].find("╔══"), std::string::npos);
  EXPECT_NE(l[15].find("╚══"), std::string::npos);
  EXPECT_EQ(tmux.capture().find("popup starts"), std::string::npos);
  EXPECT_EQ(tmux.capture().find("while the window shows"), std::string::npos);
  std::vector<std::vector<Cell>> cells = parse_cells(tmux.capture(true));
  EXPECT_EQ(cells[7].at(33).fg, CGA[15]);
  EXPECT_EQ(cells[7].at(33).bg, CGA[4]);
  tmux.keys("x");
  EXPECT_TRUE(tmux.wait_for([&] { return tmux.capture(true) == before; })) << tmux.capture();
  EXPECT_EQ(tmux.format("#{alternate_on} #{mouse_any_flag}"), "1 1");  // still the parent's screen
}

TEST_F(TerminalTmux, PopupModeShowsTheEmulatedScreenOnlyWhileAWindowIsOpen) {
  Tmux tmux("sh -c " + shell_quoted("echo hello; " + demo_command(" popup") + "; echo back; sleep 60"));
  ASSERT_TRUE(tmux.wait_for_text("child window")) << tmux.capture();
  EXPECT_EQ(tmux.format("#{alternate_on}"), "1");
  std::vector<std::string> l = tmux.lines();
  // Under the window, the console output that went before, as the shell showed it: at the bottom.
  EXPECT_EQ(l[0], "");
  EXPECT_EQ(l[22], "popup starts");
  EXPECT_EQ(l[23], "while the window shows");  // scrolled on under the window
  EXPECT_EQ(l[24], "");
  EXPECT_NE(l[5].find("╔══"), std::string::npos);
  tmux.keys("x");
  ASSERT_TRUE(tmux.wait_for_text("back")) << tmux.capture();
  l = tmux.lines();
  EXPECT_EQ(tmux.format("#{alternate_on} #{mouse_any_flag} #{cursor_flag}"), "0 0 1");
  ASSERT_GE(l.size(), 5u);
  EXPECT_EQ(l[0], "hello");
  EXPECT_EQ(l[1], "popup starts");
  EXPECT_EQ(l[2], "while the window shows");
  EXPECT_EQ(l[3], "popup ends");
  EXPECT_EQ(l[4], "back");
}

TEST_F(TerminalTmux, TheTerminalIsRestoredAfterSigterm) {
  testsupport::TempDir dir;
  std::string before = dir.path() + "/before", after = dir.path() + "/after", pid = dir.path() + "/pid";
  std::string inner = "echo $$ > " + shell_quoted(pid) + "; exec env " + demo_command();
  Tmux tmux("sh -c " + shell_quoted("stty -g > " + shell_quoted(before) + "; sh -c " + shell_quoted(inner) + "; stty -g > " +
                              shell_quoted(after) + "; echo finished; sleep 60"));
  ASSERT_TRUE(tmux.wait_for_event("mouse driver present")) << tmux.capture();
  EXPECT_EQ(tmux.format("#{alternate_on} #{mouse_any_flag}"), "1 1");
  std::string demo_pid = testsupport::read_file(pid);
  ASSERT_EQ(kill(std::stoi(demo_pid), SIGTERM), 0);
  ASSERT_TRUE(tmux.wait_for_text("finished")) << tmux.capture();
  EXPECT_EQ(testsupport::read_file(after), testsupport::read_file(before));
  EXPECT_EQ(tmux.format("#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag} #{cursor_flag}"), "0 0 0 1");
}

// The notice's lines as shown: each centred, none longer than the terminal less a margin, and
// together the whole text broken only between words.
void expect_notice(Tmux& tmux, int cols, int rows) {
  const std::string text = "The terminal has " + std::to_string(cols) + " columns and " + std::to_string(rows) +
                           " rows; the PC's screen needs 80 columns and 25 rows. Please enlarge it. Ctrl-C leaves.";
  auto shown = [&](bool check) {
    std::string joined;
    for (const std::string& line : tmux.lines()) {
      size_t start = line.find_first_not_of(' ');
      if (start == std::string::npos) continue;
      std::string words = line.substr(start);
      if (check) {
        EXPECT_LE(words.size(), static_cast<size_t>(cols - 2)) << line;
        EXPECT_EQ(start, (cols - words.size()) / 2) << line;
      }
      joined += (joined.empty() ? "" : " ") + words;
    }
    return joined;
  };
  ASSERT_TRUE(tmux.wait_for([&] { return shown(false) == text; })) << tmux.capture();
  shown(true);
}

TEST_F(TerminalTmux, ASmallTerminalGetsANoticeAndKeysWaitUntilItIsLargeEnough) {
  Tmux tmux("sh -c " + shell_quoted(demo_command() + "; echo finished; sleep 60"));
  ASSERT_TRUE(tmux.wait_for_event("mouse driver present")) << tmux.capture();
  tmux.run({"resize-window", "-t", "0", "-x", "70", "-y", "20"});
  expect_notice(tmux, 70, 20);
  tmux.keys("a");  // taken once the terminal is large enough again, and drawn then
  tmux.run({"resize-window", "-t", "0", "-x", "80", "-y", "25"});
  tmux.keys("b");
  EXPECT_TRUE(tmux.wait_for_event("key 3062")) << tmux.capture();
  std::vector<std::string> l = tmux.lines();
  EXPECT_EQ(l[0].substr(0, 6), "╔═");
  EXPECT_NE(l[21].find("key 1E61"), std::string::npos);

  // "q" ends the demonstration, but not while the notice shows.
  tmux.run({"resize-window", "-t", "0", "-x", "40", "-y", "12"});
  expect_notice(tmux, 40, 12);
  tmux.keys("q");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(tmux.capture().find("finished"), std::string::npos);
  tmux.run({"resize-window", "-t", "0", "-x", "80", "-y", "25"});
  EXPECT_TRUE(tmux.wait_for_text("finished")) << tmux.capture();
}

}  // namespace
