// scripts/make-disks puts the real programs onto program disk 1, and refuses, with the sizes,
// programs that leave no room there for the set's first volume and a free cluster.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "dist/distribution_fixture.h"

namespace {

using namespace dist_test;
using testsupport::RunResult;
using testsupport::TempDir;

TEST_F(Distribution, ProgramDisk1HoldsTheStrippedPrograms) {
  if (QVR_DISK_LAUNCHERS) GTEST_SKIP() << "this build's disks hold launchers";
  for (const char* name : {"qvrload", "install"}) {
    SCOPED_TRACE(name);
    std::string on_disk = read_file(dist + "/program/disk1/" + name + ".exe");
    EXPECT_EQ(on_disk.substr(0, 4), "\x7f" "ELF");
    // As stripped from the build, byte for byte.
    TempDir t;
    RunResult s = testsupport::run_program(
        "/usr/bin/objcopy", {"--strip-all", testsupport::built_program(name), t.path() + "/stripped"});
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(on_disk, read_file(t.path() + "/stripped"));
  }
}

TEST(MakeDisks, RefusesProgramsThatLeaveNoRoomOnDisk1) {
  TempDir build;
  std::filesystem::create_directories(build.path() + "/bin");
  // Real programs, with 300,000 bytes that stripping keeps added to each of the two on disk 1.
  testsupport::write_file(build.path() + "/pad", std::string(300000, 'p'));
  for (const char* name : {"qvrload", "install", "quivar"}) {
    std::string to = build.path() + "/bin/" + name;
    std::vector<std::string> args = {testsupport::built_program(name), to};
    if (std::string(name) != "quivar")
      args.insert(args.begin(), {"--add-section", ".pad=" + build.path() + "/pad", "--set-section-flags",
                                 ".pad=alloc,load,contents,readonly"});
    RunResult r = testsupport::run_program("/usr/bin/objcopy", args);
    ASSERT_EQ(r.status, 0) << r.err;
  }
  testsupport::RunOptions o;
  o.timeout_seconds = 300;
  o.env = {{"QVR_DISK_LAUNCHERS", "0"}};
  RunResult r = testsupport::run_program(
      "/bin/bash", {std::string(QVR_SOURCE_DIR) + "/scripts/make-disks", build.path(), build.path() + "/dist"}, o);
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.err.find("make-disks: program disk 1 (a 720K disk, 730112 bytes) cannot hold the programs and the "
                       "set's first volume:\n  qvrload.exe: "),
            std::string::npos) << r.err;
  EXPECT_NE(r.err.find(" bytes, stripped\n  install.exe: "), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(build.path() + "/dist/program")) << "nothing is left half made";
}

}  // namespace
