// Backup sets as they land on disk: volume headers and sizes, the block rhythm, where a full disk
// cuts the stream, appending, and the stored form of each entry.
#include <algorithm>
#include <ctime>
#include <set>

#include "e2e/backup_fixture.h"
#include "e2e/restore_archive.h"

namespace backup_test {
namespace {

using testsupport::file_exists;
using testsupport::read_file;

class BackupVolumes : public BackupFixture {};

// The same on directory disks and on disk images.
class BackupVolumesOnDisks : public BackupVolumes, public ::testing::WithParamInterface<Disks> {
 protected:
  void SetUp() override {
    if (GetParam() == Disks::images) use_images();
  }
};
INSTANTIATE_TEST_SUITE_P(Both, BackupVolumesOnDisks, ::testing::Values(Disks::directories, Disks::images),
                         disks_name);

// The first header offset a volume should carry: the first entry header that begins in its slice.
int32_t first_header_in(const std::vector<Entry>& entries, int64_t slice_start, int64_t slice_end) {
  for (const Entry& e : entries)
    if (e.offset >= slice_start && e.offset < slice_end)
      return static_cast<int32_t>(DISK_HEADER_SIZE + e.offset - slice_start);
  return 0;
}

TEST_P(BackupVolumesOnDisks, OneBufferStreamIsOneVolume) {
  put("empty.txt", "");
  put("abc.txt", "abc");
  std::time_t before = std::time(nullptr);
  RunResult r = run({"c", "a:", "empty.txt", "abc.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Storing empty.txt (0)\nStoring abc.txt (3)\n\nTotal files stored = 2 (3 bytes)\n");

  Volume v = disk(1);
  EXPECT_EQ(v.bytes.size(), size_t{78 + 93 + 96});
  EXPECT_EQ(v.header.version, 2);
  EXPECT_EQ(v.header.disk_number, 1);
  EXPECT_EQ(v.header.first_header_offset, 78);
  EXPECT_EQ(v.header.last_disk, 'Y');
  EXPECT_GE(v.header.creation_time, before);
  EXPECT_STREQ(v.header.name, "");

  std::vector<Entry> entries = parse(v.stream());
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_STREQ(entries[0].header.name, "empty.txt");
  EXPECT_EQ(entries[0].header.stored_length, 0);
  EXPECT_EQ(entries[0].header.compressed, 'N');
  EXPECT_EQ(entries[0].checksum, 0);
  EXPECT_EQ(entries[1].data, "abc");
  EXPECT_EQ(entries[1].checksum, 0x0126);
  EXPECT_EQ(entries[1].header.status.size, 3);
  EXPECT_EQ(entries[1].header.status.mode, 0x8180);
  EXPECT_GE(entries[1].header.stored_time, before);
}

// A tree of several hundred KB spans three 360K disks; every volume but the last fills its disk.
TEST_P(BackupVolumesOnDisks, TreeSpansThreeDisks) {
  std::map<std::string, std::string> files;
  const char* paths[] = {"data/a/one.bin", "data/a/two.bin", "data/a/three.bin", "data/b/four.bin",
                         "data/b/five.bin", "data/six.bin", "data/seven.bin", "data/eight.bin"};
  uint32_t seed = 7;
  for (const char* p : paths) files["/" + std::string(p)] = noise(100000, seed++);
  for (const auto& [name, bytes] : files) put(name.substr(1), bytes);

  std::time_t before = std::time(nullptr);
  RunResult r = run({"c", "a:", "-snWEEKLY", "\\DATA"}, "{next}x{next}x");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("\n\nAbout to start backup disk number 2\nStrike any key when ready..."),
            std::string::npos) << r.err;
  EXPECT_NE(r.err.find("About to start backup disk number 3"), std::string::npos);
  EXPECT_NE(r.out.find(" continued.\n"), std::string::npos);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\a'), 2 * 20) << "ten double bells a prompt";

  Volume v[3] = {disk(1), disk(2), disk(3)};
  EXPECT_EQ(v[0].bytes.size(), size_t{362496});  // a whole empty 360K disk
  EXPECT_EQ(v[1].bytes.size(), size_t{362496});
  std::string stream = v[0].stream() + v[1].stream() + v[2].stream();
  std::vector<Entry> entries = parse(stream);
  int64_t start = 0;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i + 1);
    int64_t end = start + static_cast<int64_t>(v[i].stream().size());
    EXPECT_EQ(v[i].header.version, 2);
    EXPECT_EQ(v[i].header.disk_number, i + 1);
    EXPECT_EQ(v[i].header.last_disk, i < 2 ? 'N' : 'Y');
    EXPECT_STREQ(v[i].header.name, "WEEKLY");
    EXPECT_GE(v[i].header.creation_time, before);
    EXPECT_EQ(v[i].header.first_header_offset, first_header_in(entries, start, end));
    start = end;
  }

