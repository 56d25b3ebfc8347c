/*
 * Checks the two changes the installer makes to a PC's start-up files: FILES raised to 30 in
 * CONFIG.SYS, and its batch directory put on the PATH in AUTOEXEC.BAT. The table tests hand texts
 * straight to the functions that rewrite or search them. The StartupFiles tests run ck_config_sys
 * and upt_autoexec_bat on real files: keys are queued with use_keys before the call, and the
 * screens, the files and the root directory are compared after it. Both functions take no
 * arguments, so the drive reaches them through the global target, and config_sys_updated reports
 * back. The last test repeats both updates in forked children, each ended one DOS service later
 * than the one before.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "install/install_fixture.h"
#include "pc/break_key.h"
#include "pc/dos.h"

namespace {

using namespace install_test;

TEST(ConfigSysRule, OnlyFilesStatementsBelow30BecomeFiles30) {
  // "FILES=20" is 8 characters, so 70 blanks make 78, and the line end makes 79, the most one
  // chunk holds. With one blank more, the line and its end come to 80 and no longer fit, which is
  // why pad79 is rewritten only in the case that has no line end.
  const std::string pad78 = "FILES=20" + std::string(70, ' ');  // 78 characters and the line end: one chunk
  const std::string pad79 = pad78 + " ";
  struct Case {
    std::string in, out;
    bool changed;
  } cases[] = {
      {"DEVICE=HIMEM.SYS\nFILES=20\nBUFFERS=20\n", "DEVICE=HIMEM.SYS\nFILES=30\nBUFFERS=20\n", true},
      {"FILES = 15\n", "FILES=30\n", true},
      {"  files\t=\t5\n", "FILES=30\n", true},
      {"BUFFERS=9\nFILES=20", "BUFFERS=9\nFILES=30\n", true},  // the last line without a line end
      {"FILES=abc\n", "FILES=30\n", true},                     // no number reads as 0
      {"FILES=30\n", "FILES=30\n", false},
      {"FILES=40\n", "FILES=40\n", false},
      {"FILES=99999999999\n", "FILES=99999999999\n", false},
      {"BUFFERS=20\nSHELL=C:\\COMMAND.COM\n", "BUFFERS=20\nSHELL=C:\\COMMAND.COM\n", false},
      {"REM FILES=20\n", "REM FILES=20\n", false},
      {"DEVICE=C:\\FILES\\X.SYS /FILES=5\n", "DEVICE=C:\\FILES\\X.SYS /FILES=5\n", false},
      {"FILESX=5\n", "FILESX=5\n", false},
      {pad78 + "\n", "FILES=30\n", true},
      {pad79 + "\n", pad79 + "\n", false},  // a line longer than a chunk is left whole
      {pad79, "FILES=30\n", true},          // 79 characters without a line end fit one chunk
      {"REM " + std::string(80, 'x') + "FILES=20\n", "REM " + std::string(80, 'x') + "FILES=20\n", false},
      {"", "", false},
  };
  for (const Case& t : cases) {
    // Starts as the opposite of the expected answer, so a call that leaves the flag unset fails
    // the check in either direction.
    bool changed = !t.changed;
    EXPECT_EQ(config_sys_text(t.in, &changed), t.out) << t.in;
    EXPECT_EQ(changed, t.changed) << t.in;
  }
}

// The new statement refers to %PATH%, so it has to come after the line that sets the path; placed
// before it, the later PATH line would replace it. With two path lines the statement appears
// twice, once behind each. Without any, it goes at the end.
TEST(AutoexecRule, ThePathStatementFollowsEveryPathLineOrEndsTheFile) {
  const std::string statement = "PATH=C:\\QUIVAR\\BAT;%PATH%\n";
  // 308 characters before the line end, far more than a chunk of the CONFIG.SYS rule: the
  // statement must still follow the whole line and not land in the middle of it.
  const std::string long_path = "PATH C:\\" + std::string(300, 'D') + "\n";
  struct Case {
    std::string in, out;
  } cases[] = {
      {"@ECHO OFF\nPATH C:\\DOS\nPROMPT $P$G\n", "@ECHO OFF\nPATH C:\\DOS\n" + statement + "PROMPT $P$G\n"},
      {"PATH C:\\DOS\nSET PATH=%PATH%;C:\\UTIL\n", "PATH C:\\DOS\n" + statement + "SET PATH=%PATH%;C:\\UTIL\n" + statement},
      {"path c:\\dos", "path c:\\dos\n" + statement},  // a line end before it, never glued on
      {"@ECHO OFF\nPROMPT $P$G", "@ECHO OFF\nPROMPT $P$G\n" + statement},
      {"@ECHO OFF\n", "@ECHO OFF\n" + statement},
      {"", statement},
      {long_path + "ECHO\n", long_path + statement + "ECHO\n"},
  };
  for (const Case& t : cases) EXPECT_EQ(autoexec_text(t.in, 'C'), t.out) << t.in;
  // The drive letter goes into the statement only; the user's own path line keeps its C:.
  EXPECT_EQ(autoexec_text("PATH C:\\DOS\n", 'D'), "PATH C:\\DOS\nPATH=D:\\QUIVAR\\BAT;%PATH%\n");
}

// An entry counts only when the directory stands on a path line itself, with or without SET. A
// directory named in a REM line is no entry, even when a path line comes just before it.
TEST(AutoexecRule, TheEntryIsFoundInAnyCase) {
  struct Case {
    const char* text;
    bool found;
  } cases[] = {
      {"PATH=C:\\QUIVAR\\BAT;%PATH%\n", true},
      {"@echo off\npath=c:\\quivar\\bat;c:\\dos\n", true},
      {"SET PATH=D:\\QUIVAR\\BAT", true},
      {"PATH C:\\DOS\n", false},
      {"REM C:\\QUIVAR\\BAT\n", false},
      {"PATH C:\\DOS\nREM C:\\QUIVAR\\BAT\n", false},  // on one line only
      {"", false},
  };
  for (const Case& t : cases) EXPECT_EQ(autoexec_has_path(t.text), t.found) << t.text;
}

// The number before each text is its own position, not its place in the list: 12 has no text, so
// 11 is followed by 13.
const Message REBOOT = {"reboot notice", 5, 10, 14, 45, 2,
                        {{0, " Because the Install program has had to   "},
                         {1, " make changes to your CONFIG.SYS file, you"},
                         {2, " must 'reboot' your computer before running"},
                         {3, " QUIVAR.  You should complete the "},
                         {4, " installation of the QUIVAR Program Disk"},
                         {5, " AND the QUIVAR Data Disks prior to   "},
                         {6, " 'rebooting'.  To 'reboot' your computer,  "},
                         {7, " hold down both the CTRL and ALT keys and  "},
                         {8, " press the DELETE key, or simply turn your"},
                         {9, " computer off and then on again.          "},
                         {10, " Your old CONFIG.SYS can be found on your    "},
                         {11, " root directory named CONFIG.MAP.        "},
                         {13, " Press any key to continue.       "}}};
const Message PATH_CHANGED = {"path changed", 5, 10, 9, 45, 2,
                              {{0, " Your AUTOEXEC.BAT has been changed to "},
                               {1, " include the QUIVAR directory in the PATH   "},
                               {2, " command.  This will allow you to execute   "},
                               {3, " QUIVAR from anywhere on your PC.           "},
                               {5, " Your old AUTOEXEC.BAT can be found on your  "},
                               {6, " root directory named AUTOEXEC.MAP.       "},
                               {8, " Press any key to continue.            "}}};

// Gives each test a drive C: with both start-up files in their old state. The new texts differ
// from the old by one line each, so comparing whole files also proves that the other lines and
// their CR LF ends are kept.
class StartupFiles : public InstallPc {
 protected:
  const std::string config_sys = "DEVICE=C:\\DOS\\HIMEM.SYS\r\nFILES=20\r\nBUFFERS=20\r\n";
  const std::string autoexec = "@ECHO OFF\r\nPATH C:\\DOS\r\n";
  const std::string new_config_sys = "DEVICE=C:\\DOS\\HIMEM.SYS\r\nFILES=30\r\nBUFFERS=20\r\n";
  const std::string new_autoexec = "@ECHO OFF\r\nPATH C:\\DOS\r\nPATH=C:\\QUIVAR\\BAT;%PATH%\r\n";
  const std::string batch = "CD C:\\QUIVAR\r\nQUIVAR\r\n";

  void SetUp() override {
    in_process("");
    std::strcpy(target, "C");
    write_file(c + "/CONFIG.SYS", config_sys);
    write_file(c + "/AUTOEXEC.BAT", autoexec);
    std::filesystem::create_directories(c + "/QUIVAR");
  }
  // A missing file gives "(none)", which equals none of the expected texts, so a lost file shows
  // up as an ordinary mismatch.
  std::string on_c(const char* name) const { return c_has(name) ? c_file(name) : "(none)"; }
  // The names in C:\, hidden ones too.
  static std::string root() {
    std::string names;
    find_rec f{};
    // 0x37 is 0x20 + 0x10 + 0x07: archive, directories, and read-only, hidden and system files
    // together. Only the volume label, 0x08, is not asked for. A leftover temporary file would
    // therefore appear in the list even if it were hidden.
    for (int rc = findfrst("C:\\*.*", 0x37, &f); rc == 0; rc = findnxt(&f)) names += std::string(" ") + f.name;
    return names;
  }
};

// The return value is 0 both when the file was changed and when it needed no change; only
// config_sys_updated tells the two apart. A missing CONFIG.SYS gives 1.
TEST_F(StartupFiles, ConfigSysIsRaisedWithItsBackupAndTheNotice) {
  use_keys(" ");
  EXPECT_EQ(ck_config_sys(), 0);
  EXPECT_EQ(times_shown(REBOOT), 1);
  EXPECT_EQ(config_sys_updated, 1);
  EXPECT_EQ(on_c("CONFIG.SYS"), new_config_sys);
  EXPECT_EQ(on_c("CONFIG.MAP"), config_sys);
  EXPECT_EQ(root(), " AUTOEXEC.BAT CONFIG.MAP CONFIG.SYS QUIVAR");

  use_keys(" ");
  // Still 1 from the first call, so it is cleared to show that the second call does not set it.
  config_sys_updated = 0;
  EXPECT_EQ(ck_config_sys(), 0);  // now FILES=30: nothing changes, nothing is shown
  EXPECT_TRUE(key_screens().empty());
  EXPECT_EQ(config_sys_updated, 0);
  // The backup still holds the user's original text; a second backup would have replaced it with
  // the FILES=30 version.
  EXPECT_EQ(on_c("CONFIG.MAP"), config_sys);

  std::filesystem::remove(c + "/CONFIG.SYS");
  EXPECT_EQ(ck_config_sys(), 1);
}

TEST_F(StartupFiles, AFailedReplacementChangesNothingAndClaimsNothing) {
  // Read-only makes the replacement fail after the backup has been made, which is why both .MAP
  // files are in the root listing at the end.
  ASSERT_EQ(pc::dos_set_attributes("C:\\CONFIG.SYS", pc::ATTR_READ_ONLY), 0);
  use_keys(" ");
  EXPECT_EQ(ck_config_sys(), 0);
  EXPECT_TRUE(key_screens().empty());
  EXPECT_EQ(config_sys_updated, 0);
  EXPECT_EQ(on_c("CONFIG.SYS"), config_sys);

  ASSERT_EQ(pc::dos_set_attributes("C:\\AUTOEXEC.BAT", pc::ATTR_READ_ONLY), 0);
  use_keys("y ");
  EXPECT_EQ(upt_autoexec_bat(), 1);
  EXPECT_EQ(key_screens().size(), 1u);  // the question only
  EXPECT_EQ(times_shown(PATH_CHANGED), 0);
  EXPECT_EQ(on_c("AUTOEXEC.BAT"), autoexec);
  // No batch file stays behind either when the path entry could not be written.
  EXPECT_FALSE(filexist("C:\\QUIVAR\\BAT\\QUIVAR.BAT"));
  EXPECT_EQ(root(), " AUTOEXEC.BAT AUTOEXEC.MAP CONFIG.MAP CONFIG.SYS QUIVAR");  // no new or temporary file
}

TEST_F(StartupFiles, AutoexecGetsThePathTheBackupAndTheBatchFile) {
  use_keys("n");
  EXPECT_EQ(upt_autoexec_bat(), 1);  // declined: nothing written
  ASSERT_EQ(key_screens().size(), 1u);
  // The YES/NO/CANCEL box at (10, 10): its lines from row 11, column 11.
  const char* question[] = {"Would you like to change your", "AUTOEXEC.BAT file so that ", "QUIVAR can be executed from",
                            "anywhere on your PC?"};
  // Row 11 holds the first line and row 14 the fourth. Only as many columns as the text has are
  // compared, so the rest of the row does not matter.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(testsupport::text_in(key_screens()[0], 11 + i, 11, static_cast<int>(std::strlen(question[i]))), question[i]);
  EXPECT_EQ(on_c("AUTOEXEC.BAT"), autoexec);
  EXPECT_EQ(root(), " AUTOEXEC.BAT CONFIG.SYS QUIVAR");

  // The "y" agrees to the change and the blank dismisses the notice that follows.
  use_keys("y ");
  EXPECT_EQ(upt_autoexec_bat(), 0);
  EXPECT_EQ(times_shown(PATH_CHANGED), 1);
  EXPECT_EQ(on_c("AUTOEXEC.BAT"), new_autoexec);
  EXPECT_EQ(on_c("AUTOEXEC.MAP"), autoexec);
  EXPECT_EQ(read_file(c + "/QUIVAR/bat/quivar.bat"), "CD C:\\QUIVAR\r\nQUIVAR\r\n");
  EXPECT_EQ(root(), " AUTOEXEC.BAT AUTOEXEC.MAP CONFIG.SYS QUIVAR");

  use_keys("y ");
  // The result is 0 only for the call that changed AUTOEXEC.BAT; declined, already present and
  // missing file all give 1.
  EXPECT_EQ(upt_autoexec_bat(), 1);  // the entry is there: nothing is asked
  EXPECT_TRUE(key_screens().empty());
  std::filesystem::remove(c + "/AUTOEXEC.BAT");
  EXPECT_EQ(upt_autoexec_bat(), 1);
}

// The batch file comes before the path entry that calls it: one that cannot be written leaves
// AUTOEXEC.BAT as it was and claims nothing, and an entry found without its batch file gets it.
TEST_F(StartupFiles, TheBatchFileIsWrittenBeforeThePathNamesIt) {
  // A plain file with the directory's name keeps the directory, and so the batch file, from being
  // created.
  write_file(c + "/QUIVAR/BAT", "a file where the directory goes");
  use_keys("y ");
  EXPECT_EQ(upt_autoexec_bat(), 1);
  EXPECT_EQ(times_shown(PATH_CHANGED), 0);
  EXPECT_EQ(on_c("AUTOEXEC.BAT"), autoexec);
  EXPECT_FALSE(c_has("AUTOEXEC.MAP"));
  EXPECT_EQ(root(), " AUTOEXEC.BAT CONFIG.SYS QUIVAR");

  std::filesystem::remove(c + "/QUIVAR/BAT");
  write_file(c + "/AUTOEXEC.BAT", new_autoexec);
  use_keys("y ");
  // Still 1 although the batch file was written, because AUTOEXEC.BAT itself did not change.
  EXPECT_EQ(upt_autoexec_bat(), 1);
  EXPECT_TRUE(key_screens().empty());  // nothing asked, nothing shown
  EXPECT_EQ(on_c("QUIVAR/BAT/QUIVAR.BAT"), "CD C:\\QUIVAR\r\nQUIVAR\r\n");
  EXPECT_EQ(on_c("AUTOEXEC.BAT"), new_autoexec);
}

// The update killed just before each of its DOS services in turn: CONFIG.SYS and AUTOEXEC.BAT are
// there and whole at every point, with the old text or the new; a path entry has its batch file,
// or gets it from the next run.
TEST_F(StartupFiles, AnUpdateKilledAtAnyPointLeavesBothFilesWhole) {
  int killed_at = 0;
  // Run n ends just before service n: with n = 3 two services complete and the third never starts.
  // The first n that is larger than the number of services lets the child finish, which ends the
  // loop. If none did, killed_at would stay 0 and the last check would fail.
  for (int n = 1; n < 1000; ++n) {
    SCOPED_TRACE(n);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Static, so that the handler can use it without capturing anything.
      static int left;
      left = n;
      pc::set_break_handler([] {
        // _exit skips destructors and exit handlers, as a real kill would; 99 tells this end from
        // a finished update, which exits with 0.
        if (--left == 0) _exit(99);
        pc::raise_break();  // counts the next service too
      });
      // One key for each stop: the blank for the reboot notice, "y" for the question, the blank
      // for the path notice.
      use_keys(" y ");
      // Raises the first break by hand; after that the handler raises the next one each time it is
      // called.
      pc::raise_break();
      ck_config_sys();
      upt_autoexec_bat();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    std::string sys = on_c("CONFIG.SYS"), bat = on_c("AUTOEXEC.BAT");
    EXPECT_TRUE(sys == config_sys || sys == new_config_sys) << sys;
    EXPECT_TRUE(bat == autoexec || bat == new_autoexec) << bat;
    // The reverse is allowed: a batch file without its path entry is harmless, and the next run
    // adds the entry.
    if (bat == new_autoexec) {
      EXPECT_EQ(on_c("QUIVAR/BAT/QUIVAR.BAT"), batch);
    }
    if (WEXITSTATUS(status) == 0) {
      EXPECT_EQ(sys, new_config_sys);
      EXPECT_EQ(bat, new_autoexec);
      killed_at = n;
      break;
    }
    ASSERT_EQ(WEXITSTATUS(status), 99);
    // Plays the user's next run, in the parent, where no break handler was set. If the killed
    // child had already written the entry, no question comes and the keys stay unused.
    use_keys("y ");
    upt_autoexec_bat();
    EXPECT_EQ(on_c("AUTOEXEC.BAT"), new_autoexec);
    EXPECT_EQ(on_c("QUIVAR/BAT/QUIVAR.BAT"), batch);
    std::filesystem::remove_all(c);  // the next run starts from the old files alone
    std::filesystem::create_directories(c + "/QUIVAR");
    write_file(c + "/CONFIG.SYS", config_sys);
    write_file(c + "/AUTOEXEC.BAT", autoexec);
  }
  EXPECT_GT(killed_at, 20);  // the update went through that many services
}

}  // namespace
