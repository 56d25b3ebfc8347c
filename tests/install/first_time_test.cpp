// "Run QUIVAR" in this process: the reboot notice, the notice of a missing map database, the
// target prompt when no drive was chosen, and the return when the product cannot be started.
#include <gtest/gtest.h>

#include <cstdio>

#include "install/install_fixture.h"

namespace {

using namespace install_test;

const Message REBOOT = {"reboot", 5, 10, 11, 45, 2,
                        {{0, " Because the Install program has had to   "},
                         {1, " make changes to your CONFIG.SYS file, you"},
                         {2, " must 'reboot' your computer before running"},
                         {3, " QUIVAR.  To 'reboot' your computer,  "},
                         {4, " hold down both the CTRL and ALT keys and  "},
                         {5, " press the DELETE key, or simply turn your"},
                         {6, " computer off and then on again.          "},
                         {7, " Your old CONFIG.SYS can be found on your    "},
                         {8, " root directory named CONFIG.MAP.        "},
                         {10, " Press any key to continue.       "}}};
const Message ADD_MAP = {"add a map database", 5, 10, 4, 45, 4,
                         {{0, " You MUST 'ADD A MAP DATABASE' "},
                          {1, " before running QUIVAR.         "},
                          {3, " Press any key to continue.          "}}};
const char* const RECORDED =
    "USA.qvr         \r\n01 02 03 05 04 00 02 03 08 09 07 01\r\n10 01 2.000000 \r\nLPT1 03 01 01 02 00 01\r\n";

class RunQuivar : public InstallPc {};

TEST_F(RunQuivar, AfterAChangedConfigSysOnlyTheRebootNoticeEveryTime) {
  installed_program(RECORDED);
  in_process("kk");
  config_sys_updated = 1;
  std::snprintf(target, sizeof target, "C");
  EXPECT_EQ(Exec_Quivar(), 0);
  EXPECT_EQ(Exec_Quivar(), 0);
  EXPECT_EQ(times_shown(REBOOT), 2);
  EXPECT_EQ(times_shown(ADD_MAP), 0);
}

TEST_F(RunQuivar, WithoutARecordedMapDatabaseTheNotice) {
  installed_program();  // a fresh configuration file: no map name
  in_process("k");
  std::snprintf(target, sizeof target, "C");
  EXPECT_EQ(Exec_Quivar(), 0);
  EXPECT_EQ(times_shown(ADD_MAP), 1);
  EXPECT_STREQ(target, "C:");
}

TEST_F(RunQuivar, EscAtTheTargetPromptNeverStartsTheProduct) {
  installed_program(RECORDED);
  in_process("{Esc}k");
  std::snprintf(map_fname, sizeof map_fname, "USA.qvr    ");  // read earlier in the run
  EXPECT_EQ(Exec_Quivar(), 0);
  EXPECT_EQ(times_shown(ADD_MAP), 1);
  EXPECT_EQ(target[0], '*');  // asked again next time
}

TEST_F(RunQuivar, AProductThatCannotBeStartedReturnsToTheMenu) {
  installed_program(RECORDED);  // no quivar.exe in C:\quivar
  in_process("{Enter}");
  EXPECT_EQ(Exec_Quivar(), -1);
  EXPECT_STREQ(map_fname, "USA.qvr    ");
  EXPECT_EQ(times_shown(ADD_MAP), 0);
  ASSERT_EQ(key_screens().size(), 1u);
  EXPECT_EQ(testsupport::text_in(key_screens()[0], 11, 11, 34), " Enter target drive or ENTER key: ");
}

}  // namespace
