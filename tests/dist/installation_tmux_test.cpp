// Whole runs of the installer on the distribution in tmux, keys sent as a person types them: a
// first-time installation with the archiver's disk prompt over the installer's screen, the map
// database from its two data disks, and the product started by "Run QUIVAR".
#include <gtest/gtest.h>

#include <sstream>

#include "dist/distribution_fixture.h"

namespace {

using namespace dist_test;

constexpr Rect WAIT_WINDOW{6, 10, 10, 50};        // also the archiver's disk window
constexpr Rect CONFIG_SYS_NOTICE{5, 10, 20, 56};

std::vector<std::string> text_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string trailing_blanks_cut(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
  return s;
}

TEST_F(Distribution, AFirstTimeInstallation) {
  std::string config_sys = c_file("CONFIG.SYS"), autoexec_bat = c_file("AUTOEXEC.BAT");
  auto tmux = start_installer();
  Cells title = settled_screen(*tmux);

  // The title screen: the pattern over rows 0 to 21, light blue on blue with words twinkled to
  // yellow; the Esc line in its frame, its text yellow on light blue (which the text routines
  // take as blue); the menu at row 9, column 26.
  int yellow = 0;
  for (int row = 0; row < 22; ++row)
    for (int col = 0; col < 80; ++col) {
      Rect m = with_shadow(MAIN_MENU);
      if (row >= m.top && row <= m.bottom && col >= m.left && col <= m.right) continue;
      const Cell& cell = title[row][col];
      ASSERT_EQ(cell.ch, std::string(1, "Quivar"[(row * 80 + col) % 6])) << row << ", " << col;
      ASSERT_TRUE(colours(cell, 9, 1) || colours(cell, 14, 1)) << row << ", " << col << ": " << cell.fg;
      yellow += colours(cell, 14, 1);
    }
  EXPECT_GT(yellow, 0);
  EXPECT_LE(yellow, 7 * 6);
  EXPECT_EQ(title[22][0].ch, "╔");
  EXPECT_EQ(title[24][79].ch, "╝");
  Place esc = locate(title, "Press ESCAPE to exit function");
  EXPECT_EQ(esc.row, 23);
  EXPECT_EQ(esc.col, 26);
  EXPECT_TRUE(colours(title[23][esc.col], 14, 1));
  EXPECT_EQ(title[MAIN_MENU.top][MAIN_MENU.left].ch, "╔");
  EXPECT_EQ(title[MAIN_MENU.bottom][MAIN_MENU.right].ch, "╝");
  for (auto [text, row] : {std::pair{"First Time Installation", 10}, {"Add a Map Database", 11},
                           {"Run QUIVAR", 12}, {"Exit to DOS", 13}}) {
    Place p = locate(title, text);
    EXPECT_EQ(p.row, row) << text;
    EXPECT_EQ(p.col, 28) << text;
  }
  EXPECT_TRUE(colours(title[10][28], 15, 1));  // the highlighted item
  EXPECT_TRUE(colours(title[11][28], 9, 7));

  // Both drive prompts as offered, the fourth printer, YES.
  tmux->keys("f");
  screen_with(*tmux, " Enter source drive or ENTER key: ");
  EXPECT_TRUE(tmux->wait_for_text("a:"));
  tmux->keys("Enter");
  screen_with(*tmux, " Enter target drive or ENTER key: ");
  tmux->keys("Enter");
  Cells printers = screen_with(*tmux, "Select Your Printer");
  Place first = locate(printers, "Generic Dot Matrix"), iip = locate(printers, "HP LaserJet IIP");
  ASSERT_GE(iip.row, 0);
  const Cell highlight = printers[first.row][first.col];
  for (int i = 0; i < 3; ++i) tmux->keys("Down");
  EXPECT_TRUE(tmux->wait_for([&] { return same_cell(screen(*tmux)[iip.row][iip.col], {"H", highlight.fg, highlight.bg}); }))
      << tmux->capture();
  tmux->keys("Enter");
  Cells question = screen_with(*tmux, "Your printer is:");
  EXPECT_GE(locate(question, "   HP LaserJet IIP").row, 0) << tmux->capture();
  tmux->keys("y");
  Cells ready = screen_with(*tmux, "bytes free on C");
  EXPECT_GE(locate(ready, "Source => A  Target => C").row, 0);
  tmux->keys("y");

  // The archiver's prompt for disk 2 in its window, white on green, over the installer's screen.
  Cells prompt = screen_with(*tmux, "Please insert Program Disk number 2");
  EXPECT_EQ(prompt[WAIT_WINDOW.top][WAIT_WINDOW.left].ch, "╔");
  EXPECT_EQ(prompt[WAIT_WINDOW.bottom][WAIT_WINDOW.right].ch, "╝");
  Place line = locate(prompt, "Please insert Program Disk number 2");
  EXPECT_EQ(line.row, 7);
  EXPECT_TRUE(colours(prompt[line.row][line.col], 15, 2));
  EXPECT_EQ(difference_outside(prompt, title, {with_shadow(MAIN_MENU), with_shadow(WAIT_WINDOW)}), "");
  tmux->keys("C-F4");
  tmux->keys("k");

  // Once the archiver has ended: the CONFIG.SYS notice on the installer's screen as it was.
  Cells notice = screen_with(*tmux, " must 'reboot' your computer before running");
  EXPECT_GE(locate(notice, " AND the QUIVAR Data Disks prior to").row, 0);
  EXPECT_EQ(difference_outside(notice, title, {with_shadow(MAIN_MENU), with_shadow(CONFIG_SYS_NOTICE)}), "");
  tmux->keys("k");
  screen_with(*tmux, "AUTOEXEC.BAT file so that");
  tmux->keys("y");
  Cells report = screen_with(*tmux, " Your AUTOEXEC.BAT has been changed to");
  EXPECT_GE(locate(report, " root directory named AUTOEXEC.MAP.").row, 0);
  tmux->keys("k");
  Cells done = screen_with(*tmux, " PROGRAM disk installation completed.");
  EXPECT_GE(locate(done, " Please be sure to 'ADD A MAP DATABASE'").row, 0);
  tmux->keys("k");
  auto menu_as_at_start = [&] { return difference_outside(screen(*tmux), title).empty(); };
  EXPECT_TRUE(tmux->wait_for(menu_as_at_start)) << difference_outside(screen(*tmux), title);

  // "Run QUIVAR" in the same run: the reboot notice, and the product is not started.
  tmux->keys("r");
  Cells reboot = screen_with(*tmux, " QUIVAR.  To 'reboot' your computer,");
  EXPECT_GE(locate(reboot, " root directory named CONFIG.MAP.").row, 0);
  tmux->keys("k");
  EXPECT_TRUE(tmux->wait_for(menu_as_at_start)) << difference_outside(screen(*tmux), title);
  tmux->keys("e");
  ASSERT_TRUE(tmux->wait_for_text("installer ended 0")) << tmux->capture();
  EXPECT_EQ(stty(*tmux, "after"), stty(*tmux, "before"));

  // On the host: the product tree as its source, the archiver, the fresh configuration with
  // the printer, the start-up files changed and kept as backups, the batch file.
  expect_tree(dist + "/source/program/quivar", c + "/quivar");
  EXPECT_EQ(c_file("quivar/qvrload.exe"), read_file(dist + "/program/disk1/qvrload.exe"));
  EXPECT_EQ(c_file("quivar/config.ini"),
            "   \r\n01 02 03 05 04 00 02 03 08 09 07 01 \r\n10 01 2.000000 \r\nLPT1 04 01 01 02 00 01 \r\n");
  std::string files_30 = config_sys;
  files_30.replace(files_30.find("FILES=20"), 8, "FILES=30");
  EXPECT_EQ(c_file("CONFIG.SYS"), files_30);
  EXPECT_EQ(c_file("CONFIG.MAP"), config_sys);
  size_t after_path = autoexec_bat.find("\r\n", autoexec_bat.find("PATH ")) + 2;
  EXPECT_EQ(c_file("AUTOEXEC.BAT"), autoexec_bat.substr(0, after_path) + "PATH=C:\\QUIVAR\\BAT;%PATH%\r\n" +
                                        autoexec_bat.substr(after_path));
  EXPECT_EQ(c_file("AUTOEXEC.MAP"), autoexec_bat);
  EXPECT_EQ(c_file("quivar/bat/quivar.bat"), "CD C:\\QUIVAR\r\nQUIVAR\r\n");
}

TEST_F(Distribution, TheMapDatabaseFromItsTwoDataDisks) {
  installed(false);
  std::string config_before = c_file("quivar/config.ini");
  std::vector<std::string> id = text_lines(read_file(dist + "/maps/disk1/quivar.id"));
  auto tmux = start_installer(DATA_DISK_1);
  Cells title = settled_screen(*tmux);
  tmux->keys("a");
  screen_with(*tmux, " Enter source drive or ENTER key: ");
  tmux->keys("Enter");
  screen_with(*tmux, " Enter target drive or ENTER key: ");
  tmux->keys("Enter");
  Cells summary = screen_with(*tmux, "The EUROPE map database consists of");
  std::string count = trailing_blanks_cut(id.at(2)) + " files totalling " + trailing_blanks_cut(id.at(1)) + " bytes";
  EXPECT_GE(locate(summary, count).row, 0) << count << "\n" << tmux->capture();
  tmux->keys("k");
  screen_with(*tmux, "Please insert Data Disk number 2");
  tmux->keys("C-F4");
  tmux->keys("k");
  EXPECT_TRUE(tmux->wait_for([&] { return difference_outside(screen(*tmux), title).empty(); }))
      << difference_outside(screen(*tmux), title);
  tmux->keys("e");
  ASSERT_TRUE(tmux->wait_for_text("installer ended 0")) << tmux->capture();

  // config.ini: line 1 the map file and nine blanks, lines 2 to 4 the same numbers.
  std::vector<std::string> before = text_lines(config_before), after = text_lines(c_file("quivar/config.ini"));
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(after[0], "EUROPE.qvr         \r");
  for (int i = 1; i < 4; ++i) EXPECT_EQ(trailing_blanks_cut(after[i]), trailing_blanks_cut(before[i])) << i;
  EXPECT_EQ(c_file("quivar/files/EUROPE.qvr"), read_file(dist + "/maps/disk1/europe.qvr"));
  expect_tree(dist + "/source/maps/quivar", c + "/quivar");
}

TEST_F(Distribution, RunQuivarStartsTheProductInItsDirectory) {
  installed(true);
  auto tmux = start_installer();
  // The first "Run QUIVAR" of a run asks for the target drive.
  tmux->keys("r");
  screen_with(*tmux, " Enter target drive or ENTER key: ");
  tmux->keys("Enter");
  Cells product = screen_with(*tmux, "QUIVAR, the mapping product");
  for (const char* text : {"Map database:  EUROPE.qvr", "Printer:       HP LaserJet IIP on LPT1",
                           "Colours:       01 02 03 05 04 00 02 03 08 09 07 01", "Map files:     EUROPE.qvr"})
    EXPECT_GE(locate(product, text).row, 0) << text << "\n" << tmux->capture();
  tmux->keys("k");

  // The shell's screen as it was, the product's status, the terminal's settings as before.
  ASSERT_TRUE(tmux->wait_for_text("installer ended 0")) << tmux->capture();
  std::vector<std::string> lines = tmux->lines();
  EXPECT_EQ(lines.at(0), "shell line before the installer");
  EXPECT_EQ(lines.at(1), "installer ended 0");
  for (size_t row = 2; row < lines.size(); ++row) EXPECT_EQ(lines[row], "") << row;
  EXPECT_EQ(stty(*tmux, "after"), stty(*tmux, "before"));
}

}  // namespace
