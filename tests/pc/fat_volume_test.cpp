// The FAT driver's services as DOS programs see them: paths, 8.3 names, find with DOS's patterns
// and attribute mask, the errors DOS gives, file writes past the end and cuts, times, attributes,
// and two mounts of one image seeing each other's changes at once.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "fat_image_support.h"
#include "pc/dos.h"
#include "support/run_program.h"
#include "support/table_case.h"
#include "support/test_bytes.h"

using namespace pc::fat;

namespace {

// Gives each test a new 1.44 MB image with a small fixed tree. Searches return entries in
// directory order, so the order in which SetUp creates the files is part of what the tests expect;
// a new entry here changes their wanted lists.
class FatVolume : public testing::Test {
 protected:
  void SetUp() override {
    path = dir.path() + "/disk.img";
    std::string why;
    ASSERT_EQ(format_image(path, 1474560, why), 0);
    // A volume label first in the root, as FORMAT /V writes it.
    std::string bytes = testsupport::read_file(path);
    // The root directory starts at sector 19, after the boot sector and two FATs of 9 sectors. The
    // 12 bytes are the 11 characters of the blank-padded name and the attribute byte. This must
    // happen before the mkdir, since it overwrites the first root entry.
    bytes.replace(19 * 512, 12, "MYDISK     \x08");
    testsupport::write_file(path, bytes);
    v = mount();
    ASSERT_EQ(v->mkdir("SUB"), 0);
    make("README.TXT", "read me", 0);
    make("NOEXT", "", 0);
    make("HIDDEN.SYS", "h", pc::ATTR_HIDDEN | pc::ATTR_SYSTEM);
    make("SUB\\INNER.DAT", "inner", 0);
    // The read-only attribute does not stop writes through the handle that create returned; it
    // only refuses later opens for writing.
    make("LOCKED", "ro", pc::ATTR_READ_ONLY);
  }
  std::unique_ptr<Volume> mount() {
    std::unique_ptr<Volume> out;
    std::string why;
    EXPECT_EQ(Volume::mount(path, out, why), 0) << why;
    return out;
  }
  // Empty content still makes a write call, of zero bytes at position 0, which cuts the new file
  // at 0 and so leaves it empty.
  void make(const std::string& name, const std::string& bytes, uint8_t attributes) {
    OpenFile f;
    uint32_t done;
    ASSERT_EQ(v->create(name, attributes, f), 0) << name;
    ASSERT_EQ(v->write(f, bytes.data(), static_cast<uint32_t>(bytes.size()), done), 0);
    ASSERT_EQ(v->close(f), 0);
  }
  // Runs a whole search and joins the names with blanks. Any error ends the loop just as running
  // out does, so an empty result cannot tell a bad path from no match; the tests check the error
  // codes of find_first directly.
  std::string found(const std::string& in, const std::string& pattern, uint8_t mask) {
    Search s;
    Entry e;
    std::string names;
    for (int rc = v->find_first(in, pattern, mask, s, e); rc == 0; rc = v->find_next(s, e))
      names += std::string(names.empty() ? "" : " ") + e.name;
    return names;
  }
  testsupport::TempDir dir;
  std::string path;
  // Declared after the directory, so the volume is destroyed before the directory that holds its
  // image.
  std::unique_ptr<Volume> v;
};

}  // namespace

