// Disk sets on the PC's floppy drives: prompts, refused disks, a drive without a medium, and the
// round trip through the backup command over several 360K disks.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <filesystem>

#include "e2e/restore_archive.h"

using namespace restore_test;
using testsupport::read_file;
using testsupport::write_file;

namespace {

// A linear congruential generator: the same seed gives the same bytes on each run, and unsigned
// overflow wraps by definition. Bits 16 to 23 are taken because the lowest bits of such a
// generator repeat after very few steps. Seed 7 gives 108 as its first byte. The result hardly
// compresses, so the size of an archive made from it stays predictable.
std::string noise(size_t n, unsigned seed) {
  std::string bytes(n, '\0');
  for (auto& b : bytes) {
    seed = seed * 1103515245 + 12345;
    b = static_cast<char>(seed >> 16);
  }
  return bytes;
}

// Moves on by one character after each hit, so overlapping matches count as well: "aa" is found
// twice in "aaa".
size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Three disks: the stream cut at 35000 and 70000 bytes.
const std::vector<Entry> three_disk_entries = {{.name = "/big.bin", .data = noise(90000, 7)},
                                               {.name = "/small.txt", .data = "small"}};

}  // namespace

// The script offers disk 3 where disk 2 is wanted, then disk 2, then disk 3. The number in the
// disk header decides, so the first try is refused and the prompt for disk 2 comes again. Both
// files must still be whole, which shows that no byte of the refused disk got into /big.bin.
TEST(RestoreDisks, AWrongDiskIsRefusedAndAskedForAgain) {
  Pc pc;
  write_set({pc.a1, pc.a2, pc.a3}, stream_of(three_disk_entries), {35000, 70000});
  auto r = pc.qvrload({"x", "a:"}, "{insert A 3}k{insert A 2}k{insert A 3}k");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(pc.c + "/big.bin"), three_disk_entries[0].data);
  EXPECT_EQ(read_file(pc.c + "/small.txt"), "small");
  EXPECT_EQ(count(r.err, "Please insert Data Disk number 2\nand press any key\n"), 2u) << r.err;
  EXPECT_EQ(count(r.err, "Incorrect disk.\n"), 1u);
  EXPECT_EQ(count(r.err, "Please insert Data Disk number 3\n"), 1u);
  EXPECT_EQ(count(r.out, "\a"), 3u + 3u);  // one per prompt, three for the refused disk
}

TEST(RestoreDisks, ADriveWithoutAMediumIsNotReadyUntilOneIsInserted) {
  Pc pc;
  // Replaces the drive table of the Pc: A: starts empty and has a1 as its only disk.
  pc.drives = "C=" + pc.c + ";A=360K@0:" + pc.a1;
  write_set({pc.a1}, stream_of({{.name = "/f.txt", .data = "f"}}), {});
  // With -w the first key answers the opening prompt and the second the first "not ready" message.
  // The drive is still empty, so the message comes again, and only then is the disk inserted. That
  // makes two messages for three keys.
  auto r = pc.qvrload({"x", "a:", "-w"}, "kk{insert A 1}k");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(pc.c + "/f.txt"), "f");
  EXPECT_EQ(count(r.err, "Drive a is not ready!\nHit any key to continue.\n"), 2u) << r.err;

  auto escaped = pc.qvrload({"x", "a:", "-w"}, "k{Esc}");
  EXPECT_EQ(escaped.status, 1);
}

// /big.bin is 90000 bytes and the cut is at 35000, so Esc comes in the middle of its data. The
// part already written must be gone when the program ends.
TEST(RestoreDisks, EscAtThePromptEndsTheRun) {
  Pc pc;
  write_set({pc.a1, pc.a2}, stream_of(three_disk_entries), {35000});
  auto r = pc.qvrload({"x", "a:", "-q"}, "{Esc}");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(tree(pc.c), std::vector<std::string>{});  // neither the broken-off file nor its temporary
}

// The volumes are the same in both cases; only the drive type changes the wording. The file name
// quivar.tav turns "Data Disk" into "Program Disk", and the name on the command line is given
// without its extension.
TEST(RestoreDisks, TheProgramSetIsNumberedOnlyOnSmallDrives) {
  struct Case {
    const char* floppy;
    const char* prompt;
  } cases[] = {{"1.44M", "Please insert Program Disk\n"}, {"720K", "Please insert Program Disk number 2\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.floppy);
    Pc pc(c.floppy);
    write_set({pc.a1, pc.a2}, stream_of(three_disk_entries), {35000}, "", "quivar.tav");
    auto r = pc.qvrload({"x", "a:quivar"}, "{next}k");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(c.prompt), std::string::npos) << r.err;
    EXPECT_EQ(read_file(pc.c + "/small.txt"), "small");
  }
}

