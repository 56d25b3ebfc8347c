// Compression ahead on worker threads: a backup on several cores writes the archive and the
// progress lines of a run on one.
#include "e2e/backup_fixture.h"

namespace backup_test {
namespace {

class CompressAhead : public BackupFixture {
 protected:
  // The archive's bytes with the times of the run (the disk's and every entry's) set to 0.
  std::string without_run_times(const std::string& path) {
    Volume v = read_volume(path);
    v.header.creation_time = 0;
    std::string out(DISK_HEADER_SIZE, '\0');
    encode_disk_header(v.header, reinterpret_cast<uint8_t*>(out.data()));
    for (Entry& e : parse(v.stream())) {
      e.header.stored_time = 0;
      std::string header(FILE_HEADER_SIZE, '\0');
      encode_file_header(e.header, reinterpret_cast<uint8_t*>(header.data()));
      out += header + e.data;
      if (!e.is_dir()) out += std::string{static_cast<char>(e.checksum & 0xFF), static_cast<char>(e.checksum >> 8)};
    }
    return out;
  }
};

TEST_F(CompressAhead, TheArchiveAndTheLinesAreThoseOfOneCore) {
  for (int i = 0; i < 40; ++i) put("data/f" + std::to_string(i) + ".txt", text(100 + 997 * i));
  put("data/b/inner.txt", text(30000));  // a sub-directory among the files
  put("data/b/small.txt", "under fifty bytes: stored as it is");
  // Sub-directories one after another: each is listed and planned while the one before is walked,
  // also one that is not walked after all (its name is too long to store).
  put("data/d/one.txt", text(20000));
  put("data/d/sub/two.txt", text(9000));
  put("data/e/three.txt", text(12000));
  put("data/e" + std::string(45, 'x') + "/four.txt", text(8000));
  put("data/c.bin", noise(70000));        // longer once compressed: stored as it is
  put("data/large.txt", text(5 << 20));   // beyond what is compressed ahead: streamed as before
  // More files than the PC has handles, each held open while it is compressed ahead.
  for (int i = 0; i < 300; ++i) put("data/many/m" + std::to_string(i) + ".txt", text(60 + i));
  // Directories in directories, files at every depth, planned ahead across them in storage order.
  std::string deep = "data/deep";
  for (int depth = 0; depth < 6; ++depth, deep += "/s" + std::to_string(depth)) {
    for (int i = 0; i < 30; ++i) put(deep + "/f" + std::to_string(i) + ".txt", text(200 + 311 * i + depth));
    put(deep + "/t" + std::to_string(depth) + "/x.txt", text(700));
  }
  // The same directories walked again as further names of the command line, before and after.
  const std::vector<std::vector<std::string>> names = {{"/data"}, {"/data/deep/s1", "/data", "/data/d/sub"}};
  for (const std::vector<std::string>& walked : names) {
    std::string archives[3], lines[3];
    const char* cores[3] = {"1", "4", "64"};
    for (int k = 0; k < 3; ++k) {
      testsupport::RunOptions o = options();
      o.env["QVR_WORKERS"] = cores[k];
      std::filesystem::remove(c_dir + "/bk.tav");
      std::vector<std::string> arguments = {"c", "bk", "-sca"};
      arguments.insert(arguments.end(), walked.begin(), walked.end());
      RunResult r = testsupport::run_program(testsupport::built_program("qvrload"), arguments, o);
      ASSERT_EQ(r.status, 0) << r.err;
      lines[k] = r.out;
      archives[k] = without_run_times(c_dir + "/bk.tav");
    }
    for (int k = 1; k < 3; ++k) {
      EXPECT_EQ(lines[0], lines[k]) << cores[k] << " " << walked[0];
      EXPECT_TRUE(archives[0] == archives[k]) << cores[k] << " " << walked[0];
    }
    EXPECT_NE(lines[1].find("Storing /data/f39.txt (38983)   Compressing......  Done."), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("Storing /data/e/three.txt (12000)"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("Storing /data/deep/s1/s2/s3/s4/s5/t5/x.txt (700)"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[1].find("four.txt"), std::string::npos) << lines[1];
  }
}

}  // namespace
}  // namespace backup_test
