// Processes: exit statuses, programs that cannot start, what a child inherits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "dos_fixture.h"
#include "pc/console.h"
#include "pc/process.h"

namespace {

class ProcessSpawn : public DosFixture {
 protected:
  void SetUp() override {
    DosFixture::SetUp();
    // A copied program file lacks the host's execute permission, as after a DOS copy.
    testsupport::write_file(c + "/PROBE.EXE", testsupport::read_file(testsupport::built_program("pc_probe")));
    testsupport::write_file(c + "/DATA.EXE", "MZ a DOS program the host cannot run");
    testsupport::write_file(c + "/SCRIPT.BIN", "#!/bin/sh\nexit 0\n");
    chmod((c + "/PROBE.EXE").c_str(), 0644);
    chmod((c + "/SCRIPT.BIN").c_str(), 0644);
  }

  // Spawns the program and returns what it wrote to standard output.
  std::string spawn(const char* program, std::vector<const char*> args, int& rc, int& status) {
    std::string out_file = tmp.path() + "/child.out";
    pc::flush_all();
    fflush(stdout);
    int saved = dup(1);
    int fd = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    close(fd);
    args.insert(args.begin(), program);
    args.push_back(nullptr);
    status = -1;
    rc = pc::spawn_wait(program, args.data(), status);
    dup2(saved, 1);
    close(saved);
    return testsupport::read_file(out_file);
  }
};

TEST_F(ProcessSpawn, ExitStatusesAndProgramsThatCannotStart) {
  struct Case {
    const char* program;
    std::vector<const char*> args;
    int rc, status;
  } cases[] = {
      {"C:\\PROBE.EXE", {"exit", "0"}, 0, 0},
      {"c:\\probe.exe", {"exit", "7"}, 0, 7},
      {"C:\\PROBE", {"exit", "3"}, 0, 3},  // ".exe" is tried after the name as given
      {"PROBE.EXE", {}, 0, 0},
      {"C:\\MISSING.EXE", {}, pc::DOS_FILE_NOT_FOUND, -1},
      {"C:\\NODIR\\PROBE.EXE", {}, pc::DOS_PATH_NOT_FOUND, -1},
      {"Q:\\PROBE.EXE", {}, pc::DOS_INVALID_DRIVE, -1},
      {"C:\\DATA.EXE", {}, pc::DOS_INVALID_FORMAT, -1},
      {"C:\\SCRIPT.BIN", {}, pc::DOS_ACCESS_DENIED, -1},  // not a DOS program name, not executable
      {"C:\\", {}, pc::DOS_ACCESS_DENIED, -1},  // a directory
  };
  for (const Case& t : cases) {
    int rc = -1, status = -1;
    spawn(t.program, t.args, rc, status);
    EXPECT_EQ(rc, t.rc) << t.program;
    EXPECT_EQ(status, t.status) << t.program;
  }
  struct stat st {};
  ASSERT_EQ(stat((c + "/PROBE.EXE").c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IXUSR);
  ASSERT_EQ(stat((c + "/DATA.EXE").c_str(), &st), 0);
  EXPECT_FALSE(st.st_mode & S_IXUSR);
}

TEST_F(ProcessSpawn, ChildInheritsDrivesDirectoriesAndMedia) {
  ASSERT_EQ(pc::dos_mkdir("C:\\Sub"), 0);
  ASSERT_EQ(pc::dos_chdir("C:\\SUB"), 0);
  pc::insert_medium(0, 1);
  ASSERT_EQ(pc::dos_mkdir("A:\\Disk2"), 0);
  ASSERT_EQ(pc::dos_chdir("A:\\DISK2"), 0);
  pc::dos_set_current_drive(0);
  int rc = -1, status = -1;
  std::string out = spawn("C:\\PROBE.EXE", {"cwd", "medium", "A", "drive", "C", "cwd", "insert", "A", "0"}, rc, status);
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(out, "cwd A:\\Disk2 " + a2 + "/Disk2\nmedium 1\ncwd C:\\Sub " + c + "/Sub\n");
  EXPECT_EQ(pc::medium_inserted(0), 0);  // the child's disk change is the parent's too
  EXPECT_EQ(pc::dos_get_current_drive(), 0);  // and its drive change is its own
  pc::insert_medium(0, -1);  // a current drive without a disk stays current in the child
  out = spawn("C:\\PROBE.EXE", {"cwd", "medium", "A"}, rc, status);
  EXPECT_EQ(out, "cwd A:\\ \nmedium -1\n");
}

TEST_F(ProcessSpawn, ChildOfAProgramWithoutAMapGetsTheSameC) {
  ASSERT_EQ(pc::dos_mkdir("C:\\Sub"), 0);
  testsupport::RunOptions o;
  o.cwd = c;
  o.unset = {"QVR_DRIVES"};
  auto r = testsupport::run_program(testsupport::built_program("pc_probe"),
                                    {"cd", "sub", "spawn", "C:\\PROBE.EXE", "cwd", "exit", "4"}, o);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "cd 0\ncwd C:\\Sub " + c + "/Sub\nspawn 0 4\n");
}

TEST_F(ProcessSpawn, AMapThatCannotBeHandedOnStartsNoChild) {
  // Started in a directory whose name holds the map's separator, a program without a map cannot
  // tell its child where C: is; the child would see another drive.
  std::string odd = tmp.sub("c;D=" + tmp.path());
  testsupport::write_file(odd + "/PROBE.EXE", testsupport::read_file(testsupport::built_program("pc_probe")));
  testsupport::RunOptions o;
  o.cwd = odd;
  o.unset = {"QVR_DRIVES"};
  auto r = testsupport::run_program(testsupport::built_program("pc_probe"), {"spawn", "C:\\PROBE.EXE", "cwd"}, o);
  EXPECT_EQ(r.out, "spawn 31 -1\n");
}

TEST_F(ProcessSpawn, ExecReplacesTheProgram) {
  testsupport::RunOptions o;
  o.env["QVR_DRIVES"] = "C=" + c;
  auto probe = testsupport::built_program("pc_probe");
  auto r = testsupport::run_program(probe, {"exec", "C:\\PROBE.EXE", "cwd", "exit", "5"}, o);
  EXPECT_EQ(r.status, 5) << r.err;
  EXPECT_EQ(r.out, "cwd C:\\ " + c + "\n");
  r = testsupport::run_program(probe, {"exec", "C:\\MISSING.EXE"}, o);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "exec 2\n");
}

}  // namespace
