// The x command on crafted archives: what lands where, with which bytes, date, time and
// attributes; the overwrite rules; names that must not be restored; damaged archives.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "e2e/restore_archive.h"

using namespace restore_test;
using testsupport::file_exists;
using testsupport::read_file;
using testsupport::write_file;

namespace {

// Appends to each line the length so far modulo 97, so the lines are alike but not equal: they end
// in 0, 46, 93, 43 and so on. The text compresses well, yet a repeated or dropped line still
// changes the contents. The last line is cut to give exactly n bytes.
std::string compressible(size_t n) {
  std::string text;
  while (text.size() < n) text += "the quick brown fox jumps over the lazy dog " + std::to_string(text.size() % 97) + "\n";
  return text.substr(0, n);
}

// Deterministic bytes that hardly compress: each comes from bits 16 to 23 of a linear congruential
// generator, whose lower bits repeat too soon to be useful. Calls with the same seed start with
// the same bytes, whatever n is.
std::string noise(size_t n, unsigned seed = 1) {
  std::string bytes(n, '\0');
  for (auto& b : bytes) {
    seed = seed * 1103515245 + 12345;
    b = static_cast<char>(seed >> 16);
  }
  return bytes;
}

// Writes a one-volume set as set.tav in the root of C:, which is also where the program starts
// unless a test names another directory. The archive is therefore part of tree(pc.c) afterwards,
// and tests that compare the tree have to allow for it.
void write_archive(const Pc& pc, const std::vector<Entry>& entries, const char* pass = nullptr) {
  write_set({pc.c}, stream_of(entries, pass), {}, "", "set.tav");
}

}  // namespace

// /d/sub has no entry of its own, so the directory must be made for big.txt. The entries also
// cover an empty file and the read-only, hidden and system attributes, with both forms of stored
// data.
TEST(RestoreExtract, GivesBackBytesTimesAndAttributes) {
  std::vector<Entry> entries = {
      {.name = "/d", .directory = true, .attributes = 0x10},
      {.name = "/d/ro.txt", .data = "read only\n", .attributes = 0x21, .modification_time = 1000000001},
      {.name = "/d/sub/big.txt", .data = compressible(100000), .compress = true},
      {.name = "/d/noise.bin", .data = noise(70000)},
      {.name = "/hidden.sys", .data = "h", .attributes = 0x26},
      {.name = "/empty", .data = ""},
  };
  for (const char* option : {"-q", "-qa"}) {
    SCOPED_TRACE(option);
    Pc pc;
    write_archive(pc, entries);
    auto r = pc.qvrload({"x", "set", option});
    ASSERT_EQ(r.status, 0) << r.err;
    // The archive bit is set in the headers of the files but expected back only with -a: ro.txt,
    // stored as 0x21, returns as 0x01 with -q and as 0x21 with -qa.
    uint16_t archive = std::string(option) == "-qa" ? 0x20 : 0;
    EXPECT_EQ(read_file(pc.c + "/d/ro.txt"), "read only\n");
    EXPECT_EQ(read_file(pc.c + "/d/sub/big.txt"), entries[2].data);
    EXPECT_EQ(read_file(pc.c + "/d/noise.bin"), entries[3].data);
    EXPECT_EQ(read_file(pc.c + "/empty"), "");
    EXPECT_EQ(dos_attributes(pc.c + "/d/ro.txt"), 0x01 | archive);
    EXPECT_EQ(dos_attributes(pc.c + "/hidden.sys"), 0x06 | archive);
    EXPECT_EQ(dos_attributes(pc.c + "/d/noise.bin"), archive);
    EXPECT_EQ(modification_time(pc.c + "/d/ro.txt"), 1000000000);  // two-second steps
    EXPECT_EQ(modification_time(pc.c + "/d/noise.bin"), 1000000000);
    EXPECT_EQ(r.out, "");
  }
}

