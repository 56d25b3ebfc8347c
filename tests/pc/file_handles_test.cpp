// Files by handle: create, write, seek, read and close; open modes, the handle limit, read-only;
// files made without a name and named later.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "dos_fixture.h"
#include "pc/file_handles.h"

namespace {

using DosFiles = DosFixture;

// Runs the DOS file calls on real files in a temporary directory and checks both sides: the code
// each call returns and what the host then holds. Handles come from create, open or
// create-unnamed, and the tests close them again, since they count against one limit. read_all
// drains a handle from its current position, so a test seeks to the start before it. The later
// tests cover changes by name, which must leave the files as they were when refused, and files
// that get their name after they are written.
std::string read_all(int h) {
  std::string s;
  // Smaller than the 11-byte text read through it, so the loop has to join reads of 7 and 4 bytes
  // before one of 0 ends it.
  char buf[7];
  uint32_t done = 0;
  while (pc::dos_read(h, buf, sizeof buf, done) == 0 && done) s.append(buf, done);
  return s;
}

TEST_F(DosFiles, CreateWriteSeekReadClose) {
  int h = -1;
  uint32_t done = 0;
  int32_t pos = -1;
  ASSERT_EQ(pc::dos_create("C:\\Data.Bin", 0, h), 0);
  EXPECT_GT(h, pc::HANDLE_STDERR);
  ASSERT_EQ(pc::dos_write(h, "hello world", 11, done), 0);
  EXPECT_EQ(done, 11u);
  // One byte written at offset 6 turns "hello world" into "hello World" and leaves the length at
  // 11, so the next seek, 2 back from the end, lands on 9.
  ASSERT_EQ(pc::dos_seek(h, 6, pc::SEEK_FROM_START, pos), 0);
  EXPECT_EQ(pos, 6);
  ASSERT_EQ(pc::dos_write(h, "W", 1, done), 0);
  ASSERT_EQ(pc::dos_seek(h, -2, pc::SEEK_FROM_END, pos), 0);
  EXPECT_EQ(pos, 9);
  ASSERT_EQ(pc::dos_seek(h, -1, pc::SEEK_FROM_CURRENT, pos), 0);
  EXPECT_EQ(pos, 8);
  // 8 - 20 would lie before the start of the file. The next line fails for its origin: 3 is none
  // of start, current and end.
  EXPECT_EQ(pc::dos_seek(h, -20, pc::SEEK_FROM_CURRENT, pos), pc::DOS_INVALID_FUNCTION);
  EXPECT_EQ(pc::dos_seek(h, 0, 3, pos), pc::DOS_INVALID_FUNCTION);
  ASSERT_EQ(pc::dos_seek(h, 0, pc::SEEK_FROM_START, pos), 0);
  EXPECT_EQ(read_all(h), "hello World");
  ASSERT_EQ(pc::dos_seek(h, 5, pc::SEEK_FROM_START, pos), 0);
  ASSERT_EQ(pc::dos_write(h, "", 0, done), 0);  // a write of nothing ends the file here
  EXPECT_EQ(pc::dos_close(h), 0);
  EXPECT_EQ(pc::dos_close(h), pc::DOS_INVALID_HANDLE);
  EXPECT_EQ(testsupport::read_file(c + "/Data.Bin"), "hello");
  // Found in spite of the other case, so the host keeps the one file under its first spelling,
  // Data.Bin.
  ASSERT_EQ(pc::dos_create("c:\\data.bin", 0, h), 0);  // the existing file, emptied
  pc::dos_close(h);
  EXPECT_EQ(testsupport::read_file(c + "/Data.Bin"), "");
}

TEST_F(DosFiles, OpenModesAndHandles) {
  ASSERT_EQ(make_file("C:\\F.TXT", "abc"), 0);
  int r = -1, w = -1, rw = -1;
  uint32_t done = 0;
  char buf[4];
  ASSERT_EQ(pc::dos_open("C:\\F.TXT", pc::OPEN_READ, r), 0);
  ASSERT_EQ(pc::dos_open("C:\\F.TXT", pc::OPEN_WRITE | 0x40, w), 0);  // sharing bits accepted
  ASSERT_EQ(pc::dos_open("C:\\F.TXT", pc::OPEN_READ_WRITE, rw), 0);
  // The mode belongs to the handle, not the file: the same file is open for reading and writing
  // through rw at this moment.
  EXPECT_EQ(pc::dos_write(r, "x", 1, done), pc::DOS_ACCESS_DENIED);
  EXPECT_EQ(pc::dos_read(w, buf, 1, done), pc::DOS_ACCESS_DENIED);
  // Asking for 4 bytes of a 3-byte file is no error; the count tells how much came.
  EXPECT_EQ(pc::dos_read(rw, buf, 4, done), 0);
  EXPECT_EQ(done, 3u);
  int h = -1;
  // The low bits of the mode hold the access, and 3 is none of read, write and read-write.
  EXPECT_EQ(pc::dos_open("C:\\F.TXT", 3, h), pc::DOS_INVALID_ACCESS);
  EXPECT_EQ(pc::dos_open("C:\\", pc::OPEN_READ, h), pc::DOS_ACCESS_DENIED);
  ASSERT_EQ(mkfifo((c + "/pipe").c_str(), 0644), 0);  // would block: not a DOS file
  EXPECT_EQ(pc::dos_open("C:\\PIPE", pc::OPEN_READ, h), pc::DOS_ACCESS_DENIED);
  EXPECT_EQ(pc::dos_create("C:\\PIPE", 0, h), pc::DOS_ACCESS_DENIED);
  // 200 is within the range of handles but not open; -1 is outside it.
  EXPECT_EQ(pc::dos_read(200, buf, 1, done), pc::DOS_INVALID_HANDLE);
  EXPECT_EQ(pc::dos_write(-1, buf, 1, done), pc::DOS_INVALID_HANDLE);
  for (int x : {r, w, rw}) pc::dos_close(x);

  // NUL swallows writes and reads as empty, in any directory.
  ASSERT_EQ(pc::dos_open("C:\\NOWHERE\\nul.txt", pc::OPEN_READ_WRITE, h), pc::DOS_PATH_NOT_FOUND);
  ASSERT_EQ(pc::dos_open("nul", pc::OPEN_READ_WRITE, h), 0);
  EXPECT_EQ(pc::dos_write(h, "abc", 3, done), 0);
  // The full count is reported though nothing is kept, so a caller that compares counts sees no
  // failed write.
  EXPECT_EQ(done, 3u);
  EXPECT_EQ(pc::dos_read(h, buf, 3, done), 0);
  EXPECT_EQ(done, 0u);
  pc::dos_close(h);
  pc::DosStat st{};
  ASSERT_EQ(pc::dos_stat("C:\\PRN", st), 0);
  EXPECT_TRUE(st.is_device);
}

TEST_F(DosFiles, TooManyOpenFiles) {
  ASSERT_EQ(make_file("C:\\F.TXT", "abc"), 0);
  std::vector<int> handles;
  int h = -1, rc = 0;
  while ((rc = pc::dos_open("C:\\F.TXT", pc::OPEN_READ, h)) == 0) handles.push_back(h);
  EXPECT_EQ(rc, pc::DOS_TOO_MANY_OPEN_FILES);
  EXPECT_EQ(handles.size(), 252u);  // 255 handles less the three standard ones
  // The table is full but for this one slot, so the next open has to return the same number.
  pc::dos_close(handles[10]);
  ASSERT_EQ(pc::dos_open("C:\\F.TXT", pc::OPEN_READ, h), 0);
  EXPECT_EQ(h, handles[10]);  // the lowest free handle comes back
  handles[10] = h;
  for (int x : handles) pc::dos_close(x);
}

TEST_F(DosFiles, ReadOnlyFilesAreKept) {
  // The attribute does not bind the handle that create returned: make_file still writes "keep"
  // through it.
  ASSERT_EQ(make_file("C:\\RO.TXT", "keep", pc::ATTR_READ_ONLY), 0);
  struct stat st {};
  ASSERT_EQ(stat((c + "/RO.TXT").c_str(), &st), 0);
  // On the host the attribute shows as a missing write permission for the owner.
  EXPECT_FALSE(st.st_mode & S_IWUSR);
  int h = -1;
  EXPECT_EQ(pc::dos_open("C:\\RO.TXT", pc::OPEN_WRITE, h), pc::DOS_ACCESS_DENIED);
  EXPECT_EQ(pc::dos_open("C:\\RO.TXT", pc::OPEN_READ_WRITE, h), pc::DOS_ACCESS_DENIED);
  // Create would empty an existing file, so it has to be refused like an open for writing.
  EXPECT_EQ(pc::dos_create("C:\\RO.TXT", 0, h), pc::DOS_ACCESS_DENIED);
  EXPECT_EQ(pc::dos_delete("C:\\RO.TXT"), pc::DOS_ACCESS_DENIED);
  EXPECT_EQ(testsupport::read_file(c + "/RO.TXT"), "keep");
  ASSERT_EQ(pc::dos_set_attributes("C:\\RO.TXT", 0), 0);
  EXPECT_EQ(pc::dos_delete("C:\\RO.TXT"), 0);
  EXPECT_FALSE(testsupport::file_exists(c + "/RO.TXT"));
}

TEST_F(DosFiles, RenameAndDirectories) {
  ASSERT_EQ(make_file("C:\\OLD.TXT", "o"), 0);
  ASSERT_EQ(make_file("C:\\OTHER.TXT", "x"), 0);
  // Rename does not overwrite: a target that belongs to another file is refused. dos_replace is
  // the call that takes over an existing name.
  EXPECT_EQ(pc::dos_rename("C:\\OLD.TXT", "C:\\OTHER.TXT"), pc::DOS_ACCESS_DENIED);
  EXPECT_EQ(pc::dos_rename("C:\\OLD.TXT", "A:\\OLD.TXT"), pc::DOS_NOT_SAME_DEVICE);
  EXPECT_EQ(pc::dos_rename("C:\\NONE.TXT", "C:\\N.TXT"), pc::DOS_FILE_NOT_FOUND);
  // Here the target name finds the source file itself, which must not count as a name already
  // taken.
  EXPECT_EQ(pc::dos_rename("C:\\old.txt", "C:\\Old.Txt"), 0);  // a change of case
  EXPECT_TRUE(testsupport::file_exists(c + "/Old.Txt"));
  EXPECT_FALSE(testsupport::file_exists(c + "/OLD.TXT"));
  ASSERT_EQ(pc::dos_mkdir("C:\\Dir"), 0);
  EXPECT_EQ(pc::dos_mkdir("C:\\DIR"), pc::DOS_ACCESS_DENIED);
  // The directory keeps the host's spelling, Dir, while the new last name is stored as written.
  EXPECT_EQ(pc::dos_rename("C:\\OLD.TXT", "C:\\DIR\\NEW.TXT"), 0);
  EXPECT_EQ(testsupport::read_file(c + "/Dir/NEW.TXT"), "o");
  EXPECT_EQ(pc::dos_rmdir("C:\\DIR"), pc::DOS_ACCESS_DENIED);  // not empty
  // Delete does not take directories and rmdir does not take files, each with its own error code.
  EXPECT_EQ(pc::dos_delete("C:\\DIR"), pc::DOS_ACCESS_DENIED);
  EXPECT_EQ(pc::dos_rmdir("C:\\OTHER.TXT"), pc::DOS_PATH_NOT_FOUND);
  ASSERT_EQ(pc::dos_delete("C:\\DIR\\NEW.TXT"), 0);
  EXPECT_EQ(pc::dos_rmdir("C:\\DIR"), 0);
  EXPECT_EQ(pc::dos_rmdir("C:\\"), pc::DOS_ACCESS_DENIED);
}

TEST_F(DosFiles, ReplaceTakesTheOldNameInOneStep) {
  ASSERT_EQ(make_file("C:\\NEW.TXT", "new"), 0);
  ASSERT_EQ(make_file("C:\\Config.Sys", "old"), 0);
  EXPECT_EQ(pc::dos_replace("C:\\NEW.TXT", "c:\\CONFIG.SYS"), 0);
  EXPECT_EQ(testsupport::read_file(c + "/Config.Sys"), "new");  // the old spelling stays
  EXPECT_FALSE(testsupport::file_exists(c + "/NEW.TXT"));
  ASSERT_EQ(make_file("C:\\NEW.TXT", "x"), 0);
  EXPECT_EQ(pc::dos_replace("C:\\NEW.TXT", "C:\\Fresh.Txt"), 0);  // no old file: a rename
  EXPECT_EQ(testsupport::read_file(c + "/Fresh.Txt"), "x");

  // These four stay in place for all the refusals below: a source, a read-only target, a directory
  // as source or target, and a file on another drive.
  ASSERT_EQ(make_file("C:\\NEW.TXT", "y"), 0);
  ASSERT_EQ(make_file("C:\\RO.TXT", "keep", pc::ATTR_READ_ONLY), 0);
  ASSERT_EQ(pc::dos_mkdir("C:\\DIR"), 0);
  ASSERT_EQ(make_file("A:\\NEW.TXT", "a"), 0);
  struct Case {
    const char *from, *to;
    int rc;
  } refused[] = {
      {"C:\\NEW.TXT", "C:\\RO.TXT", pc::DOS_ACCESS_DENIED},
      {"C:\\NEW.TXT", "C:\\DIR", pc::DOS_ACCESS_DENIED},
      {"C:\\NEW.TXT", "C:\\NUL", pc::DOS_ACCESS_DENIED},
      {"C:\\DIR", "C:\\X.TXT", pc::DOS_ACCESS_DENIED},
      {"C:\\NONE.TXT", "C:\\X.TXT", pc::DOS_FILE_NOT_FOUND},
      {"C:\\NEW.TXT", "C:\\NODIR\\X.TXT", pc::DOS_PATH_NOT_FOUND},
      {"A:\\NEW.TXT", "C:\\X.TXT", pc::DOS_NOT_SAME_DEVICE},
  };
  for (const Case& t : refused) EXPECT_EQ(pc::dos_replace(t.from, t.to), t.rc) << t.from << " " << t.to;
  // A refused replace must leave both ends alone; a source removed too early would show in the
  // next line.
  EXPECT_EQ(testsupport::read_file(c + "/RO.TXT"), "keep");
  EXPECT_EQ(testsupport::read_file(c + "/NEW.TXT"), "y");
}

TEST_F(DosFiles, AnUnnamedFileShowsOnlyOnceNamedAndLeavesNothingWhenDropped) {
  ASSERT_EQ(pc::dos_mkdir("C:\\DIR"), 0);
  ASSERT_EQ(make_file("C:\\DIR\\Old.Txt", "old"), 0);
  // Gives the number of entries, not their names. It asks the host directly, so a temporary name
  // would be counted even if the DOS calls hid it.
  auto names = [&] {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(c + "/DIR")) found.push_back(e.path().filename());
    return found.size();
  };
  int h = -1;
  uint32_t done = 0;
  // The last part of this path does not become the file's name: the file ends up as New.Txt, from
  // the call that names it.
  ASSERT_EQ(pc::dos_create_unnamed("c:\\dir\\NEW.TXT", h), 0);
  ASSERT_EQ(pc::dos_write(h, "fresh", 5, done), 0);
  EXPECT_EQ(names(), 1u);  // nothing shows while it is written
  // The name is given in the directory where the file was made, and only while that directory
  // is still where it was.
  ASSERT_EQ(pc::dos_rename("C:\\DIR", "C:\\MOVED"), 0);
  EXPECT_EQ(pc::dos_name_unnamed(h, "NEW.TXT"), pc::DOS_PATH_NOT_FOUND);
  // A failed naming leaves the handle and its data usable, so once the directory is back the same
  // handle can be tried again.
  ASSERT_EQ(pc::dos_rename("C:\\MOVED", "C:\\DIR"), 0);
  const std::pair<const char*, int> refused[] = {
      {"OLD.TXT", pc::DOS_FILE_EXISTS},  // in any case
      {"AUX.TXT", pc::DOS_FILE_EXISTS},  // a device's name
      {"*.TXT", pc::DOS_FILE_NOT_FOUND},
      {"SUB\\X.TXT", pc::DOS_PATH_NOT_FOUND},  // not a bare name
      {"..", pc::DOS_PATH_NOT_FOUND},
      {"", pc::DOS_PATH_NOT_FOUND},
  };
  for (const auto& [name, rc] : refused) EXPECT_EQ(pc::dos_name_unnamed(h, name), rc) << name;
  ASSERT_EQ(pc::dos_name_unnamed(h, "New.Txt."), 0);  // a trailing dot means no extension
  // The handle is still open here, but it no longer stands for an unnamed file.
  EXPECT_EQ(pc::dos_name_unnamed(h, "Again.Txt"), pc::DOS_INVALID_HANDLE);  // named once
  pc::dos_close(h);
  EXPECT_EQ(testsupport::read_file(c + "/DIR/New.Txt"), "fresh");
  EXPECT_EQ(testsupport::read_file(c + "/DIR/Old.Txt"), "old");
  struct stat st {};
  ASSERT_EQ(stat((c + "/DIR/New.Txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0600, 0600u);  // the mode of a created file
  uint16_t attributes = 0;
  ASSERT_EQ(pc::dos_get_attributes("C:\\DIR\\NEW.TXT", attributes), 0);  // the index knows it
  EXPECT_TRUE(attributes & pc::ATTR_ARCHIVE);

  ASSERT_EQ(pc::dos_create_unnamed("C:\\DIR\\GONE.TXT", h), 0);
  pc::dos_write(h, "x", 1, done);
  pc::dos_close(h);
  // Still Old.Txt and New.Txt: closing an unnamed file drops its data and leaves no entry behind.
  EXPECT_EQ(names(), 2u);

  // Another process removes the directory held open and makes a new one in its place: the file
  // is made, and named, in the new one.
  std::filesystem::remove_all(c + "/DIR");
  std::filesystem::create_directory(c + "/DIR");
  ASSERT_EQ(pc::dos_create_unnamed("C:\\DIR\\AGAIN.TXT", h), 0);
  ASSERT_EQ(pc::dos_write(h, "again", 5, done), 0);
  ASSERT_EQ(pc::dos_name_unnamed(h, "AGAIN.TXT"), 0);
  pc::dos_close(h);
  EXPECT_EQ(testsupport::read_file(c + "/DIR/AGAIN.TXT"), "again");

  EXPECT_EQ(pc::dos_create_unnamed("C:\\NODIR\\X.TXT", h), pc::DOS_PATH_NOT_FOUND);
  EXPECT_EQ(pc::dos_create_unnamed("A:\\X.TXT", h), pc::DOS_INVALID_FUNCTION);  // a disk's free space counts names
}

}  // namespace
