// Where a backup puts what it writes: the temporary file never on the volume, and a fixed disk that
// fills never has its volume overwritten by the next one.
#include <filesystem>
#include <set>

#include "e2e/backup_fixture.h"

namespace backup_test {
namespace {

using testsupport::file_exists;

class BackupPlaces : public BackupFixture {};

using Names = std::set<std::string>;

Names listing(const std::string& dir) {
  Names names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename());
  return names;
}

// The default temporary file, tav.@@@ in the current drive's root, would be the volume itself when
// the archive's drive is current at its root: for a floppy it goes to C:'s root, and beside a
// volume on a fixed drive it takes another name. Either way it is gone after the run. (On the floppy
// it would not even fit: noise grows under LZW.)
TEST_F(BackupPlaces, TemporaryFileIsNeverTheVolume) {
  const std::string original = text(60000), random = noise(300000);
  struct Case {
    const char* label;
    std::vector<std::string> args;
    bool from_floppy_root;
  } cases[] = {
      {"floppy drive current", {"c", "a:", "-c", "c:/big.txt", "c:/noise.bin"}, true},
      {"fixed drive", {"c", "c:", "-c", "big.txt", "noise.bin"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    put("big.txt", original);
    put("noise.bin", random);
    const std::string volume_dir = c.from_floppy_root ? disks[0] : c_dir;
    RunResult r = run(c.args, "", volume_dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Entry> entries = parse(read_volume(volume_dir + "/tav.@@@").stream());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].header.compressed, 'Y');
    EXPECT_EQ(expand(entries[0].data), original);
    EXPECT_EQ(entries[0].checksum, sum_of(original));
    EXPECT_EQ(entries[1].header.compressed, 'N');
    EXPECT_EQ(entries[1].data, random);
    const Names on_floppy = c.from_floppy_root ? Names{"tav.@@@"} : Names{};
    const Names on_c = c.from_floppy_root ? Names{"big.txt", "noise.bin"}
                                          : Names{"big.txt", "noise.bin", "tav.@@@"};
    EXPECT_EQ(listing(disks[0]), on_floppy);
    EXPECT_EQ(listing(c_dir), on_c);
    std::filesystem::remove(volume_dir + "/tav.@@@");
  }
}

// An archive file on a fixed disk that fills cannot go on under the same name: the run stops with
// the full volume closed as a middle one, intact.
TEST_F(BackupPlaces, FixedDiskFullStopsTheRun) {
  put("big.bin", noise(300000, 9));
  testsupport::RunOptions o = options();
  // The host's file size limit stands in for a full disk: 200 blocks of 512 bytes.
  RunResult r = testsupport::run_program(
      "/bin/sh",
      {"-c", "trap '' XFSZ; ulimit -f 200; exec \"$0\" \"$@\"", testsupport::built_program("qvrload"),
       "c", "backup", "big.bin"},
      o);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("The disk of backup.tav is full, and a fixed disk cannot take the next volume"),
            std::string::npos) << r.err;
  Volume v = read_volume(c_dir + "/backup.tav");
  EXPECT_EQ(v.bytes.size(), size_t{102400});
  EXPECT_EQ(v.header.last_disk, 'N');
  EXPECT_EQ(v.header.disk_number, 1);
  EXPECT_EQ(v.header.first_header_offset, 78);
  FileHeader h;
  decode_file_header(reinterpret_cast<const uint8_t*>(v.bytes.data() + 78), h);
  EXPECT_STREQ(h.name, "big.bin");
  EXPECT_EQ(v.bytes.substr(78 + 91), noise(300000, 9).substr(0, 102400 - 78 - 91));
  EXPECT_TRUE(file_exists(c_dir + "/big.bin"));
}

}  // namespace
}  // namespace backup_test
