// The installer on a drive C: that is a small file system of its own (a tmpfs mounted in a private
// mount namespace, where the test may make one): with just enough room for the program set, the
// program is unpacked, config.ini cannot be written, and the installer says so and claims nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "install/install_fixture.h"

namespace {

using namespace install_test;

constexpr int SKIPPED = 77;

class FullDisk : public InstallPc {
 protected:
  void SetUp() override { make_program_set(); }

  // The installer run with C: on a tmpfs of `kilobytes` holding what c holds now; what C: holds
  // afterwards is copied back into c.
  RunResult install_on_small_c(const std::string& keys, int kilobytes) const {
    const std::string seed = tmp.sub("seed");
    std::filesystem::copy(c, seed, std::filesystem::copy_options::recursive);
    const std::string script =
        "mount -t tmpfs -o size=" + std::to_string(kilobytes) + "k tmpfs \"$1\" 2>/dev/null || exit " +
        std::to_string(SKIPPED) + "\n"
        "cp -a \"$2/.\" \"$1/\" && cd \"$1\" || exit 1\n"
        "\"$3\"; status=$?\n"
        "rm -rf \"$2\" && mkdir \"$2\" && cp -a \"$1/.\" \"$2/\" || exit 1\n"
        "exit $status\n";
    testsupport::RunOptions o = options(keys, PROGRAM_DISK_1, c);
    RunResult r = testsupport::run_program(
        "/usr/bin/unshare", {"-m", "--propagation", "private", "/bin/sh", "-c", script, "sh", c, seed,
                             testsupport::built_program("install")},
        o);
    if (r.status == 0 || r.status == 1) {
      std::filesystem::remove_all(c);
      std::filesystem::copy(seed, c, std::filesystem::copy_options::recursive);
    }
    return r;
  }
};

TEST_F(FullDisk, ConfigIniThatDoesNotFitIsReportedAndNothingClaimsSuccess) {
  if (access("/usr/bin/unshare", X_OK) != 0) GTEST_SKIP() << "unshare is missing";
  write_file(c + "/CONFIG.SYS", "FILES=20\r\n");
  // Room for the unpacked program (prog.dat, readme.txt), the archiver's copy and CONFIG.SYS, in
  // pages of 4 KB; none for config.ini.
  const int pages = static_cast<int>((program_data.size() + 4095) / 4096) + 3;
  RunResult r = install_on_small_c(
      "f{Enter}{Enter}{Down}{Down}{Down}{Enter}y" "y" "{insert A 2}k" "k" "e", pages * 4);
  if (r.status == SKIPPED) GTEST_SKIP() << "no tmpfs can be mounted here (needs a private mount namespace)";
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(c_file("quivar/prog.dat"), program_data);
  EXPECT_FALSE(c_has("quivar/config.ini"));
  EXPECT_EQ(c_file("CONFIG.SYS"), "FILES=20\r\n");
  EXPECT_FALSE(c_has("CONFIG.MAP"));
  EXPECT_NE(r.err.find(" could not be written:\n Insufficient disk space.\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("PROGRAM disk installation completed"), std::string::npos) << r.err;
}

}  // namespace
