// The failures that end a backup run: each message on standard error, with its exit status.
#include <filesystem>
#include <functional>

#include "e2e/backup_fixture.h"

namespace backup_test {
namespace {

class BackupFailures : public BackupFixture {};

TEST_F(BackupFailures, EndTheRunWithTheirMessage) {
  // Writes old.tav as a bare header, with no file data after it. It is otherwise a plausible
  // single, last disk, so the version is what the append has to refuse.
  auto volume_with_version = [this](uint16_t version) {
    DiskHeader h;
    h.version = version;
    h.disk_number = 1;
    h.last_disk = 'Y';
    uint8_t bytes[DISK_HEADER_SIZE];
    encode_disk_header(h, bytes);
    put("old.tav", std::string(reinterpret_cast<char*>(bytes), DISK_HEADER_SIZE));
  };
  // Each setup spoils one thing just before the run: "short" is five bytes where a whole header is
  // needed, and a directory named tav.log takes the place of the log file.
  struct Case {
    const char* label;
    std::function<void()> setup;
    std::vector<std::string> args;
    // Looked for anywhere in standard error, so other output around it does not fail the case.
    std::string message;
    int status;
  } cases[] = {
      {"append to a missing archive", [] {}, {"a", "missing", "x.txt"}, "Can't open missing.tav\n", 1},
      {"append to another version", [&] { volume_with_version(3); }, {"a", "old", "x.txt"},
       "This backup was created with backup version 3\n", 1},
      {"append to a cut header", [this] { put("old.tav", "short"); }, {"a", "old", "x.txt"},
       "Read error for file old.tav\n", 1},
      {"no disk in the drive", [this] { floppy = "360K@0"; }, {"c", "a:", "x.txt"},
       "Can't create a:tav.@@@\n", 1},
      {"log cannot be created", [this] { dir("c/tav.log"); }, {"c", "a:", "-l", "x.txt"},
       "Can't create logfile tav.log\n", 1},
      {"temporary file cannot be created", [] {}, {"c", "a:", "-ctC:\\NODIR", "x.txt"},
       "Can't create C:\\NODIR/tav.@@@\n", 1},
  };
  // Every case starts from an emptied drive C and the default floppy, or the "360K@0" of one case
  // would carry over into the next. The setup runs after x.txt is written, so its changes stand
  // when the program starts.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    floppy = "360K";
    std::filesystem::remove_all(c_dir);
    std::filesystem::create_directories(c_dir);
    put("x.txt", std::string(100, 'x'));
    c.setup();
    RunResult r = run(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace backup_test
