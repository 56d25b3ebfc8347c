// The distribution that scripts/make-disks builds, installed in a real terminal (tmux, 80x25):
// a fresh copy of its disks and of drive C: per test, the installer started from a shell in the
// pane, and readers of the screen and of the files it leaves.
#pragma once
#include <gtest/gtest.h>

#include <strings.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/tmux_session.h"

namespace dist_test {

namespace fs = std::filesystem;
using testsupport::Cell;
using testsupport::CGA;
using testsupport::read_file;
using testsupport::shell_quoted;
using testsupport::Tmux;
using Cells = std::vector<std::vector<Cell>>;

// A rectangle of the screen, inclusive.
struct Rect {
  int top, left, bottom, right;
};

// A window's frame with its shadow: one row below, two columns to the right.
inline Rect with_shadow(Rect r) { return {r.top, r.left, r.bottom + 1, r.right + 2}; }

constexpr Rect MAIN_MENU{9, 26, 14, 51};
constexpr int PROGRAM_DISK_1 = 1, DATA_DISK_1 = 3;  // positions in drive A:'s list

inline bool same_cell(const Cell& a, const Cell& b) {
  return a.ch == b.ch && a.fg == b.fg && a.bg == b.bg && a.blink == b.blink;
}

// The cells of a and b that lie outside every hole, and where the first difference is.
inline std::string difference_outside(const Cells& a, const Cells& b, const std::vector<Rect>& holes = {}) {
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) {
      bool hidden = false;
      for (const Rect& h : holes) hidden |= row >= h.top && row <= h.bottom && col >= h.left && col <= h.right;
      if (hidden) continue;
      const Cell none;
      const Cell& x = row < static_cast<int>(a.size()) && col < static_cast<int>(a[row].size()) ? a[row][col] : none;
      const Cell& y = row < static_cast<int>(b.size()) && col < static_cast<int>(b[row].size()) ? b[row][col] : none;
      if (!same_cell(x, y))
        return "row " + std::to_string(row) + " column " + std::to_string(col) + ": '" + x.ch + "' " + x.fg + " on " +
               x.bg + " against '" + y.ch + "' " + y.fg + " on " + y.bg;
    }
  return "";
}

// The row and column where an ASCII text begins on the screen; row -1 when it is not there.
struct Place {
  int row = -1, col = -1;
};
inline Place locate(const Cells& cells, const std::string& text) {
  for (int row = 0; row < static_cast<int>(cells.size()); ++row)
    for (int col = 0; col + static_cast<int>(text.size()) <= static_cast<int>(cells[row].size()); ++col) {
      bool match = true;
      for (size_t i = 0; i < text.size() && match; ++i) match = cells[row][col + i].ch == std::string(1, text[i]);
      if (match) return {row, col};
    }
  return {};
}

inline bool colours(const Cell& cell, int fg, int bg) { return cell.fg == CGA[fg] && cell.bg == CGA[bg]; }

// An SGR mouse report for a 0-based cell: button 0 pressed, or released.
inline std::string mouse_report(int row, int col, bool release = false) {
  return "\x1b[<0;" + std::to_string(col + 1) + ";" + std::to_string(row + 1) + (release ? "m" : "M");
}

class Distribution : public ::testing::Test {
 protected:
  // The disks are made once per build and reused while the programs stay the same. A build
  // outside the release profile (the sanitizer build) has programs that fit on no disk: its disks
  // hold launchers of them.
  static void SetUpTestSuite() {
    testsupport::RunOptions o;
    o.timeout_seconds = 300;
    o.env = {{"QVR_DISK_LAUNCHERS", QVR_DISK_LAUNCHERS ? "1" : "0"}};
    testsupport::RunResult r = testsupport::run_program(
        "/bin/bash", {std::string(QVR_SOURCE_DIR) + "/scripts/make-disks", QVR_BUILD_DIR}, o);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
  }

  void SetUp() override {
    if (Tmux::tmux_program().empty()) GTEST_SKIP() << "tmux is not installed";
    for (const char* d : {"c", "program", "maps"})
      fs::copy(dist + "/" + d, tmp.path() + "/" + d, fs::copy_options::recursive);
    for (const char* set : {"program", "maps"})
      for (int n = 1; fs::exists(tmp.path() + "/" + set + "/disk" + std::to_string(n)); ++n)
        media.push_back(tmp.path() + "/" + set + "/disk" + std::to_string(n));
  }

  // Drive C: and drive A: with the program disks and the data disks in one list.
  std::string drives(int inserted) const {
    std::string map = "C=" + c + ";A=720K@" + std::to_string(inserted) + ":";
    for (size_t i = 0; i < media.size(); ++i) map += (i ? "," : "") + media[i];
    return map;
  }

