// The backup against faults placed at its system calls: a source that cannot be read, a directory
// that cannot be read, and a kill or a break between any two writes. Option d never loses a file.
#include <filesystem>
#include <map>

#include "e2e/backup_fixture.h"
#include "e2e/fault_injection.h"
#include "e2e/restore_archive.h"

namespace backup_test {
namespace {

class BackupFaults : public BackupFixture {
 protected:
  const std::string program = testsupport::built_program("qvrload");
  std::map<std::string, std::string> files = {
      {"data/a.txt", text(3000)},   {"data/b.bin", noise(40000)}, {"data/c.txt", "c"},
      {"data/d.txt", text(70000)},  {"data/e.bin", noise(9000)},  {"data/f.txt", text(100)}};

  void put_files() {
    for (const std::string& d : std::vector<std::string>{c_dir, disks[0], disks[1], disks[2]}) {
      std::filesystem::remove_all(d);
      std::filesystem::create_directories(d);
    }
    for (const auto& [name, bytes] : files) put(name, bytes);
  }
  std::vector<fault_test::Call> trace(const std::vector<std::string>& args, const std::string& kinds) {
    return fault_test::traced_calls(program, args, options(), kinds, tmp.path() + "/log");
  }
  RunResult injected(const std::vector<std::string>& args, const std::string& inject,
                     const std::string& keys = "") {
    return fault_test::run_injected(program, args, options(keys), inject);
  }
  // Keys that insert the disks holding volumes 2, 3, ... in turn, as far as they were written.
  std::string disks_in_order() {
    std::string keys;
    for (int number = 2; number <= 3; ++number) {
      for (int medium = 1; medium <= 3; ++medium) {
        std::string path = disks[medium - 1] + "/tav.@@@";
        if (testsupport::file_exists(path) && testsupport::read_file(path).size() >= DISK_HEADER_SIZE &&
            read_volume(path).header.disk_number == number)
          keys += "{insert A " + std::to_string(medium) + "}k";
      }
    }
    return keys;
  }
  // Restores the archive over what is left and checks that every file is there whole.
  void expect_every_file_back(const std::string& label, const std::string& archive = "bk") {
    RunResult r = run({"x", archive, "-q"}, archive == "a:" ? disks_in_order() : "");
    for (const auto& [name, bytes] : files) {
      std::string path = c_dir + "/" + name;
      EXPECT_TRUE(testsupport::file_exists(path) && testsupport::read_file(path) == bytes)
          << label << ": " << name << "\n" << r.err;
    }
  }
};

// A kill at any write of a backup with option d, or a break there, leaves an archive from which
// every deleted file comes back; after a break the archive is closed and complete. (A sanitised
// build also writes to pipes of its own, to probe memory; a break at such a write before the
// archive's first header comes before the backup has begun, and leaves the files in place.)
TEST_F(BackupFaults, AKillOrABreakAtAnyWriteLosesNoFile) {
  SKIP_WITHOUT_STRACE();
  const std::vector<std::string> args = {"c", "bk", "-s", "-c", "-d", "-q", "/data"};
  put_files();
  const auto calls = trace(args, "write");
  const int writes = static_cast<int>(calls.size());
  ASSERT_GT(writes, 5);
  auto headers = fault_test::positions(calls, [](const fault_test::Call& c) { return c.result == DISK_HEADER_SIZE; });
  ASSERT_FALSE(headers.empty());
  for (const char* fault : {"signal=KILL", "signal=INT"}) {
    for (int when = 1; when <= writes; ++when) {
      std::string label = std::string(fault) + " at write " + std::to_string(when);
      put_files();
      RunResult r = injected(args, "write:" + std::string(fault) + ":when=" + std::to_string(when), "k");
      if (std::string(fault) == "signal=INT") {
        // 0 when the break came after the run's last DOS service.
        EXPECT_TRUE(r.status == 1 || r.status == 0) << label << "\n" << r.err;
        if (when >= headers.front()) {
          EXPECT_EQ(run({"t", "bk", "-q"}).status, 0) << label;
        }
      }
      expect_every_file_back(label);
    }
  }
}

// The same for a set that spans floppy disks, killed at the writes around the change of disk and
// the last writes (the header writes of 78 bytes start and close the volumes); the files after
// the first, large one lie whole on the second disk.
TEST_F(BackupFaults, AKillAroundAChangeOfDiskLosesNoFile) {
  SKIP_WITHOUT_STRACE();
  files["data/0.bin"] = noise(400000, 7);
  const std::vector<std::string> args = {"c", "a:", "-s", "-c", "-d", "-q", "/data"};
  const std::string keys = "{insert A 2}k{insert A 3}k";
  put_files();
  auto calls = fault_test::traced_calls(program, args, options(keys), "write", tmp.path() + "/log");
  auto headers = fault_test::positions(calls, [](const fault_test::Call& c) { return c.result == DISK_HEADER_SIZE; });
  ASSERT_GE(headers.size(), 4u);  // the first volume's, its close, the second's, its close
  // (Between the close and the next start the writer rings the bells of its prompt.)
  for (int when : {headers[1] - 1, headers[1], headers[2] + 1, headers[3] - 1, headers[3]}) {
    std::string label = "kill at write " + std::to_string(when);
    put_files();
    injected(args, "write:signal=KILL:when=" + std::to_string(when), keys);
    expect_every_file_back(label, "a:");
  }
}

// A source that cannot be read whole is reported, kept with its archive bit, and never stored as
// if it were whole; what was stored before it stays restorable.
TEST_F(BackupFaults, ASourceReadErrorKeepsTheFile) {
  SKIP_WITHOUT_STRACE();
  files = {{"data/first.txt", text(5000)}, {"data/notes.txt", text(348894)}};
  for (bool compress : {false, true}) {
    for (int read : {1, 2}) {
      std::string label = std::string(compress ? "compressed" : "stored") + ", read " + std::to_string(read);
      SCOPED_TRACE(label);
      std::vector<std::string> args = {"c", "bk", "-d", "-q", "/data/first.txt", "/data/notes.txt"};
      if (compress) args.insert(args.begin() + 2, "-c");
      put_files();
      auto calls = trace(args, "openat,openat2,read");
      std::string fd;
      std::vector<fault_test::Call> reads;
      for (const auto& c : calls) {
        if (c.name.rfind("openat", 0) == 0 && c.args.find("notes.txt\"") != std::string::npos) fd = std::to_string(c.result);
        if (c.name == "read") reads.push_back(c);
        if (c.name == "read" && !fd.empty() && c.args.rfind(fd + ",", 0) == 0 && --read == 0) break;
      }
      ASSERT_EQ(read, 0);
      put_files();
      RunResult r = injected(args, "read:error=EIO:when=" + std::to_string(reads.size()));
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find("Read error for file /data/notes.txt"), std::string::npos) << r.err;
      EXPECT_TRUE(testsupport::read_file(c_dir + "/data/notes.txt") == files["data/notes.txt"]);
      EXPECT_EQ(restore_test::dos_attributes(c_dir + "/data/notes.txt") & 0x20, 0x20);
      RunResult t = run({"t", "bk"});
      EXPECT_NE(t.out.find("/data/first.txt (5000)  OK."), std::string::npos) << t.out;
      EXPECT_EQ(t.out.find("/data/notes.txt (348894)  OK."), std::string::npos) << t.out;
      expect_every_file_back(label);
    }
  }
}

// A compressed form held in memory goes into the archive without the temporary file; a larger one
// goes through it, and a temporary directory that is full ends the run with "Write error".
TEST_F(BackupFaults, OnlyALargeFileNeedsRoomForTheTemporaryFile) {
  SKIP_WITHOUT_STRACE();
  files = {{"data/small.txt", text(60000)}, {"data/large.txt", text(5 << 20)}};
  for (const char* name : {"small", "large"}) {
    SCOPED_TRACE(name);
    const std::vector<std::string> args = {"c", "bk", "-c", "-q", std::string("/data/") + name + ".txt"};
    put_files();
    std::string temp_fd;
    int writes = 0, temp_write = 0;
    for (const auto& c : trace(args, "openat,openat2,write")) {
      if (c.name.rfind("openat", 0) == 0 && c.args.find("tav.@@@\"") != std::string::npos)
        temp_fd = std::to_string(c.result);
      if (c.name != "write") continue;
      ++writes;
      if (temp_write == 0 && !temp_fd.empty() && c.args.rfind(temp_fd + ",", 0) == 0) temp_write = writes;
    }
    ASSERT_FALSE(temp_fd.empty());
    if (std::string(name) == "small") {
      EXPECT_EQ(temp_write, 0);
      continue;
    }
    ASSERT_GT(temp_write, 0);
    put_files();
    RunResult r = injected(args, "write:error=ENOSPC:when=" + std::to_string(temp_write));
    EXPECT_EQ(r.status, 255) << r.err;
    EXPECT_NE(r.err.find("Write error"), std::string::npos) << r.err;
  }
}

// A directory that cannot be read is reported, and the run ends with 1; a run that ends with 0
// stored every file.
TEST_F(BackupFaults, ADirectoryReadErrorIsReported) {
  SKIP_WITHOUT_STRACE();
  put_files();
  const std::vector<std::string> args = {"c", "bk", "-s", "-q", "/data"};
  const int reads = static_cast<int>(trace(args, "getdents64").size());
  bool reported = false;
  for (int when = 1; when <= reads; ++when) {
    SCOPED_TRACE(when);
    put_files();
    RunResult r = injected(args, "getdents64:error=EIO:when=" + std::to_string(when));
    if (r.status == 1 && r.err.find("* * * Can't read directory /data") != std::string::npos) reported = true;
    if (r.status == 0) {
      RunResult t = run({"t", "bk"});
      EXPECT_NE(t.out.find("Total files tested = 6"), std::string::npos) << t.out;
    }
  }
  EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace backup_test