TEST_F(FatVolume, LooksUpPathsAsDosDoes) {
  // A part before the last that is missing or is no directory gives "path not found", while a
  // missing last part gives "file not found". Wildcards and names with two dots count as missing
  // files, and both the empty path and a lone backslash mean the root.
  const std::vector<Case<std::string, int>> paths = {
      {"readme.txt", 0},      {"\\README.TXT", 0},     {"/sub/inner.dat", 0},        {"SUB\\..\\README.TXT", 0},
      {"SUB\\.\\INNER.DAT", 0}, {"sub/", 0},           {"", 0},                      {"\\", 0},
      {"README.TXTX", 0},     // the extension cut to three characters, as DOS parses names
      {"..\\README.TXT", pc::DOS_PATH_NOT_FOUND},      {"NOPE\\X", pc::DOS_PATH_NOT_FOUND},
      {"README.TXT\\X", pc::DOS_PATH_NOT_FOUND},       {"MISSING", pc::DOS_FILE_NOT_FOUND},
      {"READ*.TXT", pc::DOS_FILE_NOT_FOUND},           {"A.B.C", pc::DOS_FILE_NOT_FOUND},
      {"MYDISK", pc::DOS_FILE_NOT_FOUND},              // the label is no file
  };
  for (const auto& c : paths) {
    Entry e;
    EXPECT_EQ(v->lookup(c.in, e), c.want) << on_case(c);
  }
  Entry root, sub;
  ASSERT_EQ(v->lookup("", root), 0);
  // The root of a FAT12 disk has no directory entry of its own, so lookup has to make up an answer
  // that says it is a directory.
  EXPECT_EQ(root.attributes, pc::ATTR_DIRECTORY);
  ASSERT_EQ(v->lookup("SUB\\.", sub), 0);
  // The path ends in a dot, yet the entry returned carries the directory's real name.
  EXPECT_STREQ(sub.name, "SUB");
  EXPECT_EQ(v->label(), "MYDISK");
  OpenFile f;
  // The name is cut to eight characters and the extension to three, giving LONGFILE.TEX. The file
  // is not closed before the lookup, so its entry must exist from create on.
  ASSERT_EQ(v->create("LongFileName.text", 0, f), 0);
  Entry cut;
  EXPECT_EQ(v->lookup("LONGFILE.TEX", cut), 0);
  EXPECT_STREQ(cut.name, "LONGFILE.TEX");
}

TEST_F(FatVolume, FindsWithDosPatternsAndMask) {
  const uint8_t ALL = pc::ATTR_HIDDEN | pc::ATTR_SYSTEM | pc::ATTR_DIRECTORY;
  // The mask adds to the plain files: an entry with the hidden, system or directory bit shows only
  // if the mask has each such bit it carries, so HIDDEN.SYS needs both of its bits. The read-only
  // LOCKED shows even with mask 0. The volume bit alone finds just the label.
  const std::vector<Case<std::tuple<std::string, std::string, uint8_t>, std::string>> searches = {
      {{"", "*.*", 0}, "README.TXT NOEXT LOCKED"},
      {{"", "*", 0}, "README.TXT NOEXT LOCKED"},
      {{"\\", "*.*", ALL}, "SUB README.TXT NOEXT HIDDEN.SYS LOCKED"},
      {{"", "*.TXT", 0}, "README.TXT"},
      {{"", "NO*", 0}, "NOEXT"},
      {{"", "*.", 0}, "NOEXT LOCKED"},
      {{"", "r?adme.*", 0}, "README.TXT"},
      {{"", "README.T??", 0}, "README.TXT"},
      {{"", "README.TXTX", 0}, "README.TXT"},
      {{"", "*.SYS", pc::ATTR_HIDDEN}, ""},
      {{"", "*.SYS", pc::ATTR_HIDDEN | pc::ATTR_SYSTEM}, "HIDDEN.SYS"},
      {{"", "*.*", pc::ATTR_VOLUME}, "MYDISK"},
      {{"SUB", "*.*", pc::ATTR_DIRECTORY}, ". .. INNER.DAT"},
      {{"sub\\", "*.*", 0}, "INNER.DAT"},
      {{"SUB\\..", "SUB", pc::ATTR_DIRECTORY}, "SUB"},
  };
  for (const auto& c : searches)
    EXPECT_EQ(found(std::get<0>(c.in), std::get<1>(c.in), std::get<2>(c.in)), c.want) << on_case(c);
  Search s;
  Entry e;
  EXPECT_EQ(v->find_first("NOPE", "*.*", 0, s, e), pc::DOS_PATH_NOT_FOUND);
  EXPECT_EQ(v->find_first("README.TXT", "*.*", 0, s, e), pc::DOS_PATH_NOT_FOUND);
  EXPECT_EQ(v->find_first("", "NONE.*", 0, s, e), pc::DOS_NO_MORE_FILES);
  // The search has already failed in find_first, and asking it to go on gives the same answer.
  EXPECT_EQ(v->find_next(s, e), pc::DOS_NO_MORE_FILES);
  // A search goes on where it was when the directory changed between its calls.
  ASSERT_EQ(v->find_first("", "*.*", 0, s, e), 0);
  // The search stands on README.TXT and NOEXT would be next. Once that is removed, the following
  // call must pass over its entry, and over HIDDEN.SYS because of the mask, to reach LOCKED.
  ASSERT_EQ(v->remove("NOEXT"), 0);
  ASSERT_EQ(v->find_next(s, e), 0);
  EXPECT_STREQ(e.name, "LOCKED");
}