TEST(RestoreDisks, RoundTripThroughTheBackupCommand) {
  Pc pc;
  std::string src = pc.dir.sub("c/src");
  write_file(src + "/readme.txt", "read me\n");
  std::string prose;
  while (prose.size() < 200000) prose += "a sample text that compresses well, line " + std::to_string(prose.size()) + "\n";
  write_file(src + "/sub/prose.txt", prose);
  // Noise of 800000 bytes cannot shrink, so it alone takes more than two 360K disks and the set
  // needs three.
  write_file(src + "/sub/noise.bin", noise(800000, 3));
  write_file(src + "/ro.txt", "locked");
  chmod((src + "/ro.txt").c_str(), 0444);
  // 0x22 is hidden and archive. The length 4 leaves out the string's terminating zero.
  setxattr((src + "/readme.txt").c_str(), "user.DOSATTRIB", "0x22", 4, 0);
  // Set after all the writing, which would change the times again. The odd second cannot be stored
  // in two-second steps, so 1200000001 comes back as 1200000000.
  for (const char* f : {"/readme.txt", "/sub/prose.txt", "/sub/noise.bin", "/ro.txt"})
    set_modification_time(src + f, 1200000001);
  auto backup = pc.qvrload({"c", "a:", "-sc", "-psecret", "/src"}, "{next}k{next}k");
  ASSERT_EQ(backup.status, 0) << backup.err;
  // Without a third disk the runs below would cross fewer disk changes than their key scripts
  // provide for.
  ASSERT_TRUE(testsupport::file_exists(pc.a3 + "/tav.@@@")) << "the set should take three disks";

  auto verify = pc.qvrload({"v", "a:", "-psecret"}, "{next}k{next}k");
  EXPECT_EQ(verify.status, 0) << verify.err;
  EXPECT_NE(verify.out.find("0 errors found.\n"), std::string::npos) << verify.out;

  // Moves the source away instead of deleting it: the restore must create /src anew, and /orig
  // remains as the reference to compare with.
  std::filesystem::rename(src, pc.c + "/orig");
  auto restore = pc.qvrload({"x", "a:", "-psecret"}, "{next}k{next}k");
  ASSERT_EQ(restore.status, 0) << restore.err;
  EXPECT_EQ(tree(pc.c + "/src"), tree(pc.c + "/orig"));
  for (const char* f : {"/readme.txt", "/sub/prose.txt", "/sub/noise.bin", "/ro.txt"}) {
    SCOPED_TRACE(f);
    EXPECT_EQ(read_file(pc.c + "/src" + f), read_file(pc.c + "/orig" + f));
    EXPECT_EQ(modification_time(pc.c + "/src" + f), 1200000000);
  }
  // The archive bit is dropped on restoring, 0x22 becoming 0x02, unless -a is given as in the "ra"
  // case below.
  EXPECT_EQ(dos_attributes(pc.c + "/src/readme.txt"), 0x02);
  EXPECT_EQ(dos_attributes(pc.c + "/src/ro.txt"), 0x01);

  // The same set restored with options, each into a directory of its own that may hold older
  // (dated 1000000000) or newer (2000000000) copies of readme.txt and ro.txt.
  struct Case {
    const char* dir;
    std::vector<std::string> args;
    int64_t existing_time;  // 0: nothing there before
    const char* readme;     // expected contents of readme.txt; "" for the archived one
    uint16_t readme_attributes;
    std::vector<std::string> files;  // when not the whole tree
  } cases[] = {
      {"r", {"-r"}, 0, "", 0x02, {}},
      {"ra", {"-ra"}, 0, "", 0x22, {}},
      {"ru", {"-ru"}, 1000000000, "mine", 0x20, {}},
      {"rd_old", {"-rd"}, 1000000000, "", 0x02, {}},
      {"rd_new", {"-rd"}, 2000000000, "mine", 0x20, {}},
      {"cs", {"-cs", "/src/sub"}, 0, nullptr, 0, {"noise.bin", "prose.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir);
    std::string dir = pc.dir.sub(std::string("c/") + c.dir);
    if (c.existing_time) {
      write_file(pc.dir.sub(std::string("c/") + c.dir + "/src") + "/readme.txt", "mine");
      set_modification_time(dir + "/src/readme.txt", c.existing_time);
    }
    // Here p ends the option group, since the rest of the word is the pass phrase. The options of
    // the case therefore follow as words of their own.
    std::vector<std::string> args = {"x", "a:", "-qpsecret"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = pc.qvrload(args, "{next}k{next}k", c.dir);
    ASSERT_EQ(r.status, 0) << r.err;
    // The -cs case puts the files of /src/sub straight into the directory, so there is no src
    // below it. Its readme is null, and the continue keeps the checks further down from
    // dereferencing it.
    if (!c.files.empty()) {
      EXPECT_EQ(tree(dir), c.files);
      EXPECT_EQ(read_file(dir + "/prose.txt"), prose);
      continue;
    }
    EXPECT_EQ(tree(dir + "/src"), tree(pc.c + "/orig"));
    // An existing file that is kept shows "mine" and the 0x20 of a plain host file, so its
    // contents and its attributes are both left alone.
    EXPECT_EQ(read_file(dir + "/src/readme.txt"), *c.readme ? c.readme : "read me\n");
    EXPECT_EQ(dos_attributes(dir + "/src/readme.txt"), c.readme_attributes);
    EXPECT_EQ(read_file(dir + "/src/sub/noise.bin"), read_file(pc.c + "/orig/sub/noise.bin"));
  }
}
