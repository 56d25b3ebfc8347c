// Find first and next: masks and wildcards, the records found, abandoned searches.
#include <gtest/gtest.h>

#include "dos_fixture.h"
#include "support/table_case.h"

namespace {

class DosFind : public DosFixture {
 protected:
  void SetUp() override {
    DosFixture::SetUp();
    for (const char* name : {"C:\\b.TXT", "C:\\a.txt", "C:\\noext", "C:\\long.name.text", "C:\\ab.txt"})
      ASSERT_EQ(make_file(name, "12345"), 0);
    ASSERT_EQ(make_file("C:\\ro.txt", "r", pc::ATTR_READ_ONLY), 0);
    ASSERT_EQ(make_file("C:\\h.sys", "h", pc::ATTR_HIDDEN), 0);
    ASSERT_EQ(make_file("C:\\s.sys", "s", pc::ATTR_SYSTEM), 0);
    ASSERT_EQ(pc::dos_mkdir("C:\\Sub"), 0);
    ASSERT_EQ(make_file("C:\\Sub\\x.dat", ""), 0);
  }

  // The names a search returns, in order, joined by blanks; or the error of find first.
  static std::string names(const char* pattern, uint16_t mask) {
    pc::DosFind f{};
    int rc = pc::dos_find_first(pattern, mask, f);
    if (rc) return "error " + std::to_string(rc);
    std::string s = f.name;
    while (pc::dos_find_next(f) == 0) s += std::string(" ") + f.name;
    EXPECT_EQ(f.search, 0);
    return s;
  }
};

TEST_F(DosFind, MasksAndWildcards) {
  // The pattern and the attribute mask; the names found, or the error.
  const Case<std::pair<std::string, uint16_t>, std::string> cases[] = {
      {{"C:\\*.*", 0}, "a.txt ab.txt b.TXT long.name.text noext ro.txt"},
      {{"C:\\*.*", 0x10}, "a.txt ab.txt b.TXT long.name.text noext ro.txt Sub"},
      {{"C:\\*.*", 0x27}, "a.txt ab.txt b.TXT h.sys long.name.text noext ro.txt s.sys"},
      {{"C:\\*.*", 0x37}, "a.txt ab.txt b.TXT h.sys long.name.text noext ro.txt s.sys Sub"},
      {{"C:\\*", 0}, "a.txt ab.txt b.TXT long.name.text noext ro.txt"},
      {{"C:\\*.TXT", 0}, "a.txt ab.txt b.TXT ro.txt"},
      {{"C:\\?.txt", 0}, "a.txt b.TXT"},
      {{"C:\\a?.txt", 0}, "a.txt ab.txt"},  // '?' also matches nothing at the end of the name
      {{"C:\\*.", 0}, "noext"},
      {{"C:\\no*", 0}, "noext"},
      {{"C:\\*.text", 0}, "long.name.text"},
      {{"C:\\B.txt", 0}, "b.TXT"},
      {{"C:\\sub", 0x10}, "Sub"},
      {{"C:\\sub", 0}, "error 18"},
      {{"C:\\SUB\\*.*", 0x10}, ". .. x.dat"},  // a sub-directory has "." and ".."
      {{"C:\\SUB\\*.*", 0}, "x.dat"},
      {{"C:\\*.*", 0x08}, "error 18"},  // the volume label: the host has none
      {{"C:\\*.zip", 0x37}, "error 18"},
      {{"C:\\NODIR\\*.*", 0}, "error 3"},
      {{"Q:\\*.*", 0}, "error 15"},
  };
  for (const auto& row : cases) EXPECT_EQ(names(row.in.first.c_str(), row.in.second), row.want) << on_case(row);
}

TEST_F(DosFind, RecordsCarryAttributesSizeAndTime) {
  pc::DosFind f{};
  ASSERT_EQ(pc::dos_find_first("ro.txt", 0, f), 0);
  EXPECT_EQ(f.attributes, pc::ATTR_READ_ONLY | pc::ATTR_ARCHIVE);
  EXPECT_EQ(f.size, 1u);
  uint16_t date = 0, time = 0;
  pc::calendar_to_dos_time(pc::calendar_time(), date, time);
  EXPECT_EQ(f.date, date);
  ASSERT_EQ(pc::dos_find_first("C:\\*.*", 0x10, f), 0);
  pc::dos_find_close(f);  // ended before it ran out
  EXPECT_EQ(pc::dos_find_next(f), pc::DOS_NO_MORE_FILES);
}

// "." is the sub-directory itself and ".." its parent: their attributes and identities are
// those that dos_stat gives the two directories.
TEST_F(DosFind, DotsAreTheDirectoryAndItsParent) {
  ASSERT_EQ(pc::dos_mkdir("C:\\Sub\\Deep"), 0);
  ASSERT_EQ(pc::dos_set_attributes("C:\\Sub", pc::ATTR_DIRECTORY | pc::ATTR_HIDDEN), 0);
  ASSERT_EQ(pc::dos_set_attributes("C:\\Sub\\Deep", pc::ATTR_DIRECTORY | pc::ATTR_SYSTEM), 0);
  pc::DosStat deep{}, sub{};
  ASSERT_EQ(pc::dos_stat("C:\\Sub\\Deep", deep), 0);
  ASSERT_EQ(pc::dos_stat("C:\\Sub", sub), 0);
  pc::DosFind dot{};
  ASSERT_EQ(pc::dos_find_first("C:\\Sub\\Deep\\*.*", 0x16, dot), 0);
  pc::DosFind dotdot = dot;
  ASSERT_EQ(pc::dos_find_next(dotdot), 0);
  EXPECT_EQ(dotdot.search, 0);  // nothing more in Deep
  EXPECT_STREQ(dot.name, ".");
  EXPECT_EQ(dot.attributes, pc::ATTR_DIRECTORY | pc::ATTR_SYSTEM);
  EXPECT_EQ(dot.host_inode, deep.host_inode);
  EXPECT_STREQ(dotdot.name, "..");
  EXPECT_EQ(dotdot.attributes, pc::ATTR_DIRECTORY | pc::ATTR_HIDDEN);
  EXPECT_EQ(dotdot.host_inode, sub.host_inode);
}

TEST_F(DosFind, AbandonedSearchesDoNotRunOut) {
  pc::DosFind f{};
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(pc::dos_find_first("C:\\*.*", 0, f), 0);
  std::string s = f.name;
  while (pc::dos_find_next(f) == 0) s += std::string(" ") + f.name;
  EXPECT_EQ(s, "a.txt ab.txt b.TXT long.name.text noext ro.txt");
}

// Host names that differ only in case are one DOS name: a search shows the first in byte order,
// every spelling (the hidden file's own too) opens that one, and no change reaches the other.
class DosCaseTwins : public DosFixture {};

TEST_F(DosCaseTwins, OneNameOneFile) {
  testsupport::write_file(c + "/NOTE.txt", "UP\n");
  testsupport::write_file(c + "/note.txt", "the hidden one\n");
  pc::DosFind f{};
  ASSERT_EQ(pc::dos_find_first("C:\\NOTE.*", 0, f), 0);
  EXPECT_STREQ(f.name, "NOTE.txt");
  EXPECT_EQ(f.size, 3u);
  EXPECT_EQ(pc::dos_find_next(f), pc::DOS_NO_MORE_FILES);
  for (const char* spelling : {"C:\\note.txt", "C:\\NOTE.txt", "C:\\Note.Txt"}) {
    std::string bytes;
    EXPECT_EQ(read_dos_file(spelling, bytes), 0) << spelling;
    EXPECT_EQ(bytes, "UP\n") << spelling;
  }
  // A change of case onto the hidden file's spelling does not replace it.
  EXPECT_NE(pc::dos_rename("C:\\NOTE.txt", "C:\\note.txt"), 0);
  ASSERT_EQ(make_file("C:\\note.txt", "new\n"), 0);
  ASSERT_EQ(pc::dos_delete("C:\\Note.txt"), 0);
  EXPECT_FALSE(testsupport::file_exists(c + "/NOTE.txt"));
  EXPECT_EQ(testsupport::read_file(c + "/note.txt"), "the hidden one\n");
}

}  // namespace
