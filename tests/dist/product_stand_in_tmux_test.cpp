// The product's stand-in in tmux: what it shows of the product directory's config.ini and its
// "files" directory, and that a key ends it with status 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/tmux_session.h"

namespace {

using testsupport::shell_quoted;
using testsupport::Tmux;

// One configuration and the texts that must each appear somewhere on the captured screen; their
// order and position are not checked.
struct StandInCase {
  const char* name;
  const char* config_ini;  // nullptr: none
  std::vector<std::string> shown;
};

class ProductStandIn : public ::testing::TestWithParam<StandInCase> {};

TEST_P(ProductStandIn, ShowsWhatTheProductDirectoryRecords) {
  if (Tmux::tmux_program().empty()) GTEST_SKIP() << "tmux is not installed";
  const StandInCase& k = GetParam();
  testsupport::TempDir tmp;
  std::string dir = tmp.sub("c/quivar");
  // With nullptr no config.ini is written, while an empty string would still make a file.
  if (k.config_ini) testsupport::write_file(dir + "/config.ini", k.config_ini);
  // The two names differ in case and are written out of order. The listing expected below has
  // alps.qvr first, though in byte order 'U' comes before 'a', and each name keeps its own case.
  testsupport::write_file(dir + "/files/USA.QVR", "map");
  testsupport::write_file(dir + "/files/alps.qvr", "map");
  // The path is quoted for the inner script, then the whole script again for sh -c. The echo puts
  // the program's exit status on the screen, and the sleep keeps the session open long enough to
  // read it.
  Tmux tmux("sh -c " + shell_quoted("cd " + shell_quoted(dir) + " && QVR_DRIVES=" + shell_quoted("C=" + tmp.path() + "/c") +
                                    " " + shell_quoted(testsupport::built_program("quivar")) +
                                    "; echo \"ended $?\"; sleep 60"));
  ASSERT_TRUE(tmux.wait_for_text("Press any key to end QUIVAR.")) << tmux.capture();
  std::string screen = tmux.capture();
  for (const std::string& text : k.shown) EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
  EXPECT_NE(screen.find("Map files:     alps.qvr USA.QVR"), std::string::npos) << screen;
  tmux.keys("k");
  EXPECT_TRUE(tmux.wait_for_text("ended 0")) << tmux.capture();
}

const char* const FRESH = "   \r\n01 02 03 05 04 00 02 03 08 09 07 01 \r\n10 01 2.000000 \r\nLPT1 03 01 01 02 00 01 \r\n";
const char* const WITH_MAP = "USA.qvr         \r\n01 02 03 05 04 00 02 03 08 09 07 01\r\n10 01 2.000000 \r\nLPT2 08 01 01 02 00 01\r\n";

INSTANTIATE_TEST_SUITE_P(
    Configurations, ProductStandIn,
    ::testing::Values(
        StandInCase{"MapRecorded", WITH_MAP, {"Map database:  USA.qvr", "Printer:       HP ThinkJet on LPT2",
                                              "Colours:       01 02 03 05 04 00 02 03 08 09 07 01"}},
        StandInCase{"NoMapRecorded", FRESH, {"Map database:  No map database is recorded.",
                                             "Printer:       HP LaserJet Series on LPT1"}},
        StandInCase{"UnknownPrinter", "   \r\n\r\n\r\nLPT1 19 01\r\n", {"Printer:       number 19 is not known"}},
        StandInCase{"NoConfiguration", nullptr, {"No configuration file config.ini here."}}),
    [](const ::testing::TestParamInfo<StandInCase>& param) { return std::string(param.param.name); });

}  // namespace