  std::map<std::string, std::string> stored;
  for (const Entry& e : entries) {
    if (e.is_dir()) continue;
    stored[e.header.name] = e.data;
    EXPECT_EQ(e.checksum, sum_of(e.data)) << e.header.name;
  }
  EXPECT_EQ(stored, files);
  EXPECT_NE(r.out.find("\nTotal files stored = 8 (800000 bytes)\n"), std::string::npos) << r.out;
}

// A disk whose size is no multiple of the block ends the volume mid-block; the next volume goes on
// at the following byte of the stream.
TEST_F(BackupVolumes, FullDiskCutsTheStreamAnywhere) {
  floppy = "100000";  // 195 clusters of 512 bytes
  put("one.bin", noise(80000, 1));
  put("two.bin", noise(80000, 2));
  RunResult r = run({"c", "a:", "one.bin", "two.bin"}, "{next}x");
  ASSERT_EQ(r.status, 0) << r.err;
  Volume v1 = disk(1), v2 = disk(2);
  EXPECT_EQ(v1.bytes.size(), size_t{99840});
  EXPECT_EQ(v1.header.last_disk, 'N');
  EXPECT_EQ(v2.header.last_disk, 'Y');
  std::vector<Entry> entries = parse(v1.stream() + v2.stream());
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(v1.header.first_header_offset, 78);
  EXPECT_EQ(v2.header.first_header_offset, 0);  // both headers begin on the first disk
  EXPECT_EQ(entries[0].data, noise(80000, 1));
  EXPECT_EQ(entries[1].data, noise(80000, 2));
}

