// The command processor: drive change, erase and format.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "dos_fixture.h"

namespace {

// Each test runs one command line through the pc_probe program in a separate process, then checks
// the text it printed and the files left on the host. SetUp fills a directory for drive C and two
// for the disks of floppy drive A, so erase and format have real files to remove or spare.
// Expected texts end with the current directory twice, as DOS names it and as the host path behind
// it.
class ProcessCommands : public DosFixture {
 protected:
  void SetUp() override {
    DosFixture::SetUp();
    testsupport::write_file(c + "/CONFIG.NEW", "n");
    testsupport::write_file(tmp.sub("c/Dir") + "/keep.txt", "k");
    testsupport::write_file(a1 + "/old.dat", "o");
    testsupport::write_file(tmp.sub("a1/Sub") + "/deep.dat", "d");
    testsupport::write_file(a2 + "/other.dat", "x");
    testsupport::write_file(tmp.sub("outside") + "/target", "t");
    // This link leads out of the disk, so emptying the disk must remove the link while the file
    // behind it stays.
    ASSERT_EQ(symlink((tmp.path() + "/outside").c_str(), (a1 + "/link").c_str()), 0);
  }
  // Runs one command line in another process; its output and the command's status.
  std::string run(const std::string& line, const std::string& keys = "") {
    testsupport::RunOptions o;
    o.env["QVR_DRIVES"] = "C=" + c + ";A=720K:" + a1 + "," + a2;
    o.env["QVR_KEYS"] = keys;
    o.cwd = c;
    // "cwd" follows in the same process because a drive change would be lost once the probe ends.
    auto r = testsupport::run_program(testsupport::built_program("pc_probe"), {"command", line, "cwd"}, o);
    // This is the probe's own exit status, 0 even when the command fails; the command's status is
    // the number in the "command" line of the output.
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }
};

TEST_F(ProcessCommands, DriveChange) {
  EXPECT_EQ(run("a:"), "command 0\ncwd A:\\ " + a1 + "\n");
  EXPECT_EQ(run("  C:  "), "command 0\ncwd C:\\ " + c + "\n");
  EXPECT_EQ(run("q:"), "Invalid drive specification\ncommand 1\ncwd C:\\ " + c + "\n");
  EXPECT_EQ(run("dir"), "Bad command or file name\ncommand 1\ncwd C:\\ " + c + "\n");
  // The redirection is refused before the drive change takes effect, so C: stays current.
  EXPECT_EQ(run("a: > out.txt"), "Only output to nul can be redirected\ncommand 1\ncwd C:\\ " + c + "\n");
}

TEST_F(ProcessCommands, EraseOneFile) {
  const std::string at_root = "cwd C:\\ " + c + "\n";
  EXPECT_EQ(run("erase c:\\config.new > nul"), "command 0\n" + at_root);
  EXPECT_FALSE(testsupport::file_exists(c + "/CONFIG.NEW"));
  EXPECT_EQ(run("del c:\\config.new"), "File not found\ncommand 1\n" + at_root);
  // The file is gone by now; nul swallows the message, but the status still tells of the failure.
  EXPECT_EQ(run("DEL C:\\CONFIG.NEW >NUL"), "command 1\n" + at_root);
  EXPECT_EQ(run("erase dir"), "Access denied\ncommand 1\n" + at_root);
  EXPECT_EQ(run("erase"), "Required parameter missing\ncommand 1\n" + at_root);
  EXPECT_EQ(run("erase a b"), "Too many parameters\ncommand 1\n" + at_root);
  EXPECT_EQ(run("del dir\\keep.txt"), "command 0\n" + at_root);
  EXPECT_FALSE(testsupport::file_exists(c + "/Dir/keep.txt"));
}

TEST_F(ProcessCommands, FormatEmptiesTheInsertedDisk) {
  testsupport::RunOptions o;
  o.env["QVR_DRIVES"] = "C=" + c + ";A=720K:" + a1 + "," + a2;
  // The x comes first to show that the prompt waits on until Enter.
  o.env["QVR_KEYS"] = "x{Enter}";
  // run() takes a single command, while this case must first enter A:\SUB and make A: current in
  // the same process.
  auto r = testsupport::run_program(testsupport::built_program("pc_probe"),
                                    {"cd", "A:\\SUB", "drive", "A", "command", "format a:", "cwd"}, o);
  EXPECT_EQ(r.out, "cd 0\nInsert new diskette for drive A:\nand press ENTER when ready...\nFormat complete\ncommand 0\n"
                   "cwd A:\\ " + a1 + "\n");  // the directory it was in is gone: the root is current
  EXPECT_TRUE(std::filesystem::is_empty(a1));
  EXPECT_EQ(testsupport::read_file(a2 + "/other.dat"), "x");  // the other disk is untouched
  EXPECT_EQ(testsupport::read_file(tmp.path() + "/outside/target"), "t");  // links are not followed
}

TEST_F(ProcessCommands, FormatRefusals) {
  const std::string at_root = "cwd C:\\ " + c + "\n";
  EXPECT_EQ(run("format c:"), "Drive C: is a fixed disk and is not formatted\ncommand 1\n" + at_root);
  EXPECT_EQ(run("format q:"), "Invalid drive specification\ncommand 1\n" + at_root);
  EXPECT_EQ(run("format a: > nul", "{Esc}"), "command 1\n" + at_root);
  // The disk leaves the drive after the prompt appears and before Enter, so the drive is found
  // empty only when formatting starts.
  EXPECT_EQ(run("format a:", "{eject A}{Enter}"),
            "Insert new diskette for drive A:\nand press ENTER when ready...\nDrive not ready\nFormat terminated\n"
            "command 1\n" + at_root);
  EXPECT_TRUE(testsupport::file_exists(a1 + "/old.dat"));
  EXPECT_TRUE(testsupport::file_exists(c + "/CONFIG.NEW"));
}

}  // namespace
