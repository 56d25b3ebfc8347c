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

namespace {

using testsupport::built_program;
using testsupport::run_program;
using testsupport::RunOptions;

// Wraps the text in single quotes for the shell. A quote inside closes the string, adds an escaped
// quote and opens it again, so it's becomes 'it'\''s'. Calls nest: a command that already holds
// quoted parts can be quoted once more for an outer sh -c.
std::string shell_quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// One tmux server of its own, with one 80x25 pane running a command; killed at the end.
class Tmux {
 public:
  // The command follows env's options, so it may begin with NAME=value assignments, as
  // demo_command's does. The ";" is an argument of its own that separates two tmux commands: the
  // status line goes off in the same call, which leaves the program all 25 rows.
  explicit Tmux(const std::string& command) {
    static int count = 0;
    // The process id keeps test processes running side by side apart, and the counter keeps
    // sessions within one process apart.
    socket_ = "qvrtest-" + std::to_string(getpid()) + "-" + std::to_string(++count);
    run({"-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25",
         "env -u QVR_KEYS -u QVR_TERMINAL -u QVR_PC_SHM -u QVR_DRIVES " + command, ";", "set-option", "-g",
         "status", "off"});
  }
  ~Tmux() { run({"kill-server"}); }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  std::string run(std::vector<std::string> args) {
    // -L must stand before the tmux subcommand; it sends each call to this object's own server.
    args.insert(args.begin(), {"-L", socket_});
    RunOptions options;
    options.unset = {"TMUX"};  // also when the tests themselves run inside tmux
    options.timeout_seconds = 20;
    return run_program(tmux_program(), args, options).out;
  }
  std::string capture(bool colours = false) {
    return colours ? run({"capture-pane", "-p", "-e", "-t", "0"}) : run({"capture-pane", "-p", "-t", "0"});
  }
  std::vector<std::string> lines() {
    std::vector<std::string> out;
    std::string all = capture(), line;
    // A row is stored when its newline comes, so text after the last newline would be dropped and
    // an empty capture gives no rows. Callers check the size or wait for content before they
    // index.
    for (char c : all) {
      if (c == '\n') out.push_back(line), line.clear();
      else line += c;
    }
    return out;
  }
  // tmux looks the argument up as a key name, such as "C-Left" or "BTab"; bytes() passes -l
  // instead, so that an escape sequence reaches the program literally.
  void keys(const std::string& key) { run({"send-keys", "-t", "0", key}); }
  void bytes(const std::string& text) { run({"send-keys", "-t", "0", "-l", text}); }
  std::string format(const std::string& f) {
    std::string s = run({"display-message", "-p", "-t", "0", f});
    // Without the newline the answer can be compared directly with strings such as "1 0".
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }
  // Polls until the condition holds; false after ten seconds.
  bool wait_for(const std::function<bool()>& condition) {
    // 200 rounds of 50 ms make the ten seconds; the time the condition itself takes, often a tmux
    // call, comes on top.
    for (int i = 0; i < 200; ++i) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
  }
  bool wait_for_text(const std::string& text) {
    return wait_for([&] { return capture().find(text) != std::string::npos; });
  }
  // The last line of the demonstration's event box.
  bool wait_for_event(const std::string& text) {
    return wait_for([&] {
      std::vector<std::string> l = lines();
      // A terminal made smaller has no row 22, hence the size check. A newer event moves the older
      // one up to row 21, where this no longer finds it, so tests wait for one event before they
      // cause the next.
      return l.size() > 22 && l[22].find(text) != std::string::npos;
    });
  }

  static std::string tmux_program() {
    for (const char* p : {"/usr/bin/tmux", "/usr/local/bin/tmux"})
      if (access(p, X_OK) == 0) return p;
    return "";
  }

