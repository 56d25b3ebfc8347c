// Installations in tmux that must not go through: a data disk where the program disk is asked
// for, and a damaged program archive; neither touches the system files.
#include <gtest/gtest.h>

#include <fstream>

#include "dist/distribution_fixture.h"

namespace {

using namespace dist_test;

class RefusedDisks : public Distribution {
 protected:
  void SetUp() override {
    Distribution::SetUp();
    config_sys = c_file("CONFIG.SYS");
    autoexec_bat = c_file("AUTOEXEC.BAT");
  }
  // From the main menu to the archiver's run: the drives as offered, the first printer, YES twice.
  static void first_time_keys(Tmux& tmux) {
    tmux.keys("f");
    screen_with(tmux, " Enter source drive or ENTER key: ");
    tmux.keys("Enter");
    screen_with(tmux, " Enter target drive or ENTER key: ");
    tmux.keys("Enter");
    screen_with(tmux, "Select Your Printer");
    tmux.keys("Enter");
    screen_with(tmux, "Your printer is:");
    tmux.keys("y");
    screen_with(tmux, "bytes free on C");
    tmux.keys("y");
  }
  void expect_system_files_untouched() const {
    EXPECT_EQ(c_file("CONFIG.SYS"), config_sys);
    EXPECT_EQ(c_file("AUTOEXEC.BAT"), autoexec_bat);
    EXPECT_EQ(c_file("CONFIG.MAP"), "");
    EXPECT_EQ(c_file("AUTOEXEC.MAP"), "");
    EXPECT_EQ(c_file("quivar/config.ini"), "");
  }
  std::string config_sys, autoexec_bat;
};

TEST_F(RefusedDisks, ADataDiskWhereTheProgramDiskIsAskedFor) {
  auto tmux = start_installer(DATA_DISK_1);
  first_time_keys(*tmux);
  Cells refused = screen_with(*tmux, " Disk not correct.");
  Place line = locate(refused, " Disk not correct.");
  EXPECT_EQ(locate(refused, " Please insert Program Disk 1").row, line.row + 1);
  EXPECT_TRUE(colours(refused[line.row][line.col + 1], 15, 2));
  tmux->keys("Escape");
  screen_with(*tmux, "Exit to DOS");  // the menu, drawn once the keyboard buffer was emptied
  tmux->keys("e");
  ASSERT_TRUE(tmux->wait_for_text("installer ended 0")) << tmux->capture();
  EXPECT_FALSE(fs::exists(c + "/quivar"));
  expect_system_files_untouched();
}

TEST_F(RefusedDisks, ADamagedProgramArchive) {
  // Bytes of a stored file on disk 2 overwritten: its checksum no longer matches.
  {
    std::fstream volume(media.at(1) + "/quivar.tav", std::ios::in | std::ios::out | std::ios::binary);
    volume.seekp(5000);
    volume.write(std::string(64, 'x').data(), 64);
    ASSERT_TRUE(volume.good());
  }
  auto tmux = start_installer();
  first_time_keys(*tmux);
  screen_with(*tmux, "Please insert Program Disk number 2");
  tmux->keys("C-F4");
  tmux->keys("k");
  // The archiver's error, then the installer's notice, white on red.
  Cells error = screen_with(*tmux, "Press any key to continue");
  EXPECT_GE(locate(error, "CHECKSUM ERROR for file").row, 0) << tmux->capture();
  tmux->keys("k");
  Cells failed = screen_with(*tmux, " Installation failed! ");
  Place line = locate(failed, " Installation failed! ");
  EXPECT_TRUE(colours(failed[line.row][line.col + 1], 15, 4));
  tmux->keys("k");
  screen_with(*tmux, "Exit to DOS");
  tmux->keys("e");
  ASSERT_TRUE(tmux->wait_for_text("installer ended 0")) << tmux->capture();
  expect_system_files_untouched();
}

}  // namespace