  // The installer started from a shell in the pane, which notes the terminal's settings before
  // and after it and its exit status, and then stays. Without `mouse` there is no mouse driver,
  // and so no pointer on the screens compared.
  std::unique_ptr<Tmux> start_installer(int inserted = PROGRAM_DISK_1, bool mouse = false) const {
    std::string script = tmp.path() + "/run.sh";
    testsupport::write_file(
        script, "cd " + shell_quoted(c) + "\necho 'shell line before the installer'\nstty -g >" +
                    shell_quoted(tmp.path() + "/stty.before") + "\nQVR_DRIVES=" + shell_quoted(drives(inserted)) +
                    (mouse ? "" : " QVR_MOUSE=none") + " QVR_COLORS=truecolor " +
                    shell_quoted(testsupport::built_program("install")) +
                    "\necho \"installer ended $?\"\nstty -g >" + shell_quoted(tmp.path() + "/stty.after") +
                    "\nsleep 600\n");
    auto tmux = std::make_unique<Tmux>("sh " + shell_quoted(script));
    // The menu is drawn after the title screen's twinkles.
    EXPECT_TRUE(tmux->wait_for_text("Exit to DOS")) << tmux->capture();
    return tmux;
  }

  static Cells screen(Tmux& tmux) { return testsupport::parse_cells(tmux.capture(true)); }

  // The screen once the terminal has taken all that the program wrote: two captures alike.
  static Cells settled_screen(Tmux& tmux) {
    std::string last = tmux.capture(true), now;
    tmux.wait_for([&] {
      now = tmux.capture(true);
      return std::exchange(last, now) == now;
    });
    return testsupport::parse_cells(now);
  }

  // Waits until the text is on the screen and returns the screen, settled.
  static Cells screen_with(Tmux& tmux, const std::string& text) {
    EXPECT_TRUE(tmux.wait_for_text(text)) << "no \"" << text << "\" in\n" << tmux.capture();
    return settled_screen(tmux);
  }

  // Clicks the text on the screen: the button pressed and held until `done` (the driver gives
  // the buttons as they are when the program asks), then released. Returns the cell clicked.
  static Place click(Tmux& tmux, const std::string& text, const std::function<bool()>& done) {
    Place p = locate(screen(tmux), text);
    EXPECT_GE(p.row, 0) << "no \"" << text << "\" to click in\n" << tmux.capture();
    if (p.row < 0) return p;
    p.col += 1;
    tmux.bytes(mouse_report(p.row, p.col));
    EXPECT_TRUE(tmux.wait_for(done)) << "after a click on \"" << text << "\"\n" << tmux.capture();
    tmux.bytes(mouse_report(p.row, p.col, true));
    return p;
  }

  // The terminal's settings as the shell in the pane noted them before and after the installer.
  std::string stty(Tmux& tmux, const char* when) const {
    std::string path = tmp.path() + "/stty." + when, text;
    EXPECT_TRUE(tmux.wait_for([&] {
      text = testsupport::file_exists(path) ? read_file(path) : "";
      return !text.empty() && text.back() == '\n';
    })) << path;
    return text;
  }

  // A file of drive C: by its DOS path (found without regard to case), "" when it is missing.
  std::string c_file(const std::string& dos_path) const {
    fs::path at = c;
    std::string rest = dos_path;
    while (!rest.empty()) {
      std::string part = rest.substr(0, rest.find('/'));
      rest = part.size() < rest.size() ? rest.substr(part.size() + 1) : "";
      bool found = false;
      if (fs::is_directory(at))
        for (const auto& entry : fs::directory_iterator(at))
          if (strcasecmp(entry.path().filename().c_str(), part.c_str()) == 0) {
            at = entry.path();
            found = true;
            break;
          }
      if (!found) return "";
    }
    return fs::is_regular_file(at) ? read_file(at.string()) : "";
  }

  // Drive C: as a first-time installation leaves it, with the printer HP LaserJet IIP: the
  // program's tree, the archiver, a fresh config.ini; and with `database`, EUROPE added too.
  void installed(bool database) const {
    fs::copy(dist + "/source/program/quivar", c + "/quivar", fs::copy_options::recursive);
    fs::copy_file(dist + "/program/disk1/qvrload.exe", c + "/quivar/qvrload.exe");
    std::string rest = "01 02 03 05 04 00 02 03 08 09 07 01 \r\n10 01 2.000000 \r\nLPT1 04 01 01 02 00 01 \r\n";
    testsupport::write_file(c + "/quivar/config.ini", (database ? "EUROPE.qvr         \r\n" : "   \r\n") + rest);
    if (database) {
      fs::copy(dist + "/source/maps/quivar", c + "/quivar", fs::copy_options::recursive);
      testsupport::write_file(c + "/quivar/files/EUROPE.qvr", read_file(dist + "/maps/disk1/europe.qvr"));
    }
  }

  // Every file of the source tree is in the installed tree with the same bytes (the archiver
  // stores names in lower case).
  static void expect_tree(const std::string& source, const std::string& installed_tree) {
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
      if (!entry.is_regular_file()) continue;
      std::string relative = fs::relative(entry.path(), source).string();
      EXPECT_EQ(read_file(installed_tree + "/" + relative), read_file(entry.path().string())) << relative;
      ++files;
    }
    EXPECT_GT(files, 2);
  }

  testsupport::TempDir tmp;
  std::string dist = std::string(QVR_BUILD_DIR) + "/dist";
  std::string c = tmp.path() + "/c";
  std::vector<std::string> media;
};

}  // namespace dist_test
