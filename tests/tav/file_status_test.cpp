// The status record of a path as the archive stores it, read through the PC's DOS services.
#include <gtest/gtest.h>

#include "pc/dos_fixture.h"
#include "tav/archive_format.h"

namespace {

// The tests create files and directories on the PC's drives, read them back by path with
// read_file_status and check the returned error, the status record and the separate attribute
// word. They cover the kinds of path, the conversion of times and missing paths.
class FileStatusRecord : public DosFixture {};

TEST_F(FileStatusRecord, FilesDirectoriesAndDevices) {
  ASSERT_EQ(make_file("C:\\DATA.TXT", "twelve bytes"), 0);
  ASSERT_EQ(make_file("C:\\LOCKED.TXT", "x", pc::ATTR_READ_ONLY), 0);
  ASSERT_EQ(pc::dos_mkdir("C:\\SUB"), 0);
  ASSERT_EQ(make_file("A:\\ON_A.TXT", "abc"), 0);

  // The high bits of mode tell the kind: 0x8000 for a file, 0x4000 for a directory, 0x2000 for a
  // device. Read-only takes away 0x80, turning 0x8180 into 0x8100. Drive A: is device 0, C: is 2
  // and NUL is -1. Attribute bits in neither mask are not checked.
  struct Case {
    const char* path;
    uint16_t mode;
    int16_t device;
    int32_t size;
    uint16_t attributes_set, attributes_clear;
  } cases[] = {
      {"C:\\DATA.TXT", 0x8180, 2, 12, pc::ATTR_ARCHIVE, pc::ATTR_READ_ONLY | pc::ATTR_DIRECTORY},
      {"c:/locked.txt", 0x8100, 2, 1, pc::ATTR_READ_ONLY, pc::ATTR_DIRECTORY},
      {"C:\\SUB", 0x4140, 2, 0, pc::ATTR_DIRECTORY, 0},
      {"A:\\ON_A.TXT", 0x8180, 0, 3, 0, pc::ATTR_DIRECTORY},
      {"NUL", 0x2180, -1, 0, 0, pc::ATTR_DIRECTORY},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.path);
    FileStatus st;
    uint16_t attributes = 0;
    ASSERT_EQ(read_file_status(k.path, st, attributes), 0);
    EXPECT_EQ(st.mode, k.mode);
    EXPECT_EQ(st.device, k.device);
    EXPECT_EQ(st.raw_device, k.device);
    EXPECT_EQ(st.inode, 0);
    EXPECT_EQ(st.link_count, 1);
    EXPECT_EQ(st.size, k.size);
    EXPECT_EQ(attributes & k.attributes_set, k.attributes_set);
    EXPECT_EQ(attributes & k.attributes_clear, 0);
    EXPECT_EQ(st.access_time, st.modification_time);
    EXPECT_EQ(st.change_time, st.modification_time);
  }
}

TEST_F(FileStatusRecord, TimesAreTheDosDateAndTimeInSeconds) {
  ASSERT_EQ(make_file("C:\\DATED.TXT", "x"), 0);
  int h = -1;
  ASSERT_EQ(pc::dos_open("C:\\DATED.TXT", pc::OPEN_READ_WRITE, h), 0);
  // DOS packs the year since 1980, month and day into one word, here 39, 7 and 14. Seconds are
  // stored halved, so only an even number such as 30 survives the trip back.
  const uint16_t date = (2019 - 1980) << 9 | 7 << 5 | 14, time = 13 << 11 | 45 << 5 | 30 / 2;
  ASSERT_EQ(pc::dos_set_file_time(h, date, time), 0);
  pc::dos_close(h);

  FileStatus st;
  uint16_t attributes = 0;
  ASSERT_EQ(read_file_status("C:\\DATED.TXT", st, attributes), 0);
  EXPECT_EQ(st.modification_time, pc::dos_time_to_calendar(date, time));
  uint16_t back_date = 0, back_time = 0;
  pc::calendar_to_dos_time(st.modification_time, back_date, back_time);
  EXPECT_EQ(back_date, date);
  EXPECT_EQ(back_time, time);
}

TEST_F(FileStatusRecord, MissingPathIsADosError) {
  FileStatus st;
  uint16_t attributes = 0;
  EXPECT_EQ(read_file_status("C:\\NOPE.TXT", st, attributes), pc::DOS_FILE_NOT_FOUND);
  // Only failure is required here, as a missing directory may give another error code than a
  // missing file.
  EXPECT_NE(read_file_status("C:\\NODIR\\X.TXT", st, attributes), 0);
}

}  // namespace
