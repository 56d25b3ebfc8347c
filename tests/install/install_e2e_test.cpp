// The built installer end to end, without a terminal, driven by key scripts: the version option,
// the first-time installation with its system files, the map database, and the start of the
// product, with the files and exit statuses they leave.
#include <gtest/gtest.h>

#include <filesystem>

#include "install/install_fixture.h"

namespace {

using namespace install_test;

const std::string VERSION_TEXT = "\n\n\n     INSTALL version 1.00\n\n\n";
const std::string SCRIPT_ENDED = "qvr: the key script has ended while a key is awaited\n";
// What a run without a terminal says of the title screen and the main menu as they open.
const std::string MAIN_MENU =
    "                        Press ESCAPE to exit function\n"
    "  First Time Installation\n  Add a Map Database\n  Run QUIVAR\n  Exit to DOS\n";
const std::string PRODUCT_STARTED = "quivar started in C:\\QUIVAR with 0 arguments\n";

// Keys of the steps of a first-time installation from the main menu.
const std::string DRIVES = "{Enter}{Enter}";                       // a: and c: as offered
const std::string PRINTER_IIP = "{Down}{Down}{Down}{Enter}y";      // the fourth printer, YES
const std::string READY = "y";                                     // "Are you ready to continue?"
const std::string DISK_2 = "{insert A 2}k";                        // the archiver's prompt
const std::string FRESH_CONFIG =
    "   \r\n01 02 03 05 04 00 02 03 08 09 07 01 \r\n10 01 2.000000 \r\nLPT1 04 01 01 02 00 01 \r\n";

class InstallRun : public InstallPc {
 protected:
  void SetUp() override { make_program_set(); }
  void system_files(const std::string& config_sys, const std::string& autoexec_bat) const {
    if (!config_sys.empty()) write_file(c + "/CONFIG.SYS", config_sys);
    if (!autoexec_bat.empty()) write_file(c + "/AUTOEXEC.BAT", autoexec_bat);
  }
};

// Each on directory disks and on disk images.
class Install : public InstallRun, public ::testing::WithParamInterface<testsupport::Disks> {
 protected:
  void SetUp() override {
    if (GetParam() == testsupport::Disks::images) use_images();
    InstallRun::SetUp();
  }
};
INSTANTIATE_TEST_SUITE_P(Both, Install,
                         ::testing::Values(testsupport::Disks::directories, testsupport::Disks::images),
                         testsupport::disks_name);

TEST_P(Install, TheVersionOptionPrintsTheVersionAndStartsNothing) {
  for (const char* arg : {"/V", "/VER", "/v", "/ver"}) {
    SCOPED_TRACE(arg);
    RunResult r = install("", {arg, "more"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, VERSION_TEXT);
  }
  // Any other first argument starts the installer, which then waits for the menu's key.
  for (const char* arg : {"/Ver", "/version", "v"}) {
    SCOPED_TRACE(arg);
    RunResult r = install("", {arg, "/ver"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, MAIN_MENU + SCRIPT_ENDED);
    EXPECT_EQ(r.out, "");
  }
}

// Without a terminal a scripted run tells what it asked: the windows' texts, each menu's items
// and the one taken, the line prompts with the field's answer, the dialog's lines, buttons and
// the button taken; each once.
TEST_P(Install, AHeadlessRunTellsWhatItAsked) {
  RunResult r = install("f" + DRIVES + "{Enter}n{Esc}");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.substr(0, MAIN_MENU.size()), MAIN_MENU);
  EXPECT_EQ(r.err.substr(MAIN_MENU.size()),
            "> First Time Installation\n"
            " Enter source drive or ENTER key:\n> a:\n"
            " Enter target drive or ENTER key:\n> c:\n"
            "Select Your Printer\n"
            "  Generic Dot Matrix\n  Dot Matrix Letter Quality\n  HP LaserJet Series\n  HP LaserJet IIP\n"
            "  HP LaserJet III\n  HP DeskJet,Plus\n  HP PaintJet\n  HP ThinkJet\n"
            "> Generic Dot Matrix\n"
            "Your printer is:\nGeneric Dot Matrix\nAre you ready to continue?\nYES  NO\n> NO\n" +
                MAIN_MENU.substr(MAIN_MENU.find("  First")));
}

TEST_P(Install, EscOrExitInTheMainMenuEndsWithStatusZero) {
  for (const char* keys : {"{Esc}", "e", "{Up}{Enter}"}) {
    SCOPED_TRACE(keys);
    RunResult r = install(keys);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST_P(Install, AFirstTimeInstallationUnpacksTheProgramAndUpdatesTheSystemFiles) {
  system_files("DEVICE=C:\\DOS\\HIMEM.SYS\r\nFILES=20\r\nBUFFERS=20\r\n", "@ECHO OFF\r\nPATH C:\\DOS\r\n");
  // CONFIG.SYS notice, the AUTOEXEC.BAT question and notice, the completion window; then "Run
  // QUIVAR" twice, each time the reboot notice.
  RunResult r = install("f" + DRIVES + PRINTER_IIP + READY + DISK_2 + "k" + "yk" + "k" + "rk" + "rk" + "e");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("quivar started"), std::string::npos);
  EXPECT_EQ(c_file("quivar/prog.dat"), program_data);
  EXPECT_EQ(c_file("quivar/readme.txt"), "read me\r\n");
  EXPECT_EQ(c_file("quivar/config.ini"), FRESH_CONFIG);
  EXPECT_EQ(c_file("CONFIG.SYS"), "DEVICE=C:\\DOS\\HIMEM.SYS\r\nFILES=30\r\nBUFFERS=20\r\n");
  EXPECT_EQ(c_file("CONFIG.MAP"), "DEVICE=C:\\DOS\\HIMEM.SYS\r\nFILES=20\r\nBUFFERS=20\r\n");
  EXPECT_EQ(c_file("AUTOEXEC.BAT"), "@ECHO OFF\r\nPATH C:\\DOS\r\nPATH=C:\\QUIVAR\\BAT;%PATH%\r\n");
  EXPECT_EQ(c_file("AUTOEXEC.MAP"), "@ECHO OFF\r\nPATH C:\\DOS\r\n");
  EXPECT_EQ(c_file("quivar/bat/quivar.bat"), "CD C:\\QUIVAR\r\nQUIVAR\r\n");

  // A second installation finds FILES=30 and the path entry: it asks nothing about either.
  RunResult again = install("f" + DRIVES + PRINTER_IIP + READY + DISK_2 + "k" + "e");
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(c_file("CONFIG.SYS"), "DEVICE=C:\\DOS\\HIMEM.SYS\r\nFILES=30\r\nBUFFERS=20\r\n");
  EXPECT_EQ(c_file("AUTOEXEC.BAT"), "@ECHO OFF\r\nPATH C:\\DOS\r\nPATH=C:\\QUIVAR\\BAT;%PATH%\r\n");
  EXPECT_EQ(c_file("AUTOEXEC.MAP"), "@ECHO OFF\r\nPATH C:\\DOS\r\n");
}

// The system files as the installation finds and leaves them; the keys their windows take.
struct SystemFilesCase {
  const char* name;
  const char* config_sys;
  const char* autoexec_bat;  // "" for none
  const char* keys;          // after the archiver's run, before the completion window
  const char* config_after;  // "" when it stays unchanged
  const char* autoexec_after;
};

class SystemFiles : public InstallRun, public ::testing::WithParamInterface<SystemFilesCase> {};

TEST_P(SystemFiles, AreChangedExactlyWhenTheyMustBe) {
  const SystemFilesCase& k = GetParam();
  system_files(k.config_sys, k.autoexec_bat);
  RunResult r = install("f" + DRIVES + PRINTER_IIP + READY + DISK_2 + k.keys + "k" + "e");
  ASSERT_EQ(r.status, 0) << r.err;
  bool config_changed = *k.config_after != '\0';
  EXPECT_EQ(c_file("CONFIG.SYS"), config_changed ? k.config_after : k.config_sys);
  EXPECT_EQ(c_has("CONFIG.MAP"), config_changed);
  EXPECT_FALSE(c_has("CONFIG.NEW"));
  bool autoexec_changed = *k.autoexec_after != '\0';
  EXPECT_EQ(c_file("AUTOEXEC.BAT"), autoexec_changed ? k.autoexec_after : k.autoexec_bat);
  EXPECT_EQ(c_has("AUTOEXEC.MAP"), autoexec_changed);
  // The batch file is there exactly where AUTOEXEC.BAT calls it, also where the entry was before.
  std::string after = c_file("AUTOEXEC.BAT");
  for (char& ch : after) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_EQ(c_has("quivar/bat/quivar.bat"), after.find(":\\QUIVAR\\BAT") != std::string::npos);
}

const std::string PATH_STATEMENT = "PATH=C:\\QUIVAR\\BAT;%PATH%\r\n";
const char* const PLAIN_AUTOEXEC = "PATH C:\\DOS\r\n";
const std::string PLAIN_AUTOEXEC_AFTER = PLAIN_AUTOEXEC + PATH_STATEMENT;
const std::string TWO_PATHS_AFTER = "PATH C:\\DOS\r\n" + PATH_STATEMENT + "SET X=1\r\nPATH %PATH%;C:\\UTIL\r\n" + PATH_STATEMENT;
const std::string NO_PATH_AFTER = "@ECHO OFF\r\nPROMPT $P$G\r\n" + PATH_STATEMENT;

INSTANTIATE_TEST_SUITE_P(
    Install, SystemFiles,
    ::testing::Values(
        SystemFilesCase{"Files20", "FILES=20\r\n", PLAIN_AUTOEXEC, "kyk", "FILES=30\r\n", PLAIN_AUTOEXEC_AFTER.c_str()},
        SystemFilesCase{"FilesWithBlanks", "BUFFERS=9\r\nFILES = 15\r\n", PLAIN_AUTOEXEC, "kyk",
                        "BUFFERS=9\r\nFILES=30\r\n", PLAIN_AUTOEXEC_AFTER.c_str()},
        SystemFilesCase{"Files30", "FILES=30\r\n", PLAIN_AUTOEXEC, "yk", "", PLAIN_AUTOEXEC_AFTER.c_str()},
        SystemFilesCase{"Files40", "files=40\r\n", PLAIN_AUTOEXEC, "yk", "", PLAIN_AUTOEXEC_AFTER.c_str()},
        SystemFilesCase{"NoFiles", "BUFFERS=20\r\n", PLAIN_AUTOEXEC, "yk", "", PLAIN_AUTOEXEC_AFTER.c_str()},
        SystemFilesCase{"RemarkAndDevice", "REM FILES=10\r\nDEVICE=C:\\FILES\\X.SYS\r\nFILES=35\r\n", PLAIN_AUTOEXEC,
                        "yk", "", PLAIN_AUTOEXEC_AFTER.c_str()},
        SystemFilesCase{"TwoPathLines", "FILES=30\r\n", "PATH C:\\DOS\r\nSET X=1\r\nPATH %PATH%;C:\\UTIL\r\n", "yk", "",
                        TWO_PATHS_AFTER.c_str()},
        SystemFilesCase{"EntryInLowerCase", "FILES=30\r\n", "path=c:\\quivar\\bat;%path%\r\n", "", "", ""},
        SystemFilesCase{"NoPathLine", "FILES=30\r\n", "@ECHO OFF\r\nPROMPT $P$G\r\n", "yk", "", NO_PATH_AFTER.c_str()},
        SystemFilesCase{"NoAutoexec", "FILES=30\r\n", "", "", "", ""},
        SystemFilesCase{"AutoexecChangeDeclined", "FILES=30\r\n", PLAIN_AUTOEXEC, "n", "", ""}),
    [](const ::testing::TestParamInfo<SystemFilesCase>& param) { return std::string(param.param.name); });

TEST_P(Install, AFailedArchiverRunWritesNoConfigurationAndLeavesTheSystemFiles) {
  struct Case {
    const char* name;
    std::string archiver;  // on program disk 1
    std::string child_keys;
  } cases[] = {{"Esc at the archiver's disk prompt", archiver_file(), "{Esc}"},
               {"an archiver that cannot be started", "not a program\r\n", ""}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    put_on(p1, "qvrload.exe", k.archiver);
    system_files("FILES=20\r\n", PLAIN_AUTOEXEC);
    // "Installation failed!" takes a key; then "Run QUIVAR" finds no configuration file.
    RunResult r = install("f" + DRIVES + PRINTER_IIP + READY + k.child_keys + "k" + "rk" + "e");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("quivar started"), std::string::npos);
    EXPECT_FALSE(c_has("quivar/config.ini"));
    EXPECT_EQ(c_file("CONFIG.SYS"), "FILES=20\r\n");
    EXPECT_EQ(c_file("AUTOEXEC.BAT"), PLAIN_AUTOEXEC);
    EXPECT_FALSE(c_has("CONFIG.MAP"));
    EXPECT_FALSE(c_has("AUTOEXEC.MAP"));
  }
}

TEST_P(Install, NoPrinterOrNoToTheQuestionTouchesNoFile) {
  system_files("FILES=20\r\n", PLAIN_AUTOEXEC);
  for (const char* keys : {"{Esc}", "{Enter}n", "{Enter}y" "n"}) {
    SCOPED_TRACE(keys);
    RunResult r = install("f" + DRIVES + keys + "e");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(c_has("quivar"));
    EXPECT_EQ(c_file("CONFIG.SYS"), "FILES=20\r\n");
  }
}

TEST_P(Install, ProgramDisk1InsertedAfterTheFirstNoticeGoesOn) {
  RunResult r = install("f" + DRIVES + PRINTER_IIP + READY + "{insert A 1}k" + DISK_2 + "k" + "e", {}, BLANK_DISK);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(c_file("quivar/config.ini"), FRESH_CONFIG);

  // Still the wrong disk after the key, or Esc: the operation ends before the product directory.
  std::filesystem::remove_all(c + "/quivar");
  for (const char* key : {"k", "{Esc}"}) {
    RunResult wrong = install("f" + DRIVES + PRINTER_IIP + READY + key + "e", {}, BLANK_DISK);
    ASSERT_EQ(wrong.status, 0) << wrong.err;
    EXPECT_FALSE(c_has("quivar"));
  }
}

TEST_P(Install, RunQuivarRightAfterAnInstallationAsksForAMapDatabase) {
  system_files("FILES=30\r\n", "");
  RunResult r = install("f" + DRIVES + PRINTER_IIP + READY + DISK_2 + "k" + "rk" + "e");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("quivar started"), std::string::npos);
}

class MapDatabase : public InstallPc, public ::testing::WithParamInterface<testsupport::Disks> {
 protected:
  void SetUp() override {
    if (GetParam() == testsupport::Disks::images) use_images();
    installed_program();
    installed_product();
  }
};
INSTANTIATE_TEST_SUITE_P(Both, MapDatabase,
                         ::testing::Values(testsupport::Disks::directories, testsupport::Disks::images),
                         testsupport::disks_name);

TEST_P(MapDatabase, IsUnpackedRecordedAndTheProductStartsInItsDirectory) {
  make_map_set();
  // The summary takes a key; "Run QUIVAR" asks no drive after it.
  RunResult r = install("a" + DRIVES + "k" + "r", {}, DATA_DISK);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, PRODUCT_STARTED);
  EXPECT_EQ(c_file("quivar/files/USA.qvr"), "map file of usa");
  EXPECT_EQ(c_file("quivar/maps/usa.dat"), map_data);
  EXPECT_EQ(c_file("quivar/config.ini"),
            "USA.qvr         \r\n01 02 03 05 04 00 02 03 08 09 07 01\r\n10 01 2.000000 \r\n"
            "LPT1 03 01 01 02 00 01\r\n");
}