// Covers both data forms, as for the compressed one the bytes must be deciphered before they can
// be unpacked. A wrong order of the two steps would fail on packed.txt alone.
TEST(RestoreExtract, PassPhraseDeciphersStoredAndCompressedData) {
  Pc pc;
  std::vector<Entry> entries = {{.name = "/p/plain.bin", .data = noise(5000)},
                                {.name = "/p/packed.txt", .data = compressible(20000), .compress = true}};
  write_archive(pc, entries, "secret");
  auto r = pc.qvrload({"x", "set", "-psecret"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(pc.c + "/p/plain.bin"), entries[0].data);
  EXPECT_EQ(read_file(pc.c + "/p/packed.txt"), entries[1].data);
}

// With no target option "/a/d/x" goes to the root of the drive and "rel" to the current directory.
// With -c the directories of the stored name are dropped and the entry /a makes nothing, so x
// lands in work. With -r the leading slash is dropped and the whole path is built below work.
TEST(RestoreExtract, TargetsFollowOptionsCAndR) {
  struct Case {
    const char* option;
    std::vector<std::string> expected;  // below c/
  } cases[] = {
      {"-q", {"a", "a/d", "a/d/x", "work", "work/rel"}},
      {"-qc", {"work", "work/rel", "work/x"}},
      {"-qr", {"work", "work/a", "work/a/d", "work/a/d/x", "work/rel"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    Pc pc;
    write_archive(pc, {{.name = "/a", .directory = true, .attributes = 0x10},
                       {.name = "/a/d/x", .data = "x"},
                       {.name = "rel", .data = "r"}});
    // The argument is evaluated before the call, so c/work exists by the time the archive is moved
    // into it.
    std::filesystem::rename(pc.c + "/set.tav", pc.dir.sub("c/work") + "/set.tav");
    auto r = pc.qvrload({"x", "set", c.option}, "", "work");
    ASSERT_EQ(r.status, 0) << r.err;
    // Removed so that the tree holds nothing but what the command made and the work directory
    // itself.
    std::filesystem::remove(pc.c + "/work/set.tav");
    EXPECT_EQ(tree(pc.c), c.expected);
  }
}

// Case is ignored but the leading slash is not: "/A/B.EXE" finds /a/b.exe, "a/b.exe" finds
// nothing. Without -s a directory name selects no file below it; with -s, "/a" takes its whole
// subtree but not /ab/y, so a prefix has to end at a path separator. Selecting nothing still ends
// with 0.
TEST(RestoreExtract, SelectsByStoredNameIgnoringCase) {
  struct Case {
    const char* option;
    const char* name;
    std::vector<std::string> expected;
  } cases[] = {
      {"-q", "/A/B.EXE", {"a", "a/b.exe"}},
      {"-q", "a/b.exe", {}},
      {"-qs", "/a", {"a", "a/b.exe", "a/d", "a/d/x"}},
      {"-q", "/a", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + c.name);
    Pc pc;
    // The archive is on the floppy here, so the tree of C: shows only restored files and can be
    // compared with an empty list.
    write_set({pc.a1}, stream_of({{.name = "/a/b.exe", .data = "b"},
                                  {.name = "/a/d/x", .data = "x"},
                                  {.name = "/ab/y", .data = "y"}}),
              {});
    auto r = pc.qvrload({"x", "a:", c.option, c.name});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(tree(pc.c), c.expected);
  }
}

TEST(RestoreExtract, OverwriteRulesUDAndK) {
  // The archived file is dated 1000000000; the existing one older or newer.
  struct Case {
    const char* option;
    int64_t existing_time;
    const char* keys;
    bool replaced;
  } cases[] = {
      {"-q", 2000000000, "", true},          {"-qu", 900000000, "", false},
      {"-qd", 900000000, "", true},          {"-qd", 1000000000, "", false},
      {"-qk", 900000000, "xYy", true},       {"-qk", 900000000, "n", false},
      {"-qdk", 2000000000, "", false},       {"-qdk", 900000000, "y", true},
  };
  // Without options even a newer file is replaced, and -u keeps any existing one. With -d the
  // archived file must be strictly newer, so equal times keep the old one. -k asks, and together
  // with -d it asks only where -d would replace: the case dated 2000000000 has no key in its
  // script because no question comes.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + std::to_string(c.existing_time));
    Pc pc;
    write_archive(pc, {{.name = "/f.txt", .data = "new"}});
    write_file(pc.c + "/f.txt", "old");
    set_modification_time(pc.c + "/f.txt", c.existing_time);
    auto r = pc.qvrload({"x", "set", c.option}, c.keys);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(pc.c + "/f.txt"), c.replaced ? "new" : "old");
    // The 'x' is no answer, so the question is put a second time, and then the capital 'Y' counts
    // as yes. The exact comparison also shows that nothing else is written to standard error.
    if (std::string(c.keys) == "xYy") {
      EXPECT_EQ(r.err, "\nOverwrite pre-existing /f.txt?  \nOverwrite pre-existing /f.txt?  ");
    }
  }
}

// The existing file differs from the stored name in case and is read-only. DOS names ignore case,
// so it must be found as the target rather than joined by a second file ro.txt, and its missing
// write permission must not stop the replacement. For the other entry two levels of directories
// have to be made.
TEST(RestoreExtract, ReadOnlyFileIsReplacedAndMissingDirectoriesMade) {
  Pc pc;
  write_archive(pc, {{.name = "/ro.txt", .data = "new"}, {.name = "/x/y/z.txt", .data = "z"}});
  write_file(pc.c + "/RO.TXT", "old");
  chmod((pc.c + "/RO.TXT").c_str(), 0444);
  auto r = pc.qvrload({"x", "set", "-q"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(pc.c + "/RO.TXT"), "new");  // under the name as the disk spelled it
  EXPECT_EQ(read_file(pc.c + "/x/y/z.txt"), "z");
}

// The bounds depend on the option: by default a target must stay on drive C:, with -r it must stay
// below the current directory. Backslashes separate directories as slashes do, a drive letter in a
// stored name is refused, and so is a name that leaves no file name, such as "/" or "/a/.." with
// -c. A refused entry is skipped and ok.txt behind it is still restored, so the status is 0.
TEST(RestoreExtract, NamesLeavingTheirBoundsAreSkipped) {
  struct Case {
    const char* name;
    const char* option;
  } cases[] = {
      {"../../escape.txt", "-q"}, {"/../escape.txt", "-q"},  {"\\..\\..\\escape.txt", "-q"},
      {"c:/escape.txt", "-q"},    {"a:escape.txt", "-q"},    {"/../work/../../escape.txt", "-q"},
      {"/../escape.txt", "-qr"},  {"../escape.txt", "-qr"},  {"x/../../escape.txt", "-qr"},
      {"/a/..", "-qc"},           {"//escape.txt", "-qr"},   {"/", "-q"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.option);
    Pc pc;
    // From c/work, "../../escape.txt" leads to the host directory above the drive, which is why
    // that place is looked at below.
    std::string work = pc.dir.sub("c/work");
    write_set({work}, stream_of({{.name = c.name, .data = "bad"}, {.name = "ok.txt", .data = "good"}}), {},
              "", "set.tav");
    auto r = pc.qvrload({"x", "set", c.option}, "", "work");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("* * * Not restored"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(work + "/ok.txt"), "good");
    std::vector<std::string> expected = {"set.tav", "ok.txt"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(tree(work), expected);
    EXPECT_EQ(tree(pc.c), (std::vector<std::string>{"work", "work/ok.txt", "work/set.tav"}));
    // The name "a:escape.txt" would end up on the floppy if its drive letter were followed.
    EXPECT_EQ(tree(pc.a1), (std::vector<std::string>{}));
    EXPECT_FALSE(file_exists(pc.dir.path() + "/escape.txt"));
  }
}

// A link may lie on the way to the target or be the target itself, for a file as well as for a
// directory. The last two cases stay on drive C: but lead out of the current directory, which is
// the boundary with -r and -c.
TEST(RestoreExtract, NothingIsWrittenThroughALinkLeadingOutside) {
  struct Case {
    const char* link_at;     // below c/
    const char* link_to;     // host path, relative to the test's directory
    const char* name;
    const char* option;
    bool directory = false;
  } cases[] = {
      {"out", "outside", "/out/f.txt", "-q"},
      {"out", "outside", "/out", "-q", true},
      {"f.txt", "outside/f.txt", "/f.txt", "-q"},
      {"work/up", "c", "up/f.txt", "-qr"},
      {"work/f.txt", "c/f.txt", "/d/f.txt", "-qc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pc pc;
    std::string outside = pc.dir.sub("outside");
    write_file(outside + "/f.txt", "untouched");
    write_file(pc.c + "/f.txt", "untouched");
    pc.dir.sub("c/work");
    // Some cases put the link where f.txt was just written, and a symbolic link cannot be created
    // over an existing name. Removing a name that is not there is no error.
    std::filesystem::remove(pc.c + "/" + c.link_at);
    std::filesystem::create_symlink(pc.dir.path() + "/" + c.link_to, pc.c + "/" + c.link_at);
    Entry entry{.name = c.name, .data = "bad", .attributes = 0x21};
    // The directory entry carries the read-only bit, so following the link would show as a changed
    // permission of the outside directory even though no data is written.
    if (c.directory) entry = {.name = c.name, .directory = true, .attributes = 0x11};
    write_set({pc.c + "/work"}, stream_of({entry}), {}, "", "set.tav");
    auto r = pc.qvrload({"x", "set", c.option}, "", "work");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("* * * Not restored"), std::string::npos) << r.err;
    // Two of the links replace a file named f.txt, so one of these reads may itself go through a
    // link; it then shows the file the link points to.
    EXPECT_EQ(read_file(outside + "/f.txt"), "untouched");
    EXPECT_EQ(read_file(pc.c + "/f.txt"), "untouched");
    EXPECT_EQ(dos_attributes(outside + "/f.txt") & 0x01, 0);
    EXPECT_EQ(dos_attributes(outside) & 0x01, 0);
  }
}

// New data must be checked before it takes the place of the old file. A wrong phrase shows in two
// ways: stored data deciphers to other bytes and fails the checksum, while compressed data is
// already refused by the unpacking.
TEST(RestoreExtract, FailedEntryLeavesTheExistingFileAndNoTemporaryFile) {
  struct Case {
    Entry entry;
    const char* pass;
    const char* message;
  } cases[] = {
      {{.name = "/f.txt", .data = "new data", .wrong_checksum = true}, nullptr, "CHECKSUM ERROR for file /f.txt"},
      {{.name = "/f.txt", .data = noise(3000)}, "-pwrong", "CHECKSUM ERROR for file /f.txt"},
      {{.name = "/f.txt", .data = compressible(3000), .compress = true}, "-pwrong",
       "file not in compressed format\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    Pc pc;
    // A case with a phrase is enciphered with "right" and read back with "wrong"; the others are
    // stored in the clear.
    write_set({pc.c}, stream_of({c.entry}, c.pass ? "right" : nullptr), {}, "", "set.tav");
    write_file(pc.c + "/f.txt", "old");
    std::vector<std::string> args = {"x", "set"};
    if (c.pass) args.push_back(c.pass);
    auto r = pc.qvrload(args, "k");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(read_file(pc.c + "/f.txt"), "old");
    EXPECT_EQ(tree(pc.c), (std::vector<std::string>{"f.txt", "set.tav"}));
  }
}

TEST(RestoreExtract, DamagedArchivesEndWithTheirMessage) {
  Entry file{.name = "/f.txt", .data = "some data"};
  std::string good = stream_of({file});
  std::string negative = good;
  // The length is stored low byte first, so these four bytes are 0xFFFFFFF0, or -16.
  negative[86] = '\xF0', negative[87] = negative[88] = negative[89] = '\xFF';  // stored length < 0
  std::string huge = good;
  // Changes only the highest byte, which makes the length more than 2130706432, positive but far
  // beyond the end of the archive.
  huge[89] = '\x7F';
  struct Case {
    const char* what;
    std::string volume;
    int status;
    const char* message;
  } cases[] = {
      {"short header", disk_header(1, 'Y') + good.substr(0, 50), 1, "Unexpected EOF in set.tav"},
      {"short data", disk_header(1, 'Y') + good.substr(0, 95), 1, "Unexpected EOF in set.tav"},
      {"no checksum", disk_header(1, 'Y') + good.substr(0, good.size() - 1), 1, "Unexpected EOF in set.tav"},
      {"negative length", disk_header(1, 'Y') + negative, 1, "Unexpected EOF in set.tav"},
      {"huge length", disk_header(1, 'Y') + huge, 1, "Unexpected EOF in set.tav"},
      {"version 3", disk_header(1, 'Y', "", 3) + good, 1, "This disk was created with version 3\n"},
      {"short disk header", disk_header(1, 'Y').substr(0, 40), 1, "Read error for file set.tav\n"},
      {"no entries", disk_header(1, 'Y'), 0, ""},
  };
  // The cuts fall into the header, the data and the last byte of the entry, which is 102 bytes
  // long. All of them must end with status 1 and leave no f.txt. A disk header with nothing behind
  // it is a valid empty set and ends with 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Pc pc;
    write_file(pc.c + "/set.tav", c.volume);
    auto r = pc.qvrload({"x", "set", "-q"}, "k");
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(file_exists(pc.c + "/f.txt"));
  }
  // The listing seeks over the data: a length that would go back, or past the last disk.
  for (const std::string& stream : {negative, huge}) {
    Pc pc;
    write_file(pc.c + "/set.tav", disk_header(1, 'Y') + stream);
    auto r = pc.qvrload({"l", "set", "-q"}, "k");
    EXPECT_EQ(r.status, 1);
    // Extracting meets the same two lengths as an unexpected end of the file, since it reads the
    // data; listing only moves past it, so here the failure is one of seeking.
    EXPECT_NE(r.err.find("Seek error for file set.tav"), std::string::npos) << r.err;
  }
}

// The name uses all 50 bytes of its field, so the reader must stop at the field's end rather than
// look for a zero. Reading on would add bytes of the next field to the name, in the listing and on
// the disk.
TEST(RestoreExtract, ANameFillingTheWholeFieldIsTakenWhole) {
  Pc pc;
  std::string name = "/" + std::string(49, 'n');  // 50 bytes, no terminator
  write_archive(pc, {{.name = name, .data = "full"}});
  auto list = pc.qvrload({"l", "set"});
  EXPECT_NE(list.out.find("1 - " + name + " (4)\n"), std::string::npos) << list.out;
  auto r = pc.qvrload({"x", "set", "-q"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(pc.c + name), "full");
}

TEST(RestoreExtract, AnArchiveFileOnAFixedDriveNeedsNoFloppyToBeReady) {
  // "backup.tav" begins with a 'b', yet drive B: has nothing to do with it.
  Pc pc;
  // The command names the archive without its extension and without a colon, so it is a file in
  // the current directory and not a drive. The -w prompt still takes its key, but no drive may be
  // checked for a disk.
  write_set({pc.c}, stream_of({{.name = "/f.txt", .data = "f"}}), {}, "", "backup.tav");
  auto r = pc.qvrload({"x", "backup", "-w"}, "k");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("not ready"), std::string::npos) << r.err;
  EXPECT_EQ(read_file(pc.c + "/f.txt"), "f");
}
