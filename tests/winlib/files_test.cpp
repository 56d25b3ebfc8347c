#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/dos_fixture.h"
#include "winlib/winlib.h"

namespace {

using Files = DosFixture;

struct Stamp {
  unsigned date = 0, time = 0;
};

Stamp stamp_of(const char* path) {
  Stamp s;
  int h = 0;
  EXPECT_EQ(openfil(path, 0, &h), 0) << path;
  EXPECT_EQ(getstamp(h, &s.date, &s.time), 0);
  closefil(h);
  return s;
}

// The names findfrst and findnxt give, joined by blanks.
std::string found(const char* pattern, int mask) {
  // The record carries the search from findfrst to findnxt. Any nonzero result ends the loop, so a
  // missing directory gives the same empty string as a pattern without a match.
  find_rec f{};
  std::string s;
  for (int rc = findfrst(pattern, mask, &f); rc == 0; rc = findnxt(&f)) s += (s.empty() ? "" : " ") + std::string(f.name);
  return s;
}

TEST_F(Files, PrimitivesReturnTheDosErrorAndStoreAx) {
  EXPECT_EQ(makdir("C:\\DIR"), 0);
  EXPECT_EQ(makdir("C:\\DIR"), pc::DOS_ACCESS_DENIED);
  EXPECT_EQ(chadir("C:\\NONE"), pc::DOS_PATH_NOT_FOUND);
  EXPECT_EQ(chadir("C:\\DIR"), 0);

  // The 77 shows whether a call stored anything: an open mode of 4 or -1 is refused with -1 before
  // DOS is reached, while a failed DOS call puts its error code in h as well.
  int h = 77;
  EXPECT_EQ(openfil("C:\\F.TXT", 4, &h), -1);
  EXPECT_EQ(openfil("C:\\F.TXT", -1, &h), -1);
  EXPECT_EQ(h, 77);  // DOS was not called
  EXPECT_EQ(openfil("C:\\F.TXT", 0, &h), pc::DOS_FILE_NOT_FOUND);
  EXPECT_EQ(h, pc::DOS_FILE_NOT_FOUND);
  EXPECT_EQ(creatfil("C:\\NONE\\F.TXT", 0, &h), pc::DOS_PATH_NOT_FOUND);
  EXPECT_EQ(h, pc::DOS_PATH_NOT_FOUND);

  ASSERT_EQ(creatfil("F.TXT", 0, &h), 0);  // in the current directory
  unsigned done = 0;
  EXPECT_EQ(writefil(h, 5, "hello", &done), 0);
  EXPECT_EQ(done, 5u);
  // DOS packs the date as years since 1980, month and day, and the time as hours, minutes and
  // two-second units: 21 << 9 | 2 << 5 | 3 is 10819, and 4 << 11 | 5 << 5 | 3 is 8355.
  const unsigned date = (2001 - 1980) << 9 | 2 << 5 | 3, time = 4 << 11 | 5 << 5 | 6 / 2;
  EXPECT_EQ(setstamp(h, date, time), 0);
  EXPECT_EQ(closefil(h), 0);
  EXPECT_EQ(closefil(h), pc::DOS_INVALID_HANDLE);
  EXPECT_EQ(readfil(h, 1, nullptr, &done), pc::DOS_INVALID_HANDLE);
  EXPECT_EQ(done, unsigned(pc::DOS_INVALID_HANDLE));

  ASSERT_EQ(openfil("C:\\DIR\\F.TXT", 0, &h), 0);
  char buf[8] = {};
  EXPECT_EQ(readfil(h, sizeof buf, buf, &done), 0);
  EXPECT_EQ(std::string(buf, done), "hello");
  unsigned d = 0, t = 0;
  EXPECT_EQ(getstamp(h, &d, &t), 0);
  EXPECT_EQ(d, date);
  EXPECT_EQ(t, time);
  closefil(h);

  // F.TXT is still inside, yet being the current directory decides the code; only after leaving it
  // does the refusal come from its contents.
  EXPECT_EQ(remdir("C:\\DIR"), pc::DOS_CURRENT_DIRECTORY);
  EXPECT_EQ(chadir("\\"), 0);
  EXPECT_EQ(remdir("C:\\DIR"), pc::DOS_ACCESS_DENIED);  // not empty
}

TEST_F(Files, FindAndFilexist) {
  ASSERT_EQ(make_file("C:\\PLAIN.TXT", "p"), 0);
  ASSERT_EQ(make_file("C:\\RO.TXT", "r", pc::ATTR_READ_ONLY), 0);
  ASSERT_EQ(make_file("C:\\HIDDEN.TXT", "h", pc::ATTR_HIDDEN), 0);
  ASSERT_EQ(make_file("C:\\SYSTEM.TXT", "s", pc::ATTR_SYSTEM), 0);
  ASSERT_EQ(makdir("C:\\DIR.TXT"), 0);

  EXPECT_EQ(found("C:\\*.TXT", 0), "PLAIN.TXT RO.TXT");
  // 0x16 adds hidden (2), system (4) and directory (0x10) entries to the plain search; read-only
  // files are found with mask 0 too.
  EXPECT_EQ(found("C:\\*.TXT", 0x16), "DIR.TXT HIDDEN.TXT PLAIN.TXT RO.TXT SYSTEM.TXT");
  EXPECT_EQ(found("C:\\*.DOC", 0x37), "");
  EXPECT_EQ(found("C:\\NONE\\*.*", 0x37), "");
  find_rec f{};
  ASSERT_EQ(findfrst("C:\\RO.TXT", 0, &f), 0);
  EXPECT_EQ(f.attrib, 0x21);
  EXPECT_EQ(f.size, 1);
  EXPECT_EQ(findnxt(&f), -1);

  // Hidden, system and read-only files count as existing, and a pattern counts when a file matches
  // it; a directory does not count.
  struct Case {
    const char* path;
    int exists;
  } cases[] = {{"C:\\PLAIN.TXT", 1}, {"c:\\ro.txt", 1},     {"C:\\HIDDEN.TXT", 1}, {"C:\\SYSTEM.TXT", 1},
               {"C:\\DIR.TXT", 0},   {"C:\\NONE.TXT", 0},   {"C:\\*.TXT", 1},      {"Q:\\PLAIN.TXT", 0}};
  for (const Case& t : cases) EXPECT_EQ(filexist(t.path), t.exists) << t.path;
}

class CopyFile : public DosFixture {
 protected:
  // The names of the drive's root directory (hidden and system ones too), joined by blanks.
  static std::string root_of(char drive) {
    std::string pattern = std::string(1, drive) + ":\\*.*";
    return found(pattern.c_str(), 0x37);
  }
};

TEST_F(CopyFile, CopiesTheBytesAndTheStamp) {
  std::string big;
  // Since 7 and 256 have no common factor, every 256 bytes in a row hold each byte value once,
  // among them 0 and 0x1A, at which a copy treating the data as text could stop.
  for (int i = 0; i < 40000; ++i) big += static_cast<char>(i * 7);  // more than two buffers
  // The empty file covers a copy with nothing to write: the destination must still be created and
  // stamped.
  for (const std::string& bytes : {std::string(), big}) {
    SCOPED_TRACE(bytes.size());
    ASSERT_EQ(make_file("C:\\SRC.DAT", bytes), 0);
    int h = 0;
    ASSERT_EQ(openfil("C:\\SRC.DAT", 2, &h), 0);
    ASSERT_EQ(setstamp(h, (1995 - 1980) << 9 | 7 << 5 | 14, 13 << 11 | 37 << 5 | 10), 0);
    closefil(h);
    EXPECT_EQ(copyfil("C:\\SRC.DAT", "A:\\DST.DAT", 0), 0);
    EXPECT_EQ(testsupport::read_file(a1 + "/DST.DAT"), bytes);
    Stamp s = stamp_of("C:\\SRC.DAT"), d = stamp_of("A:\\DST.DAT");
    EXPECT_EQ(d.date, s.date);
    EXPECT_EQ(d.time, s.time);
    EXPECT_EQ(root_of('A'), "DST.DAT");  // no temporary file left
    // Overwrite is 0, so a destination left from the first pass would make the second one fail
    // with -4.
    ASSERT_EQ(pc::dos_delete("A:\\DST.DAT"), 0);
  }
}

TEST_F(CopyFile, RefusalsAndErrorsLeaveTheDestination) {
  ASSERT_EQ(make_file("C:\\NEW.TXT", "new"), 0);
  ASSERT_EQ(make_file("C:\\OLD.TXT", "old"), 0);
  ASSERT_EQ(make_file("C:\\RO.TXT", "read-only", pc::ATTR_READ_ONLY), 0);
  ASSERT_EQ(makdir("C:\\DIR"), 0);
  struct Case {
    const char *source, *destination;
    int overwrite, rc;
  } cases[] = {
      {"C:\\NEW.TXT", "C:\\NEW.TXT", 1, -1},
      {"C:\\NEW.TXT", "C:\\OLD.TXT", 0, -4},
      {"C:\\NEW.TXT", "c:\\old.txt", 0, -4},
      {"C:\\NONE.TXT", "C:\\X.TXT", 1, pc::DOS_FILE_NOT_FOUND},
      {"C:\\NEW.TXT", "C:\\NONE\\X.TXT", 1, pc::DOS_PATH_NOT_FOUND},
      {"C:\\NEW.TXT", "C:\\RO.TXT", 1, pc::DOS_ACCESS_DENIED},
      {"C:\\NEW.TXT", "C:\\DIR", 1, pc::DOS_ACCESS_DENIED},
      // A device is never a source or a target (CON would copy the keyboard).
      {"A:\\CON.qvr", "C:\\X.TXT", 1, pc::DOS_ACCESS_DENIED},
      {"C:\\DIR\\nul", "C:\\X.TXT", 1, pc::DOS_ACCESS_DENIED},
      {"aux", "C:\\X.TXT", 1, pc::DOS_ACCESS_DENIED},
      {"C:\\NEW.TXT", "C:\\DIR\\Prn.txt", 1, pc::DOS_ACCESS_DENIED},
      {"C:\\NEW.TXT", "c:clock$", 1, pc::DOS_ACCESS_DENIED},
  };
  for (const Case& t : cases) EXPECT_EQ(copyfil(t.source, t.destination, t.overwrite), t.rc) << t.destination;
  EXPECT_EQ(testsupport::read_file(c + "/OLD.TXT"), "old");
  EXPECT_EQ(testsupport::read_file(c + "/RO.TXT"), "read-only");
  EXPECT_EQ(root_of('C'), "DIR NEW.TXT OLD.TXT RO.TXT");

  EXPECT_EQ(copyfil("C:\\NEW.TXT", "C:\\OLD.TXT", 1), 0);
  EXPECT_EQ(testsupport::read_file(c + "/OLD.TXT"), "new");
  EXPECT_EQ(copyfil("c:\\new.txt", "C:\\NEW.TXT", 1), 0);  // one file under two spellings
  EXPECT_EQ(testsupport::read_file(c + "/NEW.TXT"), "new");
  EXPECT_EQ(root_of('C'), "DIR NEW.TXT OLD.TXT RO.TXT");
}

TEST_F(CopyFile, AFullDiskLeavesNoPartialFileAndTheOldDestinationWhole) {
  std::string disk = tmp.sub("disk360");
  use_map("C=" + c + ";A=360K:" + disk);
  pc::DiskFree d{};
  ASSERT_EQ(pc::dos_get_disk_free(1, d), 0);
  const int32_t empty = pc::disk_free_bytes(d);
  ASSERT_EQ(make_file("A:\\FILL.DAT", std::string(empty - 8192, 'f')), 0);  // 8 KB stay free
  // Once this file has its 1 KB, 8192 - 1024 = 7168 bytes are free, less than either size tried
  // below.
  ASSERT_EQ(make_file("A:\\OLD.DAT", "old"), 0);                           // 1 KB of them

  // 10 KB go in one read, so only the last (and only) write comes back short; 100 KB fill the
  // disk in the middle of the copy.
  for (size_t size : {size_t(10000), size_t(100000)}) {
    SCOPED_TRACE(size);
    ASSERT_EQ(make_file("C:\\BIG.DAT", std::string(size, 'b')), 0);
    EXPECT_EQ(copyfil("C:\\BIG.DAT", "A:\\OLD.DAT", 1), -3);
    EXPECT_EQ(copyfil("C:\\BIG.DAT", "A:\\NEW.DAT", 1), -3);
    EXPECT_EQ(testsupport::read_file(disk + "/OLD.DAT"), "old");
    EXPECT_EQ(root_of('A'), "FILL.DAT OLD.DAT");
  }
  // This fits only if the four failed copies gave back all the space they had taken.
  ASSERT_EQ(make_file("C:\\FITS.DAT", std::string(7168, 'x')), 0);
  EXPECT_EQ(copyfil("C:\\FITS.DAT", "A:\\NEW.DAT", 0), 0);  // exactly the free bytes
  EXPECT_EQ(testsupport::read_file(disk + "/NEW.DAT").size(), 7168u);
}

class DeleteFiles : public DosFixture {
 protected:
  // Makes each file (a name ending in '\' is a directory) under C:.
  void make_tree(const std::vector<std::string>& names) {
    // makdir makes one level at a time, so a directory must stand in the list before anything
    // inside it. No name may be empty, because back() needs a last character.
    for (const std::string& n : names) {
      std::string path = "C:\\" + n;
      if (n.back() == '\\')
        ASSERT_EQ(makdir(path.substr(0, path.size() - 1).c_str()), 0) << n;
      else
        ASSERT_EQ(make_file(path.c_str(), "x"), 0) << n;
    }
  }
  static bool on_c(const char* dos_path) { return filexist(dos_path) || find_any_dir(dos_path); }
  static bool find_any_dir(const char* dos_path) {
    find_rec f{};
    // A search with the directory bit returns ordinary files as well, so the attribute must be
    // tested.
    return findfrst(dos_path, 0x10, &f) == 0 && (f.attrib & 0x10);
  }
};

TEST_F(DeleteFiles, OneFileAndNothingElse) {
  make_tree({"CONFIG.MAP", "CONFIG.SYS", "SUB\\", "SUB\\CONFIG.MAP", "X.TMP", "SUB\\X.TMP"});
  EXPECT_EQ(delfil("c:\\config.map", 0, 3), 0);
  EXPECT_EQ(delfil("c:\\config.map", 0, 3), 0);  // missing: no error
  EXPECT_FALSE(on_c("C:\\CONFIG.MAP"));
  EXPECT_TRUE(on_c("C:\\CONFIG.SYS"));
  EXPECT_TRUE(on_c("C:\\SUB\\CONFIG.MAP"));
  EXPECT_EQ(delfil("C:\\NONE\\*.*", 0, 1), 0);

  // With SUB current, a bare name resolved in DOS's usual way would delete SUB\X.TMP; delfil must
  // take the one in the root instead.
  ASSERT_EQ(chadir("C:\\SUB"), 0);
  EXPECT_EQ(delfil("X.TMP", 0, 3), 0);  // no directory: the root of the current drive
  EXPECT_FALSE(on_c("C:\\X.TMP"));
  EXPECT_TRUE(on_c("C:\\SUB\\X.TMP"));
  EXPECT_EQ(delfil("C:X.TMP", 0, 3), 0);  // a drive alone: its root as well
  EXPECT_TRUE(on_c("C:\\SUB\\X.TMP"));
}

TEST_F(DeleteFiles, ThroughTheTreeDeepestFirst) {
  make_tree({"T\\", "T\\A.TMP", "T\\KEEP.TXT", "T\\S\\", "T\\S\\B.TMP", "T\\S\\D\\", "T\\S\\D\\C.TMP",
             "T\\E\\", "T\\E\\E.TXT", "OUT.TMP"});
  ASSERT_EQ(make_file("C:\\T\\S\\HIDDEN.TMP", "h", pc::ATTR_HIDDEN), 0);
  ASSERT_EQ(make_file("C:\\T\\RO.TMP", "r", pc::ATTR_READ_ONLY), 0);
  ASSERT_EQ(makdir("C:\\T\\HD"), 0);
  ASSERT_EQ(pc::dos_set_attributes("C:\\T\\HD", pc::ATTR_DIRECTORY | pc::ATTR_HIDDEN), 0);
  ASSERT_EQ(make_file("C:\\T\\HD\\IN.TMP", "x"), 0);

  EXPECT_EQ(delfil("C:\\T\\*.TMP", 1, 2), 0);
  for (const char* gone : {"C:\\T\\A.TMP", "C:\\T\\S\\B.TMP", "C:\\T\\S\\D\\C.TMP", "C:\\T\\S\\D"})
    EXPECT_FALSE(on_c(gone)) << gone;
  // ".." is never followed; hidden and read-only files, a hidden directory, directories with no
  // match (dir_mode 2) and directories still holding files stay.
  for (const char* kept : {"C:\\OUT.TMP", "C:\\T\\KEEP.TXT", "C:\\T\\RO.TMP", "C:\\T\\S\\HIDDEN.TMP", "C:\\T\\S",
                           "C:\\T\\HD\\IN.TMP", "C:\\T\\E", "C:\\T"})
    EXPECT_TRUE(on_c(kept)) << kept;

  // V and Y hold no files of their own: V is empty only once W has gone, which needs the deepest
  // directory handled first, and Y was empty from the start. The starting directory U goes too.
  make_tree({"U\\", "U\\V\\", "U\\V\\W\\", "U\\V\\W\\X.TMP", "U\\Y\\"});
  EXPECT_EQ(delfil("C:\\U\\*.*", 1, 1), 0);  // dir_mode 1: every emptied directory goes
  EXPECT_FALSE(on_c("C:\\U"));
  make_tree({"K\\", "K\\L\\", "K\\L\\X.TMP"});
  EXPECT_EQ(delfil("C:\\K\\*.*", 1, 3), 0);  // other modes keep directories
  EXPECT_FALSE(on_c("C:\\K\\L\\X.TMP"));
  EXPECT_TRUE(on_c("C:\\K\\L"));
}

TEST_F(DeleteFiles, NamesLongerThanADosPathAreNeverCut) {
  // "C:\" and the next separator add 4 characters: 4 + 55 + 5 = 64 for X.TMP or *.TMP is too long,
  // while 4 + 55 + 3 = 62 for Y.T or *.* fits. The inner directory's own name is 4 + 40 + 20 = 64,
  // too long again.
  const std::string d55(55, 'D'), d40(40, 'E'), d20(20, 'F');
  make_tree({d55 + "\\", d55 + "\\X.TMP", d55 + "\\Y.T", d40 + "\\", d40 + "\\X.TMP", d40 + "\\" + d20 + "\\",
             d40 + "\\" + d20 + "\\X.TMP"});
  EXPECT_EQ(delfil(("C:\\" + d55 + "\\*.TMP").c_str(), 0, 3), -1);  // 64 characters
  EXPECT_TRUE(on_c(("C:\\" + d55 + "\\X.TMP").c_str()));
  EXPECT_EQ(delfil(("C:\\" + d55 + "\\Y.T").c_str(), 0, 3), 0);  // 62 characters
  EXPECT_FALSE(on_c(("C:\\" + d55 + "\\Y.T").c_str()));
  EXPECT_EQ(delfil(("C:\\" + d55 + "\\*.*").c_str(), 0, 3), 0);  // X.TMP's name does not fit
  EXPECT_TRUE(on_c(("C:\\" + d55 + "\\X.TMP").c_str()));

  // Inside the tree, a directory whose name would not fit is left alone.
  EXPECT_EQ(delfil(("C:\\" + d40 + "\\*.TMP").c_str(), 1, 3), 0);
  EXPECT_FALSE(on_c(("C:\\" + d40 + "\\X.TMP").c_str()));
  EXPECT_TRUE(on_c(("C:\\" + d40 + "\\" + d20 + "\\X.TMP").c_str()));
}

TEST_F(Files, TextFilesAreDosTextFiles) {
  EXPECT_EQ(txtwrite("C:\\T.TXT", "one\ntwo\n"), 0);
  EXPECT_EQ(testsupport::read_file(c + "/T.TXT"), "one\r\ntwo\r\n");
  // Only the pair CR LF becomes LF: a lone CR stays, so "\r\r\n" reads as "\r\n". The byte 0x1A,
  // DOS's end-of-file mark, cuts off the rest.
  struct Case {
    const char *stored, *read;
  } cases[] = {{"a\r\nb\r\n", "a\nb\n"}, {"a\nb", "a\nb"}, {"a\rb\r\r\n", "a\rb\r\n"}, {"a\r\n\x1a" "rest", "a\n"},
               {"", ""}};
  for (const Case& t : cases) {
    testsupport::write_file(c + "/T.TXT", t.stored);
    std::string text = "before";
    EXPECT_EQ(txtread("C:\\T.TXT", text), 0);
    EXPECT_EQ(text, t.read) << t.stored;
  }
  std::string text;
  EXPECT_EQ(txtread("C:\\NONE.TXT", text), pc::DOS_FILE_NOT_FOUND);
}

TEST_F(Files, ATextFileIsWrittenWholeOrNotAtAll) {
  std::string disk = tmp.sub("disk360");
  use_map("C=" + c + ";A=360K:" + disk);
  pc::DiskFree d{};
  ASSERT_EQ(pc::dos_get_disk_free(1, d), 0);
  // 2048 bytes stay free and the first CONFIG.INI takes some of them, so 3000 characters cannot
  // fit.
  ASSERT_EQ(make_file("A:\\FILL.DAT", std::string(pc::disk_free_bytes(d) - 2048, 'f')), 0);
  ASSERT_EQ(txtwrite("A:\\CONFIG.INI", "old\n"), 0);
  EXPECT_EQ(txtwrite("A:\\CONFIG.INI", std::string(3000, 'n')), -3);
  EXPECT_EQ(testsupport::read_file(disk + "/CONFIG.INI"), "old\r\n");
  EXPECT_EQ(found("A:\\*.*", 0x37), "CONFIG.INI FILL.DAT");
}

}  // namespace
