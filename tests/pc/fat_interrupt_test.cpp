// A run killed at any write to an image (the suite's write_image_bytes, in place of the PC's weak
// one, ends a child process at its Nth write) leaves an image that fsck.fat finds nothing worse than lost clusters in,
// with every file that was complete before the run intact.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <sstream>

#include "drives/fat/image_file.h"
#include "fat_image_support.h"
#include "pc/dos.h"
#include "support/run_program.h"
#include "support/test_bytes.h"

using namespace pc::fat;
using testsupport::noise;

namespace {
int writes_left = -1;  // the writes a child may still make; -1: no limit
}  // namespace

ssize_t pc::fat::write_image_bytes(int fd, const void* buffer, size_t count, off_t offset) {
  if (writes_left == 0) _exit(99);
  if (writes_left > 0) --writes_left;
  return pwrite(fd, buffer, count, offset);
}

namespace {

void put(Volume& v, const std::string& path, const std::string& bytes, uint32_t chunk) {
  OpenFile f;
  if (v.create(path, 0, f)) _exit(2);
  for (size_t at = 0; at < bytes.size(); at += chunk) {
    uint32_t done;
    if (v.write(f, bytes.data() + at, static_cast<uint32_t>(std::min<size_t>(chunk, bytes.size() - at)), done)) _exit(3);
  }
  if (v.close(f)) _exit(4);
}

// What a program does in the run: files written in parts, a directory, a rename, a replace, a delete.
void the_run(const std::string& img) {
  std::unique_ptr<Volume> v;
  std::string why;
  if (Volume::mount(img, v, why)) _exit(1);
  put(*v, "BIG.DAT", noise(20000, 5), 6000);
  if (v->mkdir("NEWDIR")) _exit(5);
  put(*v, "NEWDIR\\X.TXT", noise(3000, 6), 1000);
  if (v->rename("BIG.DAT", "BIG.OK")) _exit(6);
  if (v->replace("NEWDIR\\X.TXT", "SUB\\OLD2.TXT", false)) _exit(7);
  if (v->remove("OLD3.TXT")) _exit(8);
  put(*v, "SUB\\OLD2.TXT", noise(1500, 7), 1500);  // rewritten in place: emptied, then written
}

// fsck.fat's findings worse than lost clusters. Besides those it may find, as on any FAT disk
// that DOS was writing to, clusters linked to a file past its size (the file's chain grows in the
// FAT before its size in the entry; fsck frees them as lost ones) and a second FAT copy one step
// behind the first (the copies are written one after the other).
std::string worse_than_lost_clusters(const std::string& report) {
  static const char* const expected[] = {
      "fsck.fat ", "files,", "Leaving filesystem unchanged", "lost cluster", "Reclaimed", "Checking",
      "Free cluster summary", "FATs differ but appear to be intact", "Using first FAT", "Truncating file to",
  };
  std::stringstream in(report);
  std::string worse, file;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '/') {
      file = line;  // the file that the next finding is about
      continue;
    }
    bool known = false;
    for (const char* e : expected) known = known || line.find(e) != std::string::npos;
    std::string size = line.substr(0, line.find(", cluster chain length is > "));
    if (line.find("  File size is ") == 0 && size.size() < line.size()) known = true;
    if (!known) worse += file + ": " + line + "\n";
  }
  return worse;
}

}  // namespace

TEST(FatInterrupted, AKilledRunLeavesLostClustersAtMost) {
  SKIP_WITHOUT_PEERS("fsck.fat");
  testsupport::TempDir dir;
  std::string base = dir.path() + "/base.img", img = dir.path() + "/disk.img";
  std::string why;
  ASSERT_EQ(format_image(base, 368640, why), 0);
  {
    std::unique_ptr<Volume> v;
    ASSERT_EQ(Volume::mount(base, v, why), 0);
    ASSERT_EQ(v->mkdir("SUB"), 0);
    put(*v, "OLD1.TXT", noise(5000, 1), 5000);
    put(*v, "SUB\\OLD2.TXT", noise(2500, 2), 5000);
    put(*v, "OLD3.TXT", noise(100, 3), 5000);
  }
  std::string before = testsupport::read_file(base);
  int kills = 0;
  for (int k = 0;; ++k) {
    testsupport::write_file(img, before);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      writes_left = k;
      the_run(img);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 99) << "the run failed at step " << WEXITSTATUS(status);
    testsupport::RunResult fsck = fattest::run_peer("fsck.fat", {"-n", img});
    EXPECT_EQ(worse_than_lost_clusters(fsck.out), "") << "killed before write " << k + 1;
    std::unique_ptr<Volume> v;
    ASSERT_EQ(Volume::mount(img, v, why), 0);
    std::string bytes;
    EXPECT_EQ(fattest::read_all(*v, "OLD1.TXT", bytes), 0);
    EXPECT_TRUE(bytes == noise(5000, 1)) << k;
    // SUB\OLD2.TXT is the old file, the one that replaced it, or (once the run rewrites it) being written.
    EXPECT_EQ(fattest::read_all(*v, "SUB\\OLD2.TXT", bytes), 0) << k;
    bool replaced = bytes == noise(3000, 6);
    Entry e;
    bool rewriting = v->lookup("NEWDIR\\X.TXT", e) != 0 && v->lookup("OLD3.TXT", e) != 0;
    EXPECT_TRUE(bytes == noise(2500, 2) || replaced || rewriting) << k;
    // The next change makes the FAT's copies equal again.
    OpenFile after;
    ASSERT_EQ(v->create("AFTER.TXT", 0, after), 0);
    ASSERT_EQ(v->close(after), 0);
    fsck = fattest::run_peer("fsck.fat", {"-n", img});
    EXPECT_EQ(fsck.out.find("FATs differ"), std::string::npos) << fsck.out;
    if (WEXITSTATUS(status) == 0) {
      EXPECT_TRUE(bytes == noise(1500, 7));
      break;
    }
    ++kills;
  }
  EXPECT_GT(kills, 10);
}