TEST_F(FatVolume, RefusesWhatDosRefuses) {
  OpenFile f;
  // The calls run while this list is built, from top to bottom as braces guarantee, and `want`
  // holds the code that each one returned. Each must fail and change nothing, since the later rows
  // count on the same files.
  const std::vector<Case<std::string, int>> refusals = {
      {"create_new over a file", v->create("README.TXT", 0, f, true)},
      {"create over a read-only file", v->create("LOCKED", 0, f)},
      {"create over a directory", v->create("SUB", 0, f)},
      {"create with a wildcard", v->create("A*.TXT", 0, f)},
      {"create in a missing directory", v->create("NOPE\\A.TXT", 0, f)},
      {"open a read-only file for writing", v->open("LOCKED", pc::OPEN_READ_WRITE, f)},
      {"open a directory", v->open("SUB", pc::OPEN_READ, f)},
      {"open a missing file", v->open("MISSING", pc::OPEN_READ, f)},
      {"remove a directory", v->remove("SUB")},
      {"remove a read-only file", v->remove("LOCKED")},
      {"remove a missing file", v->remove("MISSING")},
      {"rmdir a directory with a file", v->rmdir("SUB")},
      {"rmdir a file", v->rmdir("README.TXT")},
      {"rmdir the root", v->rmdir("\\")},
      {"mkdir over a file", v->mkdir("README.TXT")},
      {"mkdir in a missing directory", v->mkdir("NOPE\\NEW")},
      {"rename onto another file", v->rename("README.TXT", "NOEXT")},
      {"rename the root", v->rename("", "ROOT")},
      {"rename a missing file", v->rename("MISSING", "OTHER")},
      {"rename to a wildcard", v->rename("README.TXT", "*.TXT")},
      {"replace a directory", v->replace("README.TXT", "SUB", false)},
      {"replace a read-only file", v->replace("README.TXT", "LOCKED", false)},
      {"set the volume bit", v->set_attributes("README.TXT", pc::ATTR_VOLUME)},
      {"set the directory bit", v->set_attributes("README.TXT", pc::ATTR_DIRECTORY)},
  };
  // The expected codes stand in the order of the calls above, four to a line, so a new call needs
  // its code at the same place. The size check guards the loop's indexing, but it cannot notice
  // two codes that are swapped.
  const std::vector<int> want = {
      pc::DOS_FILE_EXISTS,    pc::DOS_ACCESS_DENIED,  pc::DOS_ACCESS_DENIED,  pc::DOS_FILE_NOT_FOUND,
      pc::DOS_PATH_NOT_FOUND, pc::DOS_ACCESS_DENIED,  pc::DOS_ACCESS_DENIED,  pc::DOS_FILE_NOT_FOUND,
      pc::DOS_ACCESS_DENIED,  pc::DOS_ACCESS_DENIED,  pc::DOS_FILE_NOT_FOUND, pc::DOS_ACCESS_DENIED,
      pc::DOS_ACCESS_DENIED,  pc::DOS_ACCESS_DENIED,  pc::DOS_ACCESS_DENIED,  pc::DOS_PATH_NOT_FOUND,
      pc::DOS_ACCESS_DENIED,  pc::DOS_ACCESS_DENIED,  pc::DOS_FILE_NOT_FOUND, pc::DOS_ACCESS_DENIED,
      pc::DOS_ACCESS_DENIED,  pc::DOS_ACCESS_DENIED,  pc::DOS_ACCESS_DENIED,  pc::DOS_ACCESS_DENIED,
  };
  ASSERT_EQ(refusals.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(refusals[i].want, want[i]) << refusals[i].in;
  EXPECT_EQ(v->rename("readme.txt", "README.TXT"), 0);  // itself under another spelling
  // The same call with false is refused in the list above; true lets the replace go over a
  // read-only target.
  EXPECT_EQ(v->replace("README.TXT", "LOCKED", true), 0);
  std::string bytes;
  EXPECT_EQ(fattest::read_all(*v, "LOCKED", bytes), 0);
  EXPECT_EQ(bytes, "read me");
}

TEST_F(FatVolume, WritesPastTheEndCutsTimesAndAttributes) {
  OpenFile f;
  ASSERT_EQ(v->open("README.TXT", pc::OPEN_READ_WRITE, f), 0);
  f.position = 3000;  // past the end: the gap reads as zeros
  uint32_t done;
  ASSERT_EQ(v->write(f, "end", 3, done), 0);
  // Set after the last write and before close, so it tests that close does not put the current
  // time over a time set by the program.
  ASSERT_EQ(v->set_file_time(f, 0x2A21, 0x6000), 0);
  ASSERT_EQ(v->close(f), 0);
  std::string bytes;
  ASSERT_EQ(fattest::read_all(*v, "README.TXT", bytes), 0);
  // The old text has 7 bytes, so the gap holds 3000 - 7 = 2993 zeros and the file ends up 3003
  // bytes long.
  EXPECT_EQ(bytes, "read me" + std::string(3000 - 7, '\0') + "end");
  Entry e;
  ASSERT_EQ(v->lookup("README.TXT", e), 0);
  EXPECT_EQ(e.date, 0x2A21);  // the time set is kept at close
  EXPECT_EQ(e.time, 0x6000);
  // A write of nothing cuts the file at the position; the archive bit comes back.
  ASSERT_EQ(v->set_attributes("README.TXT", pc::ATTR_HIDDEN), 0);
  ASSERT_EQ(v->open("README.TXT", pc::OPEN_WRITE, f), 0);
  f.position = 4;
  ASSERT_EQ(v->write(f, "", 0, done), 0);
  ASSERT_EQ(v->close(f), 0);
  ASSERT_EQ(fattest::read_all(*v, "README.TXT", bytes), 0);
  EXPECT_EQ(bytes, "read");
  uint8_t attributes;
  ASSERT_EQ(v->get_attributes("README.TXT", attributes), 0);
  // The call above left only the hidden bit, so the archive bit comes from the write, even though
  // that write stored no bytes.
  EXPECT_EQ(attributes, pc::ATTR_HIDDEN | pc::ATTR_ARCHIVE);
  ASSERT_EQ(v->lookup("README.TXT", e), 0);
  uint16_t date, time;
  // Only the date is compared, because the clock may have moved on since the close.
  pc::calendar_to_dos_time(pc::calendar_time(), date, time);
  EXPECT_EQ(e.date, date);  // stamped at close
  // The creation and access dates, as DOS 7 keeps them: the day the entry was made and written.
  auto u16_at = [&](uint64_t at) {
    std::string raw = testsupport::read_file(path);
    return static_cast<uint16_t>(static_cast<uint8_t>(raw[at]) | static_cast<uint8_t>(raw[at + 1]) << 8);
  };
  // `place` is the byte offset of the 32-byte directory entry in the image; the creation date is
  // at 16 in it and the last access date at 18.
  EXPECT_EQ(u16_at(e.place + 16), date);
  EXPECT_EQ(u16_at(e.place + 18), date);
  ASSERT_EQ(v->lookup("SUB", e), 0);
  EXPECT_EQ(u16_at(e.place + 16), date);
  // This call takes a path, not an open file, and so works on a directory. The check below shows
  // that it does not add an archive bit.
  ASSERT_EQ(v->set_entry_time("SUB", 0x1234, 0x5678), 0);
  ASSERT_EQ(v->lookup("SUB", e), 0);
  EXPECT_EQ(e.date, 0x1234);
  EXPECT_EQ(e.time, 0x5678);
  ASSERT_EQ(v->get_attributes("SUB", attributes), 0);
  EXPECT_EQ(attributes, pc::ATTR_DIRECTORY);
}

TEST_F(FatVolume, TwoMountsOfOneImageSeeEachOthersChanges) {
  std::unique_ptr<Volume> other = mount();
  OpenFile mine, theirs;
  ASSERT_EQ(v->create("SHARED.TXT", 0, mine), 0);
  uint32_t done;
  ASSERT_EQ(v->write(mine, "first", 5, done), 0);
  // The other mount reads it while it is still open here, and appends to it.
  std::string bytes;
  ASSERT_EQ(fattest::read_all(*other, "shared.txt", bytes), 0);
  EXPECT_EQ(bytes, "first");
  ASSERT_EQ(other->open("SHARED.TXT", pc::OPEN_READ_WRITE, theirs), 0);
  // The append makes "first second", 12 bytes, while the first handle still stands at position 5.
  // Its "!" then replaces the blank, which gives "first!second".
  theirs.position = 5;
  ASSERT_EQ(other->write(theirs, " second", 7, done), 0);
  ASSERT_EQ(other->close(theirs), 0);
  ASSERT_EQ(v->write(mine, "!", 1, done), 0);  // at its own position, in the file as it is now
  // This handle last saw a file of 5 bytes before the other mount made it longer. Its close must
  // not write a length from its own view, or "second" would be lost.
  ASSERT_EQ(v->close(mine), 0);
  ASSERT_EQ(fattest::read_all(*v, "SHARED.TXT", bytes), 0);
  EXPECT_EQ(bytes, "first!second");
  ASSERT_EQ(other->remove("SHARED.TXT"), 0);
  Entry e;
  EXPECT_EQ(v->lookup("SHARED.TXT", e), pc::DOS_FILE_NOT_FOUND);
  // A reformat under a mount: the mount sees the empty disk.
  std::string why;
  ASSERT_EQ(format_image(path, 737280, why), 0);
  Space space;
  ASSERT_EQ(v->space(space), 0);
  // The mount was made on a 1474560-byte disk, so 713 clusters can only come from reading the
  // layout again after the format.
  EXPECT_EQ(space.total_clusters, 713u);
  EXPECT_EQ(found("", "*.*", 0x16), "");
}

TEST_F(FatVolume, MountsOnlyWhatCanBeADisk) {
  std::unique_ptr<Volume> none;
  std::string why;
  EXPECT_EQ(Volume::mount(dir.path() + "/missing.img", none, why), pc::DOS_FILE_NOT_FOUND);
  EXPECT_FALSE(why.empty());
  // The path exists but is a directory, which cannot serve as an image, so the code differs from
  // that of a missing file.
  EXPECT_EQ(Volume::mount(dir.path(), none, why), pc::DOS_GENERAL_FAILURE);
  // A read-only image mounts read-only: it is read, every change is refused.
  v.reset();
  chmod(path.c_str(), 0444);
  // Permission bits do not hold root back, so opening by path could still give a writable volume.
  // A descriptor opened read-only gives the same condition for every user.
  if (geteuid() == 0) {
    int fd = open(path.c_str(), O_RDONLY);
    ASSERT_EQ(Volume::mount(fd, none, why), 0);
    // The test closes its descriptor at once and goes on using the volume, so mount must not
    // depend on the caller keeping it open.
    close(fd);
  } else {
    ASSERT_EQ(Volume::mount(path, none, why), 0);
  }
  ASSERT_TRUE(none->read_only());
  std::string bytes;
  EXPECT_EQ(fattest::read_all(*none, "README.TXT", bytes), 0);
  EXPECT_EQ(bytes, "read me");
  OpenFile f;
  EXPECT_EQ(none->create("NEW", 0, f), pc::DOS_WRITE_PROTECTED);
  // README.TXT has no read-only attribute, so this refusal comes from the volume, and it comes at
  // open, before any write is tried.
  EXPECT_EQ(none->open("README.TXT", pc::OPEN_WRITE, f), pc::DOS_WRITE_PROTECTED);
  EXPECT_EQ(none->mkdir("NEW"), pc::DOS_WRITE_PROTECTED);
  EXPECT_EQ(none->remove("README.TXT"), pc::DOS_WRITE_PROTECTED);
}
