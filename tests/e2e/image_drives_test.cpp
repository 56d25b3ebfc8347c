// The archiver on drives whose disks are images, checked by the peers: a set spanning new 360K
// images that fsck.fat finds clean and mtools and a DOS emulator read, format and erase, an image
// that is no DOS disk, and a run killed at any write to an image.
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>

#include "e2e/backup_fixture.h"
#include "e2e/fault_injection.h"

namespace backup_test {
namespace {

using testsupport::check_image;
using testsupport::disk_tool;
using testsupport::read_from_disk;

class ImageDrives : public BackupFixture {
 protected:
  void SetUp() override {
    if (testsupport::disk_tool("mkfs.fat", {"--help"}).status < 0) GTEST_SKIP() << "dosfstools is not installed";
    use_images();
  }
  // mdir's listing of an image's root, names and sizes only.
  std::string listing(int number) {
    return disk_tool("mdir", {"-i", disks[number - 1], "-b", "::"}).out;
  }
  std::map<std::string, std::string> tree() {
    return {{"data/a.bin", noise(400000, 3)}, {"data/sub/b.txt", text(40000)}, {"data/c.txt", "c"}};
  }
};

// Two new 360K images hold a set; fsck.fat finds both clean, mdir and mcopy see the volumes the
// PC wrote, and the set restores, lists and tests from them.
TEST_F(ImageDrives, ASetSpansNewImagesThatThePeersRead) {
  for (const auto& [name, bytes] : tree()) put(name, bytes);
  RunResult r = run({"c", "a:", "-s", "\\data"}, "{next}x");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("A: disk 2 of 3 (d2.img)"), std::string::npos) << r.err;
  for (int number : {1, 2}) {
    RunResult fsck = check_image(disks[number - 1]);
    EXPECT_EQ(fsck.status, 0) << fsck.out << fsck.err;
    EXPECT_EQ(listing(number), "::/TAV.@@@\n") << number;
  }
  EXPECT_FALSE(testsupport::file_exists(disks[2])) << "a disk that nothing was written to is not made";
  EXPECT_EQ(disk(1).bytes.size(), size_t{362496});  // the whole disk
  EXPECT_EQ(disk(2).header.last_disk, 'Y');

