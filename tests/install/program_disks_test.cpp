// The program disk installation in this process: its question, its notices and its completion
// windows, with their texts, places and colours, and what it returns.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "install/install_fixture.h"

namespace {

using namespace install_test;

// This window and WRONG_ARCHIVE have the same frame and colours and differ in one cell, the full
// stop after "Disk 1". The trailing blanks are therefore needed: without them shows() would stop
// before that cell and count both.
const Message WRONG_DISK = {"program disk 1 missing", 6, 10, 3, 39, 2,
                            {{0, " Disk not correct.                    "}, {1, " Please insert Program Disk 1         "}}};
const Message WRONG_ARCHIVE = {"archive missing", 6, 10, 3, 39, 2,
                               {{0, " Disk not correct.                    "}, {1, " Please insert Program Disk 1.        "}}};
// After the first notice the archive is looked for from the second, larger wait window.
const Message WRONG_ARCHIVE_LATER = {"archive missing after disk 1 came", 5, 10, 4, 45, 2,
                                     {{0, " Disk not correct.                    "},
                                      {1, " Please insert Program Disk 1.        "}}};
// Rows 0 and 2 have no entry and are not compared.
const Message FAILED = {"installation failed", 5, 10, 4, 45, 4,
                        {{1, " Installation failed! "}, {3, " Press any key to continue.          "}}};
const Message COMPLETED = {"completed, no map database", 5, 10, 6, 45, 2,
                           {{0, " PROGRAM disk installation completed."},
                            {2, " Please be sure to 'ADD A MAP DATABASE'"},
                            {3, " before running QUIVAR.         "},
                            {5, " Press any key to continue.          "}}};
const Message NOT_READY_Q = {"target not ready", 5, 10, 2, 24, 4,
                             {{0, "Drive Q is not ready!"}, {1, "Hit any key to continue"}}};

// Makes a fresh program set for each test and calls install_disk() directly, with the drives set
// by chosen() instead of typed in.
class ProgramDisks : public InstallPc {
 protected:
  void SetUp() override { make_program_set(); }
  // The state that the drive prompts leave.
  static void chosen(const char* s, const char* t) {
    std::snprintf(source, sizeof source, "%s", s);
    std::snprintf(target, sizeof target, "%s", t);
  }
  // Reads 29 cells of a text row in the question window, whose first row is 11. It looks at the
  // first key wait, so it fits only runs where no notice precedes the question; at() throws if
  // there was no wait.
  static std::string question_line(int i) { return testsupport::text_in(key_screens().at(0), 11 + i, 11, 29); }
};

// Answering n returns 1 before anything is created on the target.
TEST_F(ProgramDisks, TheQuestionNamesTheDrivesAndTheTargetsFreeBytes) {
  in_process("n");
  chosen("A", "C");
  EXPECT_EQ(install_disk(), 1);
  // The free bytes of the host's disk, which other programs change meanwhile.
  std::string free_line = question_line(0);
  // atol() stops at the first character that is no digit, so the line itself can be passed. Only a
  // positive number is asked for.
  EXPECT_GT(std::atol(free_line.c_str()), 0) << free_line;
  EXPECT_NE(free_line.find(" bytes free on C "), std::string::npos) << free_line;
  EXPECT_EQ(question_line(1), "Source => A  Target => C     ");
  EXPECT_EQ(question_line(3), "Are you ready to continue?   ");
  EXPECT_FALSE(c_has("quivar"));
}

// k closes the notice and n answers the question, which makes the question the second recorded
// screen.
TEST_F(ProgramDisks, ATargetThatIsNoDriveIsAskedAboutWithZeroBytes) {
  in_process("kn");
  chosen("A", "Q");
  EXPECT_EQ(install_disk(), 1);
  EXPECT_EQ(times_shown(NOT_READY_Q), 1);
  ASSERT_EQ(key_screens().size(), 2u);
  EXPECT_EQ(testsupport::text_in(key_screens()[1], 11, 11, 17), "0 bytes free on Q");
}

// In the first case y accepts the question, disk 1 is inserted before the k that closes the
// notice, disk 2 before the k at the archiver's prompt, and the last k closes the completion
// window. Esc at the archiver's prompt shows FAILED, yet install_disk() returns 0, so the result
// alone does not tell whether the program was installed.
TEST_F(ProgramDisks, NoticesAndResults) {
  struct Case {
    const char* name;
    int inserted;
    bool archive;  // quivar.tav on disk 1
    const char* keys;
    int result;
    std::vector<Message> shown;
  } cases[] = {
      {"disk 1 after the notice", BLANK_DISK, true, "y{insert A 1}k{insert A 2}kk", 0, {WRONG_DISK, COMPLETED}},
      {"still no disk 1", BLANK_DISK, true, "yk", 1, {WRONG_DISK}},
      {"Esc at the notice", BLANK_DISK, true, "y{Esc}", 1, {WRONG_DISK}},
      {"no archive", PROGRAM_DISK_1, false, "yk", 1, {WRONG_ARCHIVE}},
      {"disk 1 without the archive after the notice", BLANK_DISK, false, "y{insert A 1}kk", 1,
       {WRONG_DISK, WRONG_ARCHIVE_LATER}},
      {"Esc at the archiver's prompt", PROGRAM_DISK_1, true, "y{Esc}k", 0, {FAILED}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Removes what the previous case installed; otherwise its config.ini would still be found
    // below.
    std::filesystem::remove_all(c + "/quivar");
    // Hides the archive under another name for this case; it is renamed back below because later
    // cases need it.
    if (!k.archive) std::filesystem::rename(p1 + "/quivar.tav", p1 + "/quivar.tv0");
    in_process(k.keys, k.inserted);
    chosen("A", "C");
    EXPECT_EQ(install_disk(), k.result);
    // Every window is counted, not just the expected ones, so a notice that should not appear
    // fails the case too.
    for (const Message& m : {WRONG_DISK, WRONG_ARCHIVE, WRONG_ARCHIVE_LATER, FAILED, COMPLETED}) {
      int expected = 0;
      for (const Message& e : k.shown) expected += std::string(e.name) == m.name;
      EXPECT_EQ(times_shown(m), expected) << m.name;
    }
    // Because result 0 also covers a failed installation, the last window decides. The names are
    // compared as pointers, which works because the case holds a copy of COMPLETED with the same
    // pointer; shown must not be empty.
    EXPECT_EQ(c_has("quivar/config.ini"), k.result == 0 && k.shown.back().name == COMPLETED.name);
    if (!k.archive) std::filesystem::rename(p1 + "/quivar.tv0", p1 + "/quivar.tav");
    EXPECT_EQ(wnd, nullptr);
  }
}

// A configuration file that cannot be written (a directory in its place) is reported in the error
// colours, with no completion window and no change of the start-up files, and the operation fails.
TEST_F(ProgramDisks, AConfigurationThatCannotBeWrittenIsReported) {
  // With a directory of that name in place the program files can still be unpacked, and only the
  // write of config.ini fails.
  std::filesystem::create_directories(c + "/quivar/config.ini");
  write_file(c + "/CONFIG.SYS", "FILES=20\r\n");
  in_process("y{insert A 2}kk");
  chosen("A", "C");
  EXPECT_EQ(install_disk(), 1);
  EXPECT_EQ(times_shown(config_not_written("Access denied")), 1);
  EXPECT_EQ(times_shown(COMPLETED), 0);
  EXPECT_EQ(c_file("quivar/prog.dat"), program_data);
  // Still the text written above: the start-up file is left alone once the configuration has
  // failed.
  EXPECT_EQ(c_file("CONFIG.SYS"), "FILES=20\r\n");
  EXPECT_EQ(wnd, nullptr);
}

// Runs the archiver without install_disk(), so its effect on the screen can be compared directly.
// The one k answers its prompt, with disk 2 inserted just before.
TEST_F(ProgramDisks, TheArchiverRunsOnTheTargetDriveAndLeavesTheScreenAsItWas) {
  in_process("{insert A 2}k");
  // A filled screen makes the comparison meaningful: on a blank one, cells cleared instead of
  // restored would go unnoticed.
  testsupport::fill_pattern();
  const testsupport::Screen before = testsupport::screen();
  // Makes C the current drive. The archiver's arguments name no target, yet its file is expected
  // on C.
  EXPECT_EQ(sys_command("C:"), 0);
  const char* const argv[] = {"A:\\qvrload.exe", "x", "A:\\quivar", "-s", nullptr};
  EXPECT_EQ(sys_spawn(argv[0], argv), 0);  // its prompt for disk 2 drawn over the screen
  EXPECT_EQ(testsupport::screen(), before);
  EXPECT_EQ(c_file("quivar/prog.dat"), program_data);
  const char* const missing[] = {"A:\\none.exe", nullptr};
  // A program that does not exist gives -1, distinct from the 0 of a successful run.
  EXPECT_EQ(sys_spawn(missing[0], missing), -1);
}

}  // namespace
