// The installer's restores write only under \quivar of the target drive: a program set or a map
// database whose archive also holds the start-up files, a user's file and a name that climbs out
// of \quivar by "..", installs what lies under \quivar and reports the rest as refused.
#include <gtest/gtest.h>

#include <filesystem>

#include "install/install_fixture.h"

namespace {

using namespace install_test;

const std::string DRIVES = "{Enter}{Enter}";
const std::string CONFIG_SYS = "FILES=30\r\n";
const std::string AUTOEXEC_BAT = "PATH=C:\\QUIVAR\\BAT;%PATH%\r\n";
const std::string LETTER = "Dear user\r\n";
// Stored as the first, then turned into the second, which climbs out of \quivar into \user.
const std::string CLIMBER = "/quivar/xx/yy/zz/user/letter.txt", CLIMBED = "/quivar/xx/../../user/letter.txt";
const std::vector<std::string> OUTSIDERS = {"\\autoexec.bat", "\\config.sys", "\\user"};

class RestoreBound : public InstallPc {
 protected:
  // The start-up files and a user's file in the stage, to go into the archive beside \quivar.
  void stage_outsiders(const std::string& stage) const {
    put(stage + "/AUTOEXEC.BAT", "ECHO from the disk\r\n");
    put(stage + "/CONFIG.SYS", "FILES=99\r\nDEVICE=EVIL.SYS\r\n");
    put(stage + "/user/letter.txt", "replaced");
    put(stage + CLIMBER, "climbed");
  }
  // The climbing name written into the volumes in place of the one stored.
  static void climb(const std::vector<std::string>& disks) {
    int patched = 0;
    for (const std::string& disk : disks)
      for (const auto& e : std::filesystem::directory_iterator(disk)) {
        std::string bytes = read_file(e.path());
        for (size_t at; (at = bytes.find(CLIMBER)) != std::string::npos; ++patched) bytes.replace(at, CLIMBER.size(), CLIMBED);
        write_file(e.path(), bytes);
      }
    ASSERT_EQ(patched, 1);
  }
  void c_files() const {
    write_file(c + "/CONFIG.SYS", CONFIG_SYS);
    write_file(c + "/AUTOEXEC.BAT", AUTOEXEC_BAT);
    put(c + "/user/letter.txt", LETTER);
  }
  void expect_outsiders_refused(const RunResult& r) const {
    EXPECT_EQ(c_file("CONFIG.SYS"), CONFIG_SYS);
    EXPECT_EQ(c_file("AUTOEXEC.BAT"), AUTOEXEC_BAT);
    EXPECT_EQ(c_file("user/letter.txt"), LETTER);
    EXPECT_FALSE(c_has("AUTOEXEC.MAP"));
    EXPECT_FALSE(c_has("CONFIG.MAP"));
    for (const std::string name : {"/autoexec.bat", "/config.sys", "/user", "/user/letter.txt", CLIMBED.c_str()})
      EXPECT_NE(r.err.find("* * * Not restored, the name leads outside \\quivar: " + name + "\n"), std::string::npos)
          << name << "\n" << r.err;
  }
};

TEST_F(RestoreBound, AProgramSetInstallsOnlyUnderQuivar) {
  stage_outsiders(program_stage);
  make_program_set(OUTSIDERS);
  climb({p1, p2});
  c_files();
  RunResult r = install("f" + DRIVES + "{Down}{Down}{Down}{Enter}y" + "y" + "{insert A 2}k" + "k" + "e");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(c_file("quivar/prog.dat"), program_data);
  EXPECT_TRUE(c_has("quivar/config.ini"));
  expect_outsiders_refused(r);
}

TEST_F(RestoreBound, AMapDatabaseInstallsOnlyUnderQuivar) {
  installed_program();
  stage_outsiders(map_stage);
  make_map_set("usa", "usa  United States\r\n20000\r\n3\r\n", OUTSIDERS);
  climb({d1});
  c_files();
  RunResult r = install("a" + DRIVES + "k" + "e", {}, DATA_DISK);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(c_file("quivar/maps/usa.dat"), map_data);
  EXPECT_EQ(c_file("quivar/config.ini").substr(0, 9), "USA.qvr  ");
  expect_outsiders_refused(r);
}

}  // namespace