  std::filesystem::remove_all(c_dir + "/data");
  RunResult x = run({"x", "a:"}, "{insert A 2}x");
  ASSERT_EQ(x.status, 0) << x.err;
  for (const auto& [name, bytes] : tree()) EXPECT_EQ(testsupport::read_file(c_dir + "/" + name), bytes) << name;
  RunResult t = run({"t", "a:"}, "{insert A 1}{insert A 2}x");
  EXPECT_EQ(t.status, 0) << t.err;
}

// Option f formats each new image afresh, option e erases every file of it; both leave a clean
// disk with the volume alone.
TEST_F(ImageDrives, FormatAndEraseEmptyTheImages) {
  put("small.txt", text(2000));
  for (const char* option : {"-f", "-e"}) {
    SCOPED_TRACE(option);
    testsupport::put_on_disk(Disks::images, disks[0], "old.txt", "old", 360);
    disk_tool("mmd", {"-i", disks[0], "::sub"});
    testsupport::put_on_disk(Disks::images, disks[0], "sub/deep.txt", "deep", 360);
    RunResult r = run({"c", "a:", option, "small.txt"}, std::string(option) == "-f" ? "{Enter}" : "x");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(listing(1), "::/TAV.@@@\n");
    RunResult fsck = check_image(disks[0]);
    EXPECT_EQ(fsck.status, 0) << fsck.out;
  }
}

// An image that is no DOS disk stops the run before anything is done, with the disk named; it is
// left as it was.
TEST_F(ImageDrives, AnImageThatIsNoDosDiskIsRefusedAtStart) {
  testsupport::write_file(disks[1], std::string(1000, 'x'));
  put("small.txt", "small");
  RunResult r = run({"c", "a:", "small.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("qvr: A: disk 2 (d2.img) is not a DOS disk: ", 0), 0u) << r.err;
  EXPECT_EQ(testsupport::read_file(disks[1]), std::string(1000, 'x'));
  EXPECT_FALSE(testsupport::file_exists(disks[0]));
}

// A DOS system reads the set: dosbox mounts the first image as A: and lists it into a file.
TEST_F(ImageDrives, ADosEmulatorListsTheVolume) {
  if (!testsupport::file_exists("/usr/bin/dosbox")) GTEST_SKIP() << "dosbox is not installed";
  put("small.txt", text(5000));
  auto today = [] {
    std::time_t now = std::time(nullptr);
    char day[16];
    std::strftime(day, sizeof day, "%d-%m-%Y", std::gmtime(&now));  // the run's zone (UTC), as DIR writes it
    return std::string(day);
  };
  std::string before = today();
  ASSERT_EQ(run({"c", "a:", "small.txt"}).status, 0);
  std::string after = today();
  std::string dos_c = dir("dosc");
  testsupport::RunOptions o;
  o.env = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}, {"HOME", tmp.path()}};
  o.timeout_seconds = 30;
  RunResult box = testsupport::run_program("/usr/bin/dosbox",
                                           {"-c", "mount c " + dos_c, "-c", "imgmount a " + disks[0] + " -t floppy",
                                            "-c", "dir a: > c:\\out.txt", "-c", "exit"},
                                           o);
  std::string out = dos_c + "/OUT.TXT";
  if (!testsupport::file_exists(out)) GTEST_SKIP() << "dosbox could not start here (status " << box.status << "): " << box.err;
  std::string listing_text = testsupport::read_file(out);
  std::string size = std::to_string(disk(1).bytes.size());
  for (size_t at = size.size(); at > 3;) size.insert(at -= 3, ",");  // as DIR writes it
  ASSERT_NE(listing_text.find("TAV      @@@"), std::string::npos) << listing_text;
  EXPECT_NE(listing_text.find(size), std::string::npos) << size << "\n" << listing_text;
  std::string line = listing_text.substr(listing_text.find("TAV      @@@"));
  line = line.substr(0, line.find('\n'));
  EXPECT_TRUE(line.find(before) != std::string::npos || line.find(after) != std::string::npos)
      << before << "\n" << listing_text;
  std::printf("%s", listing_text.c_str());  // the emulator's own words, for the record
}

// A restore into an image killed at any write leaves an image that fsck.fat finds without damaged
// directories or cross-links (lost clusters, or a chain that grew ahead of its file's size, at
// most), with the files that were there before intact.
TEST_F(ImageDrives, AKillAtAnyWriteLeavesACleanImage) {
  SKIP_WITHOUT_STRACE();
  for (const auto& [name, bytes] : tree()) put(name, bytes);
  ASSERT_EQ(run({"c", "bk", "-s", "\\data"}).status, 0);
  floppy = "1.44M";
  const std::string program = testsupport::built_program("qvrload");
  const std::vector<std::string> args = {"x", "c:bk", "-q"};
  testsupport::RunOptions o = options();
  o.env["QVR_CURDIR"] = "A:\\";  // the restore's target
  auto fresh_image = [&] {
    std::filesystem::remove(disks[0]);
    testsupport::put_on_disk(Disks::images, disks[0], "keep.txt", text(3000), 1440);
    disk_tool("mmd", {"-i", disks[0], "::old"});
    testsupport::put_on_disk(Disks::images, disks[0], "old/keep.bin", noise(20000, 9), 1440);
  };
  fresh_image();
  auto calls = fault_test::traced_calls(program, args, o, "pwrite64", tmp.path() + "/log");
  ASSERT_GT(calls.size(), 10u);
  for (int when = 1; when <= static_cast<int>(calls.size()); ++when) {
    std::string label = "kill at write " + std::to_string(when);
    fresh_image();
    fault_test::run_injected(program, args, o, "pwrite64:signal=KILL:when=" + std::to_string(when));
    RunResult fsck = check_image(disks[0]);
    // What fsck.fat may say of an image cut between two writes: clusters written and not yet
    // reached from an entry, the second FAT copy not yet like the first, and a file being written
    // whose chain has grown before its entry's size (data, then the FAT, then the entry).
    std::vector<std::string> lines;
    for (size_t pos = 0; pos < fsck.out.size();) {
      size_t end = std::min(fsck.out.find('\n', pos), fsck.out.size());
      lines.push_back(fsck.out.substr(pos, end - pos));
      pos = end + 1;
    }
    std::string report;
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      bool growing = i + 1 < lines.size() && lines[i + 1].find("cluster chain length is > ") != std::string::npos;
      bool benign = line.empty() || growing;
      for (const char* allowed : {"fsck.fat ", "Reclaimed ", "Leaving filesystem unchanged.", " clusters",
                                  "FATs differ but appear to be intact.", "  Using first FAT.",
                                  "cluster chain length is > ", "  Truncating file to "})
        benign = benign || line.find(allowed) != std::string::npos;
      if (!benign) report += line + "\n";
    }
    EXPECT_EQ(report, "") << label << "\n" << fsck.out;
    EXPECT_EQ(read_from_disk(Disks::images, disks[0], "keep.txt"), text(3000)) << label;
    EXPECT_EQ(read_from_disk(Disks::images, disks[0], "old/keep.bin"), noise(20000, 9)) << label;
  }
}

}  // namespace
}  // namespace backup_test