 private:
  std::string socket_;
};

// A cell of a captured screen with its colours as tmux reports them ("38;2;r;g;b" forms).
struct Cell {
  // The glyph is kept as its UTF-8 bytes and colours as decimal "r,g,b", the form of the CGA
  // table; an empty colour means that no truecolor value was set.
  std::string ch, fg, bg;
  bool blink = false;
};

// Reads `capture-pane -p -e` output into rows of cells.
std::vector<std::vector<Cell>> parse_cells(const std::string& captured) {
  // Each newline opens another row, so output ending in a newline yields one empty row more than
  // the screen has. The pen carries over from row to row until a sequence changes it.
  std::vector<std::vector<Cell>> rows(1);
  Cell pen;
  for (size_t i = 0; i < captured.size();) {
    unsigned char c = static_cast<unsigned char>(captured[i]);
    if (c == '\n') {
      rows.emplace_back();
      ++i;
    } else if (c == 0x1b && i + 1 < captured.size() && captured[i + 1] == '[') {
      size_t end = captured.find('m', i);
      std::string params = captured.substr(i + 2, end - i - 2);
      i = end + 1;
      std::vector<std::string> p;
      size_t start = 0;
      // Running j up to the size itself stores the last parameter too, and turns an empty list
      // into one empty parameter, which counts as a reset below.
      for (size_t j = 0; j <= params.size(); ++j)
        if (j == params.size() || params[j] == ';') p.push_back(params.substr(start, j - start)), start = j + 1;
      for (size_t k = 0; k < p.size(); ++k) {
        if (p[k] == "0" || p[k].empty()) pen = Cell{};
        else if (p[k] == "5") pen.blink = true;
        else if ((p[k] == "38" || p[k] == "48") && k + 4 < p.size() && p[k + 1] == "2") {
          (p[k] == "38" ? pen.fg : pen.bg) = p[k + 2] + "," + p[k + 3] + "," + p[k + 4];
          // Steps over the colour's numbers so that they are not read as attributes. In
          // "38;2;0;0;170;5" the foreground becomes "0,0,170", neither 0 resets the pen, and the
          // final 5 sets blink.
          k += 4;
        }
      }
    } else {
      // The first byte gives the length of the UTF-8 sequence: "═" starts with E2h and takes three
      // bytes. Each character becomes one cell, so an index into a row is a screen column as long
      // as the glyphs are one column wide.
      size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      Cell cell = pen;
      cell.ch = captured.substr(i, len);
      rows.back().push_back(cell);
      i += len;
    }
  }
  return rows;
}

// Indexed by the attribute's colour number: 0 to 15 for the foreground, 0 to 7 for the background.
// Entry 6 is brown, with its green halved, and not the regular 170,170,0.
const char* const CGA[16] = {"0,0,0",      "0,0,170",     "0,170,0",     "0,170,170",
                             "170,0,0",    "170,0,170",   "170,85,0",    "170,170,170",
                             "85,85,85",   "85,85,255",   "85,255,85",   "85,255,255",
                             "255,85,85",  "255,85,255",  "255,255,85",  "255,255,255"};

// Truecolor output is what parse_cells can read; it ignores palette colour codes. The arguments
// are appended as they are, so the caller supplies the leading space and any quoting.
std::string demo_command(const std::string& args = "") {
  return "QVR_COLORS=truecolor " + shell_quoted(built_program("screen_demo")) + args;
}

class TerminalTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running.
    if (Tmux::tmux_program().empty()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_F(TerminalTmux, FramesColoursKeysAndMouse) {
  Tmux tmux(demo_command());
  // The program logs this event after it has drawn the whole screen, so the frame and the chart
  // are there to be checked.
  ASSERT_TRUE(tmux.wait_for_event("mouse driver present")) << tmux.capture();
  std::vector<std::string> l = tmux.lines();
  ASSERT_GE(l.size(), 25u);
  EXPECT_EQ(l[0], "╔" + [] { std::string s; for (int i = 0; i < 78; ++i) s += "═"; return s; }() + "╗");
  // Positions in these strings are bytes, not columns: one frame glyph takes three.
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
  // The text " blinking " starts at column 8 with attribute 8Eh: the high bit blinks, the
  // background is 0 and the foreground 14. Column 9 is its first letter.
  EXPECT_TRUE(cells[11].at(9).blink);
  EXPECT_EQ(cells[11].at(9).fg, CGA[14]);

  struct Key {
    const char* tmux_key;
    const char* shown;
  };
  // The four digits are the BIOS key word, scan code first and character second: Ctrl-C is scan
  // 2Eh with character 03h. It has to arrive as a key and not end the program.
  const Key keys[] = {{"Escape", "key 011B"}, {"BTab", "key 0F00"}, {"C-Left", "key 7300"}, {"F1", "key 3B00"},
                      {"Home", "key 4700"},   {"DC", "key 5300"},   {"C-c", "key 2E03"},    {"Enter", "key 1C0D"}};
  for (const Key& k : keys) {
    tmux.keys(k.tmux_key);
    EXPECT_TRUE(tmux.wait_for_event(k.shown)) << k.tmux_key << "\n" << tmux.capture();
  }

  tmux.bytes("\x1b[<0;11;6M");  // left button down on column 11, row 6 (1-based)
  // The mouse driver counts 8 units to a cell from zero: (11 - 1) x 8 = 80 and (6 - 1) x 8 = 40.
  EXPECT_TRUE(tmux.wait_for_event("mouse x=80 y=40 buttons=1")) << tmux.capture();
  // In the SGR form a final "m" reports the release and "M" the press.
  tmux.bytes("\x1b[<0;11;6m");
  EXPECT_TRUE(tmux.wait_for_event("mouse x=80 y=40 buttons=0")) << tmux.capture();
  // Code 35 is 32 for motion plus 3 for no button.
  tmux.bytes("\x1b[<35;21;11M");  // moved without a button to column 21, row 11
  EXPECT_TRUE(tmux.wait_for_event("mouse x=160 y=80 buttons=0")) << tmux.capture();
  // The pointer is the cell under it with its colours inverted: 73h there becomes 04h.
  cells = parse_cells(tmux.capture(true));
  // Units 160 and 80 are column 20 and row 10, the blank before the chart's "73". Column 21,
  // checked last, keeps its background, so the pointer covers just one cell.
  EXPECT_EQ(cells[10].at(20).fg, CGA[4]);
  EXPECT_EQ(cells[10].at(20).bg, CGA[0]);
  EXPECT_EQ(cells[10].at(21).bg, CGA[7]);
  // Each X10 value is a byte with 32 added: the space is button 0, "?" (63) column 31 and "$" (36)
  // row 4.
  tmux.bytes("\x1b[M ?$");  // X10 form: left button down on column 31, row 4
  EXPECT_TRUE(tmux.wait_for_event("mouse x=240 y=24 buttons=1")) << tmux.capture();
}

TEST_F(TerminalTmux, AChildWindowOverTheParentLeavesItsScreenAsItWas) {
  std::string program = built_program("screen_demo");
  // Drive C is mapped to the program's own directory so that the parent can start the child by a
  // DOS path; drive A gets two directories as its disks.
  std::string dir = program.substr(0, program.rfind('/'));
  testsupport::TempDir disks;
  std::string drives = "C=" + dir + ";A=360K:" + disks.sub("1") + "," + disks.sub("2");
  Tmux tmux("QVR_DRIVES=" + shell_quoted(drives) + " " + demo_command(" parent 'C:\\screen_demo'"));
  ASSERT_TRUE(tmux.wait_for_event("mouse driver present")) << tmux.capture();
  // Ctrl-F4 changes the disk and is no key for the program.
  tmux.keys("C-F4");
  tmux.keys("d");
  // Media count from zero, so 1 is the second disk. Had Ctrl-F4 been passed on as a key, its event
  // would stand one row higher, which the next check rules out.
  ASSERT_TRUE(tmux.wait_for_event("drive A medium 1")) << tmux.capture();
  EXPECT_EQ(tmux.lines()[21].find("key"), std::string::npos);

  // Taken with colours, so the comparison after the child has ended covers attributes as well as
  // text, and the event box too: an "x" that reached the parent would show there.
  std::string before = tmux.capture(true);
  tmux.keys("c");
  ASSERT_TRUE(tmux.wait_for_text("child window")) << tmux.capture();
  EXPECT_EQ(tmux.format("#{alternate_on} #{mouse_any_flag}"), "1 0");  // no mouse reports to the child
  std::vector<std::string> l = tmux.lines();
  EXPECT_NE(l[5].find("╔══"), std::string::npos);
  EXPECT_NE(l[15].find("╚══"), std::string::npos);
  std::vector<std::vector<Cell>> cells = parse_cells(tmux.capture(true));
  // The window's title starts two rows below its top at row 5 and 13 columns right of its left
  // edge at column 20, in attribute 4Fh: white on red.
  EXPECT_EQ(cells[7].at(33).fg, CGA[15]);
  EXPECT_EQ(cells[7].at(33).bg, CGA[4]);
  tmux.keys("x");
  EXPECT_TRUE(tmux.wait_for([&] { return tmux.capture(true) == before; })) << tmux.capture();
  EXPECT_EQ(tmux.format("#{alternate_on} #{mouse_any_flag}"), "1 1");  // still the parent's screen
}

TEST_F(TerminalTmux, PopupModeShowsTheEmulatedScreenOnlyWhileAWindowIsOpen) {
  // The sleep keeps the pane open after the program ends; otherwise tmux would close it before the
  // normal screen could be checked.
  Tmux tmux("sh -c " + shell_quoted("echo hello; " + demo_command(" popup") + "; echo back; sleep 60"));
  ASSERT_TRUE(tmux.wait_for_text("child window")) << tmux.capture();
  EXPECT_EQ(tmux.format("#{alternate_on}"), "1");
  std::vector<std::string> l = tmux.lines();
  // The emulated screen holds the console output that went before, through the teletype.
  EXPECT_EQ(l[0], "popup starts");
  EXPECT_EQ(l[1], "");
  EXPECT_NE(l[5].find("╔══"), std::string::npos);
  tmux.keys("x");
  ASSERT_TRUE(tmux.wait_for_text("back")) << tmux.capture();
  l = tmux.lines();
  EXPECT_EQ(tmux.format("#{alternate_on} #{mouse_any_flag} #{cursor_flag}"), "0 0 1");
  ASSERT_GE(l.size(), 4u);
  EXPECT_EQ(l[0], "hello");
  EXPECT_EQ(l[1], "popup starts");
  EXPECT_EQ(l[2], "popup ends");
  EXPECT_EQ(l[3], "back");
}

TEST_F(TerminalTmux, TheTerminalIsRestoredAfterSigterm) {
  testsupport::TempDir dir;
  std::string before = dir.path() + "/before", after = dir.path() + "/after", pid = dir.path() + "/pid";
  // The inner shell writes its own process id, and exec keeps that id through env to the program,
  // so the signal reaches the program itself. env is needed because the command starts with an
  // assignment, which exec would take for a program name.
  std::string inner = "echo $$ > " + shell_quoted(pid) + "; exec env " + demo_command();
  // The outer shell outlives the signal and records the terminal settings on both sides of the
  // run; "finished" appears once the second file is written.
  Tmux tmux("sh -c " + shell_quoted("stty -g > " + shell_quoted(before) + "; sh -c " + shell_quoted(inner) + "; stty -g > " +
                              shell_quoted(after) + "; echo finished; sleep 60"));
  ASSERT_TRUE(tmux.wait_for_event("mouse driver present")) << tmux.capture();
  EXPECT_EQ(tmux.format("#{alternate_on} #{mouse_any_flag}"), "1 1");
  std::string demo_pid = testsupport::read_file(pid);
  ASSERT_EQ(kill(std::stoi(demo_pid), SIGTERM), 0);
  ASSERT_TRUE(tmux.wait_for_text("finished")) << tmux.capture();
  EXPECT_EQ(testsupport::read_file(after), testsupport::read_file(before));
  // The alternate screen and both mouse modes must be off and the cursor visible again.
  EXPECT_EQ(tmux.format("#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag} #{cursor_flag}"), "0 0 0 1");
}

TEST_F(TerminalTmux, ASmallTerminalGetsANoticeAndAResizeRedraws) {
  Tmux tmux(demo_command());
  ASSERT_TRUE(tmux.wait_for_event("mouse driver present")) << tmux.capture();
  tmux.run({"resize-window", "-t", "0", "-x", "70", "-y", "20"});
  EXPECT_TRUE(tmux.wait_for_text("The terminal has 70 columns and 20 rows")) << tmux.capture();
  // Sent while the notice shows. Once the terminal is enlarged, "a" must stand on row 21 and "b"
  // below it on row 22, which shows that the early key was neither lost nor reordered.
  tmux.keys("a");  // a key wait redraws once the terminal is large enough again
  tmux.run({"resize-window", "-t", "0", "-x", "80", "-y", "25"});
  tmux.keys("b");
  EXPECT_TRUE(tmux.wait_for_event("key 3062")) << tmux.capture();
  std::vector<std::string> l = tmux.lines();
  // Six bytes are two glyphs: the corner and the first piece of the top edge.
  EXPECT_EQ(l[0].substr(0, 6), "╔═");
  EXPECT_NE(l[21].find("key 1E61"), std::string::npos);
}

}  // namespace