TEST_P(MapDatabase, AnEightCharacterNameIsRecordedWholeAndReadBack) {
  make_map_set("longname", "longname  A Long Name\r\n100\r\n1\r\n");
  RunResult r = install("a" + DRIVES + "k" + "r", {}, DATA_DISK);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, PRODUCT_STARTED);
  EXPECT_EQ(c_file("quivar/config.ini").substr(0, 23), "LONGNAME.qvr         \r\n");
}

TEST_P(MapDatabase, AFailedArchiverRunDeletesTheTemporaryFileAndLeavesTheConfiguration) {
  make_map_set();
  testsupport::remove_from_disk(kind, d1, "usa.tav");
  write_file(c + "/quivar/$vrprn.tmp", "printer work file");
  std::string config = c_file("quivar/config.ini");
  // The archiver asks for its first disk; Esc ends it with status 1.
  RunResult r = install("a" + DRIVES + "k" + "{Esc}" + "rk" + "e", {}, DATA_DISK);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("quivar started"), std::string::npos);
  EXPECT_FALSE(c_has("quivar/$vrprn.tmp"));
  EXPECT_EQ(c_file("quivar/config.ini"), config);
  EXPECT_EQ(c_file("quivar/files/USA.qvr"), "map file of usa");  // copied before the archiver ran
}

