// The index of names by case-folded form: kept up to date by the PC's own changes, read again
// when another process changes the directory.
#include <gtest/gtest.h>
#include <stdio.h>

#include <filesystem>

#include "dos_fixture.h"

namespace {

class NameIndex : public DosFixture {
 protected:
  // What a DOS path opens: the file's bytes, or "missing".
  static std::string opened(const char* dos) {
    std::string bytes;
    return read_dos_file(dos, bytes) ? "missing" : bytes;
  }
};

TEST_F(NameIndex, FollowsThePcsOwnChanges) {
  ASSERT_EQ(make_file("C:\\Alpha.txt", "a"), 0);
  EXPECT_EQ(opened("C:\\ALPHA.TXT"), "a");
  ASSERT_EQ(pc::dos_rename("C:\\alpha.TXT", "C:\\Beta.TXT"), 0);
  EXPECT_EQ(opened("C:\\ALPHA.TXT"), "missing");
  EXPECT_EQ(opened("C:\\BETA.txt"), "a");
  ASSERT_EQ(pc::dos_mkdir("C:\\Sub"), 0);
  ASSERT_EQ(make_file("C:\\SUB\\Inner.Dat", "i"), 0);
  ASSERT_EQ(pc::dos_replace("C:\\BETA.TXT", "C:\\SUB\\INNER.DAT"), 0);
  EXPECT_EQ(opened("C:\\sub\\inner.dat"), "a");
  EXPECT_EQ(opened("C:\\BETA.TXT"), "missing");
  EXPECT_TRUE(testsupport::file_exists(c + "/Sub/Inner.Dat"));  // the replaced name keeps its spelling
  ASSERT_EQ(pc::dos_delete("C:\\SUB\\INNER.DAT"), 0);
  EXPECT_EQ(opened("C:\\SUB\\INNER.DAT"), "missing");
  ASSERT_EQ(pc::dos_rmdir("C:\\SUB"), 0);
  ASSERT_EQ(pc::dos_mkdir("C:\\SUB"), 0);  // a new directory of the same name, empty
  EXPECT_EQ(opened("C:\\SUB\\INNER.DAT"), "missing");
}

TEST_F(NameIndex, SeesWhatAnotherProcessChanged) {
  EXPECT_EQ(opened("C:\\GAMMA.DAT"), "missing");  // the index of C:\ is read now
  testsupport::write_file(c + "/Gamma.Dat", "g");
  EXPECT_EQ(opened("C:\\GAMMA.DAT"), "g");
  ASSERT_EQ(rename((c + "/Gamma.Dat").c_str(), (c + "/delta.DAT").c_str()), 0);
  EXPECT_EQ(opened("C:\\GAMMA.DAT"), "missing");
  EXPECT_EQ(opened("C:\\DELTA.DAT"), "g");
  // Names that differ only in case: the first in byte order, also for the other's own spelling.
  testsupport::write_file(c + "/ab", "lower");
  testsupport::write_file(c + "/AB", "upper");
  EXPECT_EQ(opened("C:\\Ab"), "upper");
  EXPECT_EQ(opened("C:\\ab"), "upper");
  std::filesystem::remove(c + "/AB");
  EXPECT_EQ(opened("C:\\Ab"), "lower");
  // A sub-directory made by the host, then a file in it.
  testsupport::write_file(tmp.sub("c/Deep") + "/File.Txt", "f");
  EXPECT_EQ(opened("C:\\DEEP\\FILE.TXT"), "f");
}

}  // namespace