// A 49-byte file is never compressed, a compressible 50-byte file is, and a file that LZW cannot
// shorten is stored plainly; the checksum always covers the file's own bytes.
TEST_P(BackupVolumesOnDisks, CompressesOnlyWhatGetsShorter) {
  struct Case {
    const char* name;
    std::string bytes;
    char compressed;
  } cases[] = {
      {"f49.txt", std::string(49, 'a'), 'N'},
      {"f50.txt", std::string(50, 'a'), 'Y'},
      {"noise.bin", noise(300), 'N'},
      {"big.txt", text(70000), 'Y'},
  };
  std::vector<std::string> args = {"c", "a:", "-c"};
  for (const Case& c : cases) {
    put(c.name, c.bytes);
    args.push_back(c.name);
  }
  RunResult r = run(args);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Storing f49.txt (49)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Storing f50.txt (50)   Compressing......  Done.\n"), std::string::npos);
  EXPECT_FALSE(file_exists(c_dir + "/tav.@@@")) << "temporary file left behind";

  std::vector<Entry> entries = parse(disk(1).stream());
  ASSERT_EQ(entries.size(), std::size(cases));
  for (size_t i = 0; i < entries.size(); ++i) {
    const Case& c = cases[i];
    const Entry& e = entries[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(e.header.compressed, c.compressed);
    EXPECT_EQ(e.checksum, sum_of(c.bytes));
    EXPECT_EQ(e.header.status.size, static_cast<int32_t>(c.bytes.size()));
    if (c.compressed == 'N') {
      EXPECT_EQ(e.data, c.bytes);
      continue;
    }
    EXPECT_LT(e.data.size(), c.bytes.size());
    EXPECT_EQ(expand(e.data), c.bytes);
  }
}

// An append starts behind the old end: the first flush writes its whole blocks less the old end's
// offset within its block (5000 % 2048 = 904), so the volume then ends on a block boundary.
TEST_P(BackupVolumesOnDisks, AppendKeepsTheBlockRhythm) {
  put("old.bin", noise(5000 - 78 - 93, 3));
  ASSERT_EQ(run({"c", "a:", "old.bin"}).status, 0);
  ASSERT_EQ(disk(1).bytes.size(), size_t{5000});
  put("new.bin", noise(30000, 4));
  put("later.bin", "x");

  // Stop the run at the question for the second file, after the first flush.
  RunResult cut = run({"a", "a:", "-v", "new.bin", "later.bin"}, "y");
  EXPECT_EQ(cut.status, 1);
  EXPECT_EQ(disk(1).bytes.size(), size_t{5000 + 30720 - 2048 - 904});

  ASSERT_EQ(run({"c", "a:", "old.bin"}).status, 0);
  RunResult r = run({"a", "a:", "new.bin", "later.bin"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("\nThis is disk number 1\n\n", 0), 0u) << r.out;
  Volume v = disk(1);
  EXPECT_EQ(v.header.last_disk, 'Y');
  EXPECT_EQ(v.header.first_header_offset, 78);
  EXPECT_EQ(names(parse(v.stream())), (std::vector<std::string>{"old.bin", "new.bin", "later.bin"}));
}

// Appending needs the set's last disk: any other is refused and asked for again.
TEST_F(BackupVolumes, AppendRefusesAMiddleDisk) {
  floppy = "40000";
  put("big.bin", noise(50000, 5));
  ASSERT_EQ(run({"c", "a:", "big.bin"}, "{next}x").status, 0);
  ASSERT_EQ(disk(1).header.last_disk, 'N');
  put("more.txt", "more");

  RunResult r = run({"a", "a:", "more.txt"}, "{next}x");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("\nThis is disk number 1 (not the last disk);  Cannot append.\n"
                       "\n\nAbout to append to an existing backup disk.\nStrike any key when ready..."),
            std::string::npos) << r.err;
  EXPECT_NE(r.out.find("\nThis is disk number 2\n\n"), std::string::npos);
  Volume v2 = disk(2);
  EXPECT_EQ(v2.header.last_disk, 'Y');
  EXPECT_EQ(v2.header.disk_number, 2);
  EXPECT_EQ(names(parse(disk(1).stream() + v2.stream())),
            (std::vector<std::string>{"big.bin", "more.txt"}));
}

// A full disk left in the drive at the prompt for the next one is refused, never overwritten.
TEST_F(BackupVolumes, FullDiskLeftInTheDriveIsKept) {
  floppy = "40000";
  put("big.bin", noise(50000, 7));
  RunResult r = run({"c", "a:", "big.bin"}, "x{next}x");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("\nThis is disk number 1 of this backup;  insert a new disk.\n"
                       "\n\nAbout to start backup disk number 2\n"),
            std::string::npos) << r.err;
  Volume v1 = disk(1);
  EXPECT_EQ(v1.header.last_disk, 'N');
  std::vector<Entry> entries = parse(v1.stream() + disk(2).stream());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].data, noise(50000, 7));
}

