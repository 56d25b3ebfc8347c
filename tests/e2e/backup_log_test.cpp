// The backup log tav.log: its blocks, the disk on which each entry begins, and the totals.
#include <ctime>

#include "e2e/backup_fixture.h"

namespace backup_test {
namespace {

class BackupLog : public BackupFixture {
 protected:
  std::string log() { return testsupport::read_file(c_dir + "/tav.log"); }

  // The calendar form of a time; the runs use TZ=UTC.
  static std::string calendar(int32_t seconds) {
    std::time_t t = seconds;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char out[32];
    std::strftime(out, sizeof out, "%a %b %d %H:%M:%S %Y", &tm);
    return out;
  }
  static std::string head(const std::string& name, int disk, int32_t created) {
    std::string s = "\r\n";
    if (!name.empty()) s += "Name is " + name + "\r\n";
    return s + "Starting on disk number " + std::to_string(disk) + "\r\nCreation Date is " +
           calendar(created) + "\r\nTAV version 2\r\n\r\n";
  }
  static std::string tail(int files, long bytes) {
    return "\r\nTotal files stored = " + std::to_string(files) + " (" + std::to_string(bytes) +
           " bytes)\r\n\r\nEnd of backup.\r\n\r\n";
  }
};

// A spanning set: an entry cut by the disk's end is logged with the disk it begins on.
TEST_F(BackupLog, NamesTheDiskOnWhichEachEntryBegins) {
  floppy = "40000";  // 39,936 bytes free
  put("f1", noise(30000, 1));
  put("f2", noise(30000, 2));
  put("f3", "ten bytes.");
  testsupport::RunResult r = run({"c", "a:", "-lnSET", "f1", "f2", "f3"}, "{next}x");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(log(), head("SET", 1, disk(1).header.creation_time) +
                       "1 - f1 (30000)\r\n1 - f2 (30000)\r\n2 - f3 (10)\r\n" + tail(3, 60010));
}

// A header that begins exactly where a full disk ends belongs to the next disk, in the log and in
// that volume's first header offset.
TEST_F(BackupLog, EntryBeginningAtTheDiskEnd) {
  floppy = "40000";
  put("f1", noise(39936 - 78 - 93, 3));
  put("f2", "x");
  testsupport::RunResult r = run({"c", "a:", "-l", "f1", "f2"}, "{next}x");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(disk(1).bytes.size(), size_t{39936});
  EXPECT_EQ(disk(2).header.first_header_offset, 78);
  EXPECT_EQ(log(), head("", 1, disk(1).header.creation_time) + "1 - f1 (39765)\r\n2 - f2 (1)\r\n" +
                       tail(2, 39766));
}

// Every append adds a block; it names the disk appended to and the set's name stored there.
TEST_F(BackupLog, AppendsAddBlocks) {
  put("one", "1");
  put("two", "22");
  put("three", "333");
  ASSERT_EQ(run({"c", "a:", "-lnNAMED", "one"}).status, 0);
  int32_t created = disk(1).header.creation_time;
  ASSERT_EQ(run({"a", "a:", "-l", "two"}).status, 0);
  ASSERT_EQ(run({"a", "a:", "-l", "three"}).status, 0);
  EXPECT_EQ(disk(1).header.creation_time, created);
  EXPECT_EQ(log(), head("NAMED", 1, created) + "1 - one (1)\r\n" + tail(1, 1) +
                       head("NAMED", 1, created) + "1 - two (2)\r\n" + tail(1, 2) +
                       head("NAMED", 1, created) + "1 - three (3)\r\n" + tail(1, 3));
  EXPECT_EQ(names(parse(disk(1).stream())), (std::vector<std::string>{"one", "two", "three"}));

  // A new set replaces the log.
  ASSERT_EQ(run({"c", "a:", "-l", "two"}).status, 0);
  EXPECT_EQ(log(), head("", 1, disk(1).header.creation_time) + "1 - two (2)\r\n" + tail(1, 2));
}

}  // namespace
}  // namespace backup_test