TEST_P(MapDatabase, AMissingConfigurationFileIsWrittenWholeWithTheMapName) {
  make_map_set();
  std::filesystem::remove(c + "/quivar/config.ini");
  RunResult r = install("a" + DRIVES + "k" + "e", {}, DATA_DISK);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(c_file("quivar/config.ini"),
            "USA.qvr         \r\n01 02 03 05 04 00 02 03 08 09 07 01\r\n10 01 2.000000 \r\n"
            "LPT1 00 01 01 02 00 01\r\n");
}

TEST_P(MapDatabase, NeedsTheInstalledProgram) {
  make_map_set();
  std::filesystem::remove(c + "/quivar/qvrload.exe");
  RunResult r = install("a" + DRIVES + "k" + "e", {}, DATA_DISK);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(c_has("quivar/files"));
}

// With the target drive known (from the drive prompts of a first-time installation left at the
// printer menu) and no map database recorded, the notice takes the key that closes it.
TEST_P(MapDatabase, TheNoticeOfAMissingDatabaseTakesItsKey) {
  installed_program("   \r\n01 02 03 05 04 00 02 03 08 09 07 01\r\n10 01 2.000000 \r\nLPT1 03 01 01 02 00 01\r\n");
  RunResult r = install("f" + DRIVES + "{Esc}" "rk" "e");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find(" You MUST 'ADD A MAP DATABASE'\n before running QUIVAR.\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("quivar started"), std::string::npos);
}

TEST_P(MapDatabase, RunQuivarAsksForTheTargetOnlyWhenNoneWasChosen) {
  installed_program("USA.qvr         \r\n01 02 03 05 04 00 02 03 08 09 07 01\r\n10 01 2.000000 \r\n"
                    "LPT1 03 01 01 02 00 01\r\n");
  RunResult asked = install("r{Enter}");
  ASSERT_EQ(asked.status, 0) << asked.err;
  EXPECT_EQ(asked.out, PRODUCT_STARTED);

  // Esc at that prompt: no drive, so the notice and back to the menu, whatever drive is current.
  RunResult esc = install("r{Esc}k" "e");
  ASSERT_EQ(esc.status, 0) << esc.err;
  EXPECT_EQ(esc.out.find("quivar started"), std::string::npos);

  // Esc, then Enter for the notice: the buffer emptied twice before the prompt takes neither.
  RunResult esc_enter = install("r{Esc}{Enter}");
  EXPECT_EQ(esc_enter.status, 1) << esc_enter.err;
  EXPECT_EQ(esc_enter.out.find("quivar started"), std::string::npos);
  EXPECT_NE(esc_enter.err.find(" You MUST 'ADD A MAP DATABASE'\n"), std::string::npos) << esc_enter.err;
  EXPECT_NE(esc_enter.err.find(MAIN_MENU.substr(MAIN_MENU.find("  First")) + SCRIPT_ENDED), std::string::npos)
      << esc_enter.err;

  // A product that cannot be started: back to the menu.
  std::filesystem::remove(c + "/quivar/quivar.exe");
  RunResult missing = install("r{Enter}" "e");
  ASSERT_EQ(missing.status, 0) << missing.err;
  EXPECT_EQ(missing.out.find("quivar started"), std::string::npos);
}

}  // namespace
