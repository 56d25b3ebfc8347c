// The map database installation in this process: the identification file and its prompts, the
// space check, and the notices of add_database, with their texts, places and colours.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "install/install_fixture.h"
#include "support/table_case.h"

namespace {

using namespace install_test;

const Message INSERT_DATA_DISK = {"first data disk prompt", 5, 10, 3, 45, 2, {{0, " Please insert Data Disk 1    "}}};
// Background 4 instead of 2 is enough to keep this window from being counted as the first prompt,
// although both have the same frame and share a line of text.
const Message WRONG_DATA_DISK = {"second data disk prompt", 5, 10, 3, 45, 4,
                                 {{0, " Disk not correct.            "}, {1, " Please insert Data Disk 1    "}}};
// Both numbers are passed as text because they are compared character by character. Row 3 has no
// entry, so shows() does not look at it.
Message no_space(const std::string& free, const std::string& needed) {
  return {"not enough space", 5, 10, 5, 45, 4,
          {{0, "Not enough space on target disk"},
           {1, free + " bytes on targe disk"},
           {2, needed + " bytes required"},
           {4, "Press any key."}}};
}
// Only the first word of the identification line appears in the notice: "toolongname x" is shown
// as toolongname.
const Message NAME_TOO_LONG = {"name too long", 5, 10, 4, 45, 4,
                               {{0, " The map database name is too long:"}, {1, " toolongname"}}};
// This name has 8 characters, so it gets past the length check and is refused for its form.
const Message NOT_A_NAME = {"not a file name", 5, 10, 4, 45, 4,
                            {{0, " The map database name is not a file name:"}, {1, " ..\\..\\ab"}}};
const Message NOT_INSTALLED = {"program not installed", 7, 10, 5, 40, 4,
                               {{0, "C:\\QUIVAR\\QVRLOAD.EXE does not exist."},
                                {1, "Please install your Program Disk(s)"},
                                {2, "prior to installing your Data Disks."},
                                {4, "Press any key."}}};
// The values come from the identification file that NoticesOfAddDatabase writes: usa, 20000 and 3.
const Message SUMMARY = {"summary", 6, 10, 6, 39, 2,
                         {{0, "The USA map database consists of"},
                          {1, "3 files totalling 20000 bytes"},
                          {2, "of storage.  Copying these files may "},
                          {3, "take a few minutes.                  "},
                          {5, "Press any key to continue.          "}}};
const Message NO_MAP_FILE = {"map file missing", 7, 10, 2, 40, 4, {{0, "A:\\USA.qvr does not exist"}, {1, "Press any key"}}};

// Drives get_id() and add_database() through the globals they share with the installer, so a test
// sets the disk, the keys and the chosen drives before each call.
class MapDatabaseSteps : public InstallPc {
 protected:
  void id_file(const std::string& text) const { put(d1 + "/quivar.id", text); }
  // Stands in for the drive questions when get_id() is called directly. The tests call it after
  // in_process() and before get_id().
  static void chosen(long free_bytes) {
    std::snprintf(source, sizeof source, "A");
    std::snprintf(target, sizeof target, "C");
    targetsize = free_bytes;
  }
};

// Results are 0 for an accepted file, 49 for too little space and 1 for a refused name. The three
// values are checked in every case, because they are set even when the result is not 0.
TEST_F(MapDatabaseSteps, TheIdentificationFileAndTheSpaceCheck) {
  // mapname keeps its line feed but loses the carriage return. An over-long line is cut at 29
  // characters, which drops the line feed as well, as the last case shows.
  struct Case {
    const char* id;
    long free_bytes;
    int result;
    const char* mapname;
    long mapsize;
    int diskno;
  } cases[] = {
      {"usa  United States\r\n20000\r\n3\r\n", 20000, 0, "usa  United States\n", 20000, 3},  // exactly enough
      {"usa\n20000\n3\n", 19999, 49, "usa\n", 20000, 3},
      {"usa\r\nlots\r\n2\r\n", 0, 0, "usa\n", 0, 2},  // no number: 0 bytes
      {"europe\r\n  -5\r\n7\r\n", 1, 0, "europe\n", -5, 7},
      {"toolongname x\r\n1\r\n1\r\n", 100, 1, "toolongname x\n", 1, 1},
      {"..\\..\\ab United\r\n1\r\n1\r\n", 100, 1, "..\\..\\ab United\n", 1, 1},  // no file name
      // Over-long lines are cut, and the next value still comes from its own line.
      {"usa  United States of America and Canada\r\n20000    bytes in all of the files\r\n3\r\n", 20000, 0,
       "usa  United States of America", 20000, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.id);
    id_file(k.id);
    // The single key closes a notice if one appears; accepted files leave it unread.
    in_process("k", DATA_DISK);
    chosen(k.free_bytes);
    EXPECT_EQ(get_id(), k.result);
    EXPECT_STREQ(mapname, k.mapname);
    EXPECT_EQ(mapsize, k.mapsize);
    EXPECT_EQ(diskno, k.diskno);
    // Only the case with 19999 bytes free for 20000 needed gives 49, so the numbers in the
    // expected notice can be fixed.
    EXPECT_EQ(times_shown(no_space("19999", "20000")), k.result == 49 ? 1 : 0);
    // rfind() with position 0 tests whether the text starts with "toolong".
    EXPECT_EQ(times_shown(NAME_TOO_LONG), std::string(k.id).rfind("toolong", 0) == 0 ? 1 : 0);
    EXPECT_EQ(times_shown(NOT_A_NAME), k.id[0] == '.' ? 1 : 0);
    // The data disk is in the drive from the start, so get_id() has no reason to ask for it.
    EXPECT_EQ(times_shown(INSERT_DATA_DISK), 0);
  }
}

// A device's name is no file name either, in any case; names that only look alike are.
TEST_F(MapDatabaseSteps, DeviceNamesAreRefused) {
  // The refused ports end at com4 and lpt3, so com5 and lpt4 mark the boundary. The expected value
  // serves twice: as the result of get_id() and as the number of notices.
  const Case<std::string, int> cases[] = {
      {"con", 1},  {"CON", 1},  {"Nul", 1},    {"aux", 1},  {"prn", 1},   {"com1", 1},  {"COM4", 1},
      {"lpt1", 1}, {"LPT3", 1}, {"clock$", 1}, {"com5", 0}, {"lpt4", 0},  {"cons", 0},  {"clock", 0}};
  for (const auto& k : cases) {
    id_file(k.in + "  Devices\r\n10\r\n1\r\n");
    in_process("k", DATA_DISK);
    chosen(100);
    EXPECT_EQ(get_id(), k.want) << on_case(k);
    // Built anew for each case because the notice repeats the name in the letter case of the file,
    // such as Nul.
    const Message refused = {"not a file name", 5, 10, 4, 45, 4,
                             {{0, " The map database name is not a file name:"}, {1, " " + k.in}}};
    EXPECT_EQ(times_shown(refused), k.want) << on_case(k);
  }
}

// The drive starts with a blank disk. For "k{insert A 3}k" the first k meets the blank disk and
// brings the second prompt; the disk is then changed before the second k, and get_id() returns 0.
// With "kk" the disk is still wrong after the second prompt, so the result is 1.
TEST_F(MapDatabaseSteps, DataDisk1IsAskedForTwice) {
  id_file("usa\r\n10\r\n1\r\n");
  struct Case {
    const char* keys;
    int result;
    int second_prompt;
  } cases[] = {{"{insert A 3}k", 0, 0}, {"k{insert A 3}k", 0, 1}, {"kk", 1, 1}, {"k{Esc}", 1, 1}, {"{Esc}", 1, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.keys);
    in_process(k.keys, BLANK_DISK);
    chosen(100);
    EXPECT_EQ(get_id(), k.result);
    EXPECT_EQ(times_shown(INSERT_DATA_DISK), 1);
    EXPECT_EQ(times_shown(WRONG_DATA_DISK), k.second_prompt);
  }
}

TEST_F(MapDatabaseSteps, NoticesOfAddDatabase) {
  id_file("usa  United States\r\n20000\r\n3\r\n");
  // The two Enters answer the waits that come before the notice, and k closes it.
  in_process("{Enter}{Enter}k", DATA_DISK);
  EXPECT_EQ(add_database(), 1);
  EXPECT_EQ(times_shown(NOT_INSTALLED), 1);

  // From here on the program is found, so the same two Enters lead to the summary instead of
  // NOT_INSTALLED.
  installed_program();
  // No map file on the data disk: the summary, then its notice.
  in_process("{Enter}{Enter}kk", DATA_DISK);
  EXPECT_EQ(add_database(), 1);
  EXPECT_EQ(times_shown(SUMMARY), 1);
  EXPECT_EQ(times_shown(NO_MAP_FILE), 1);
  // Esc at the summary ends it there.
  in_process("{Enter}{Enter}{Esc}", DATA_DISK);
  EXPECT_EQ(add_database(), 1);
  // One again and not two: the screens counted are those of the latest in_process() run.
  EXPECT_EQ(times_shown(SUMMARY), 1);
  EXPECT_EQ(times_shown(NO_MAP_FILE), 0);
  EXPECT_FALSE(c_has("quivar/files"));
}

// The database unpacked but not recorded: the notice in the error colours, and the operation fails.
TEST_F(MapDatabaseSteps, AConfigurationThatCannotBeWrittenIsReported) {
  make_map_set();
  installed_program();
  // The file has to go first, since a directory cannot be created under a name that a file holds.
  // The directory then makes the write fail.
  std::filesystem::remove(c + "/quivar/config.ini");
  std::filesystem::create_directories(c + "/quivar/config.ini");
  in_process("{Enter}{Enter}kk", DATA_DISK);
  EXPECT_EQ(add_database(), 1);
  EXPECT_EQ(times_shown(config_not_written("Access denied")), 1);
  // The unpacked map stays on the target although the operation reports failure.
  EXPECT_EQ(c_file("quivar/maps/usa.dat"), map_data);
  EXPECT_EQ(wnd, nullptr);
}

}  // namespace
