/*
 * Checks how the installer's configuration is written, read back and filled from the printer menu.
 * The ConfigFile tests work on text alone, through first_config_text(), save_config_text() and
 * load_config_text(); the PrinterChoice tests run printer_setup() from a key script and then go
 * through config.ini on the target. The values live in globals that outlast a test, so each test
 * sets the ones it relies on first. Saving takes the map's name from map_name, while loading puts
 * it in map_fname, so a round trip has to set the one and look at the other.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "install/install_fixture.h"

namespace {

using namespace install_test;

// The configuration values as one line, for comparing whole states.
std::string state() {
  char s[200];
  const int* f = feature_color;
  std::snprintf(s, sizeof s, "[%s] %d %d %d %d %d %d %d %d %d %d %d %d | %d %d %g | [%s] %d %d %d %d %d %d", map_fname,
                f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11], c_speed, c_auto, zm_ratio,
                printer.port, printer.number, printer.resolution, printer.orientation, printer.page, printer.reverse,
                printer.emms);
  return s;
}

// Zeroes what loading fills in, so that a value the text did not supply shows as 0. map_name is
// not touched; tests that save set it themselves.
void clear_state() {
  std::memset(map_fname, 0, sizeof map_fname);
  std::memset(feature_color, 0, sizeof feature_color);
  c_speed = c_auto = 0;
  zm_ratio = 0;
  printer = PRINTER{};
}

TEST(ConfigFile, TheFreshFileAndItsReading) {
  EXPECT_EQ(first_config_text(4),
            "   \n01 02 03 05 04 00 02 03 08 09 07 01 \n10 01 2.000000 \nLPT1 04 01 01 02 00 01 \n");
  clear_state();
  load_config_text(first_config_text(3));
  EXPECT_EQ(state(), "[   ] 1 2 3 5 4 0 2 3 8 9 7 1 | 10 1 2 | [LPT1] 3 1 1 2 0 1");
}

TEST(ConfigFile, SaveWritesTheStateAndReadsBackTheSame) {
  clear_state();
  load_config_text(first_config_text(4));
  std::strcpy(map_name, "ABCDEFGH.qvr");  // 8 characters and ".qvr": 12
  EXPECT_EQ(save_config_text(),
            "ABCDEFGH.qvr         \n01 02 03 05 04 00 02 03 08 09 07 01\n10 01 2.000000 \nLPT1 04 01 01 02 00 01\n");
  load_config_text(save_config_text());
  EXPECT_EQ(state(), "[ABCDEFGH.qv] 1 2 3 5 4 0 2 3 8 9 7 1 | 10 1 2 | [LPT1] 4 1 1 2 0 1");

  // A file that ended before its port word: the rewritten line 4 still reads back in place.
  clear_state();
  load_config_text("OLD.qvr\n01 02 03\n");
  std::strcpy(map_name, "USA.qvr");
  EXPECT_EQ(save_config_text(),
            "USA.qvr         \n01 02 03 00 00 00 00 00 00 00 00 00\n00 00 2.000000 \nLPT1 00 00 00 00 00 00\n");
  load_config_text(save_config_text());
  EXPECT_EQ(state(), "[USA.qvr    ] 1 2 3 0 0 0 0 0 0 0 0 0 | 0 0 2 | [LPT1] 0 0 0 0 0 0");
}

// Each case starts from known old values, so the expected state tells read values from those never
// reached. In the second case 123 fills two colours, which is why eleven numbers on the line are
// enough for twelve.
TEST(ConfigFile, ReadingFollowsTheFormattedInputRules) {
  struct Case {
    const char *text, *state;
  } cases[] = {
      // A port word longer than 4 characters is cut, and the numbers after it still read.
      {"USA.qvr\n1 2 3 4 5 6 7 8 9 10 11 12\n5 0 1.5\nPRN_PORT 07 02 01 01 01 00\n",
       "[USA.qvr] 1 2 3 4 5 6 7 8 9 10 11 12 | 5 0 1.5 | [PRN_] 7 2 1 1 1 0"},
      // Two-character fields: 123 reads as 12 and then 3; signs count as a character.
      {"X\n123 -4 +5 06 07 08 09 10 11 12 13\n14 15 3e1\nCOM2 1 2 3 4 5 6",
       "[X] 12 3 -4 5 6 7 8 9 10 11 12 13 | 14 15 30 | [COM2] 1 2 3 4 5 6"},
      // A value that does not match ends the reading; the rest keeps its values.
      {"MAP.qvr\n01 02 xx\n", "[MAP.qvr] 1 2 9 9 9 9 9 9 9 9 9 9 | 9 9 9 | [OLD] 9 9 9 9 9 9"},
      {"MAP.qvr\n01 02 03 05 04 00 02 03 08 09 07 01 \n10 01 -\n", "[MAP.qvr] 1 2 3 5 4 0 2 3 8 9 7 1 | 10 1 9 | [OLD] 9 9 9 9 9 9"},
      {"only line one, longer than eleven", "[only line o] 9 9 9 9 9 9 9 9 9 9 9 9 | 9 9 9 | [OLD] 9 9 9 9 9 9"},
      {"", "[before] 9 9 9 9 9 9 9 9 9 9 9 9 | 9 9 9 | [OLD] 9 9 9 9 9 9"},
  };
  for (const Case& t : cases) {
    std::strcpy(map_fname, "before");
    for (int& f : feature_color) f = 9;
    c_speed = c_auto = 9;
    zm_ratio = 9;
    // The 9s and OLD are the marks of values not read: after "10 01 -" the ratio is still 9 and
    // the port still OLD.
    printer = PRINTER{"OLD", "", 9, 9, 9, 9, 9, 9};
    load_config_text(t.text);
    EXPECT_EQ(state(), t.state) << t.text;
  }
}

// Sets the drives and an empty printer directly, without the drive questions. The keys come later
// from use_keys(), and the QUIVAR directory must exist before first_config() can write into it.
class PrinterChoice : public InstallPc {
 protected:
  void SetUp() override {
    in_process("");
    std::strcpy(source, "A");
    std::strcpy(target, "C");
    printer = PRINTER{};
    std::filesystem::create_directories(c + "/QUIVAR");
  }
};

// Three Downs from the first entry reach index 3 of printer_name, which is stored as number 4: the
// number counts from 1, the tables from 0.
TEST_F(PrinterChoice, TheChosenPositionReachesLine4) {
  use_keys("{Down}{Down}{Down}{Enter}y");
  EXPECT_EQ(printer_setup(), 0);
  EXPECT_EQ(printer.number, 4);
  // The menu lists the eight printers under its title; the question at (10, 10) names the choice.
  ASSERT_FALSE(key_screens().empty());
  // The first key wait shows the menu and the last one the question, since y is the final key.
  std::string menu = screen_text(key_screens().front());
  for (const char* name : {"Select Your Printer ", "Generic Dot Matrix ", "Dot Matrix Letter Quality",
                           "HP LaserJet Series", "HP LaserJet IIP", "HP LaserJet III", "HP DeskJet,Plus",
                           "HP PaintJet", "HP ThinkJet"})
    EXPECT_NE(menu.find(name), std::string::npos) << name << "\n" << menu;
  const testsupport::Screen& question = key_screens().back();
  EXPECT_EQ(testsupport::text_in(question, 11, 11, 19), "   Your printer is:");
  EXPECT_EQ(testsupport::text_in(question, 12, 11, 18), "   HP LaserJet IIP");
  EXPECT_EQ(testsupport::text_in(question, 13, 11, 27), " Are you ready to continue?");

  EXPECT_STREQ(printer_name[3], "HP LaserJet IIP");
  EXPECT_STREQ(printer_name[0], "Generic Dot Matrix ");
  // Each driver must be an upper-case DOS file name: at most 8 characters and the 4 of ".DRV", 12
  // in all.
  for (int i = 0; i < 8; ++i) {
    std::string driver = printer_driver[i];
    EXPECT_EQ(driver.substr(driver.size() - 4), ".DRV");
    EXPECT_LE(driver.size(), 12u);
    EXPECT_EQ(driver.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << driver;
  }
  EXPECT_EQ(first_config(), 0);
  // On disk the lines end in CR LF, whereas the text functions work with a bare line feed.
  EXPECT_EQ(read_file(c + "/QUIVAR/config.ini"),
            "   \r\n01 02 03 05 04 00 02 03 08 09 07 01 \r\n10 01 2.000000 \r\nLPT1 04 01 01 02 00 01 \r\n");
  // A mark that load_config() must replace; without it a read that did nothing could pass.
  std::strcpy(map_fname, "before");
  EXPECT_EQ(load_config(), 0);
  EXPECT_STREQ(map_fname, "   ");
  std::strcpy(map_name, "USA.qvr");
  EXPECT_EQ(save_config(), 0);
  EXPECT_EQ(read_file(c + "/QUIVAR/config.ini"),
            "USA.qvr         \r\n01 02 03 05 04 00 02 03 08 09 07 01\r\n10 01 2.000000 \r\nLPT1 04 01 01 02 00 01\r\n");
  EXPECT_EQ(load_config(), 0);
  EXPECT_STREQ(map_fname, "USA.qvr    ");
  std::filesystem::remove(c + "/QUIVAR/config.ini");
  // A missing file gives 1 and leaves the globals alone.
  EXPECT_EQ(load_config(), 1);
  EXPECT_STREQ(map_fname, "USA.qvr    ");  // as the last read left it
}

TEST_F(PrinterChoice, EscNoOrNoSourceDiskTouchesNothing) {
  const Message not_ready = {"not ready", 5, 10, 2, 24, 4, {{0, "Drive A is not ready!"}, {1, "Hit any key to continue"}}};
  // In the last case the drive is emptied before Enter, so the notice comes only after y has
  // confirmed the choice, and Esc closes it.
  struct Case {
    const char* keys;
    int not_ready;
  } cases[] = {{"{Esc}", 0}, {"{Enter}n", 0}, {"{eject A}{Enter}y{Esc}", 1}};
  for (const Case& t : cases) {
    use_keys(t.keys);
    EXPECT_EQ(printer_setup(), 1) << t.keys;
    // A script position at the very end shows that no key was left over, so printer_setup() did
    // not return early.
    EXPECT_EQ(pc::shared_state().key_script_pos, std::strlen(t.keys)) << t.keys;  // every key asked for
    EXPECT_EQ(times_shown(not_ready), t.not_ready) << t.keys;
    EXPECT_EQ(printer.number, 0);
  }
  EXPECT_FALSE(c_has("QUIVAR/config.ini"));
}

}  // namespace