// Ctrl-C at the prompt for a new disk ends the backup there: the disk written is the set's last,
// the file that it cuts and those after it keep their bytes and archive bits (option d deletes
// only what is stored whole), and every reader gives back what lies before the cut, names the cut
// entry and ends with 1.
TEST_F(BackupVolumes, ABreakAtTheDiskPromptEndsTheSetThere) {
  const std::string a = put("data/a.txt", text(3000)), b = put("data/b.bin", noise(400000, 3)),
                    c = put("data/c.txt", "c");
  RunResult r = run({"c", "a:", "-d", "/data/a.txt", "/data/b.bin", "/data/c.txt"}, "{CtrlC}k");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("Exiting..."), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("The backup ends on disk 1, the last of the set; /data/b.bin is not stored whole."),
            std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("About to start backup disk number 3"), std::string::npos) << r.err;
  EXPECT_EQ(disk(1).header.last_disk, 'Y');
  EXPECT_FALSE(file_exists(disks[1] + "/tav.@@@"));
  EXPECT_FALSE(file_exists(a));
  for (const std::string& kept : {b, c}) {
    EXPECT_TRUE(file_exists(kept)) << kept;
    EXPECT_EQ(restore_test::dos_attributes(kept) & 0x20, 0x20) << kept;
  }
  EXPECT_EQ(read_file(b), noise(400000, 3));

  struct Reader {
    const char* command;
    const char* before;  // what it says of the entry before the cut
  } readers[] = {{"t", "Testing /data/a.txt (3000)  OK."}, {"l", "1 - /data/a.txt (3000)"}, {"x", ""}};
  for (const Reader& reader : readers) {
    SCOPED_TRACE(reader.command);
    RunResult read = run({reader.command, "a:"});
    EXPECT_EQ(read.status, 1) << read.out << read.err;
    EXPECT_NE(read.out.find(reader.before), std::string::npos) << read.out;
    EXPECT_NE(read.err.find("\n* * * The set ends inside /data/b.bin\n"), std::string::npos) << read.err;
    EXPECT_EQ(read.err.find("Please insert"), std::string::npos) << read.err;
  }
  EXPECT_EQ(read_file(a), text(3000));
  EXPECT_EQ(read_file(b), noise(400000, 3)) << "the restore does not take the cut copy";
}

// A disk too small to be a middle volume is refused before anything is written to it.
TEST_F(BackupVolumes, RefusesADiskWithTooLittleRoom) {
  floppy = "40000";
  testsupport::write_file(disks[1] + "/old.dat", std::string(20000, 'o'));
  put("big.bin", noise(50000, 6));
  RunResult r = run({"c", "a:", "big.bin"}, "{next}x{next}x");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("\nOnly 19456 bytes are free for a:tav.@@@; a disk of this set needs 30889.\n"
                       "\n\nAbout to start backup disk number 2\n"),
            std::string::npos) << r.err;
  EXPECT_FALSE(file_exists(disks[1] + "/tav.@@@"));
  EXPECT_EQ(read_file(disks[1] + "/old.dat"), std::string(20000, 'o'));
  Volume v2 = read_volume(disks[2] + "/tav.@@@");
  EXPECT_EQ(v2.header.disk_number, 2);
  std::vector<Entry> entries = parse(disk(1).stream() + v2.stream());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].data, noise(50000, 6));
}

// Options f and e prepare every new disk, the first one included: f lets the format program ask
// for the disk (no key wait and no bells of its own), e empties the disk after the usual prompt.
TEST_F(BackupVolumes, NewDisksFormattedOrErased) {
  floppy = "40000";
  put("big.bin", noise(50000, 8));
  struct Case {
    const char* option;
    const char* keys;
    const char* prompt;
    long bells;
  } cases[] = {
      // The disk change shows where the drive stands, on a line of its own.
      {"-f", "{Enter}{next}{Enter}",
       "\n\nAbout to start backup disk number 2\nDrive a: will be formatted.\nA: disk 2 of 3 (d2)\n\n\n", 0},
      {"-e", "{next}x",
       "\n\nAbout to start backup disk number 2\nAll files in drive a: will be erased.\n"
       "Strike any key when ready...\nA: disk 2 of 3 (d2)\n\n\n", 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    for (const std::string& d : disks) {
      testsupport::write_file(d + "/old.txt", "old");
      std::filesystem::create_directories(d + "/sub/deeper");
      testsupport::write_file(d + "/sub/deeper/old.txt", "old");
    }
    RunResult r = run({"c", "a:", c.option, "big.bin"}, c.keys);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(c.prompt), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\a'), c.bells);
    for (int i = 0; i < 2; ++i) {
      std::set<std::string> left;
      for (const auto& e : std::filesystem::directory_iterator(disks[i])) left.insert(e.path().filename());
      EXPECT_EQ(left, std::set<std::string>{"tav.@@@"}) << disks[i];
    }
    EXPECT_EQ(parse(disk(1).stream() + disk(2).stream()).size(), 1u);
  }
}

}  // namespace
}  // namespace backup_test
