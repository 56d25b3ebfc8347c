// The drive prompts and checks in this process: answers accepted and refused, the notices of a
// drive without a disk and of a drive that does not exist, and the state they leave.
#include <gtest/gtest.h>

#include <cstring>

#include "install/install_fixture.h"

namespace {

using namespace install_test;

const Message INVALID = {"invalid drive", 5, 10, 1, 30, 4, {{0, "Invalid drive.  Try again..."}}};
Message not_ready(char letter) {
  return {"not ready", 5, 10, 2, 24, 4,
          {{0, std::string("Drive ") + letter + " is not ready!"}, {1, "Hit any key to continue"}}};
}

class Drives : public InstallPc {};

TEST_F(Drives, BothPromptsAcceptTheirStartingTexts) {
  in_process("{Enter}{Enter}");
  EXPECT_EQ(ask_drive(), 0);
  EXPECT_STREQ(source, "A");
  EXPECT_STREQ(target, "C");
  EXPECT_GT(targetsize, 0);
  // The prompts at (10, 10) with their starting texts in the field at row 1, column 2.
  ASSERT_EQ(key_screens().size(), 2u);
  EXPECT_EQ(testsupport::text_in(key_screens()[0], 11, 11, 34), " Enter source drive or ENTER key: ");
  EXPECT_EQ(testsupport::text_in(key_screens()[0], 12, 13, 2), "a:");
  EXPECT_EQ(testsupport::text_in(key_screens()[1], 11, 11, 34), " Enter target drive or ENTER key: ");
  EXPECT_EQ(testsupport::text_in(key_screens()[1], 12, 13, 2), "c:");
}

TEST_F(Drives, AnswersOfTheSourcePrompt) {
  struct Case {
    const char* typed;
    char result;
    bool refused;
  } cases[] = {{"b", 'b', false}, {"B", 'B', false}, {"c", '*', true}, {"1", '*', true}, {"{Esc}", '*', false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    in_process(std::string(k.typed) + "{Enter}k");
    EXPECT_EQ(get_source(), k.result);
    EXPECT_EQ(times_shown(INVALID), k.refused ? 1 : 0);
  }
}

TEST_F(Drives, AnyLetterPassesTheTargetPrompt) {
  struct Case {
    const char* typed;
    char result;
  } cases[] = {{"a", 'A'}, {"q", 'Q'}, {"C", 'C'}, {"{Esc}", '*'}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    in_process(std::string(k.typed) + "{Enter}");
    EXPECT_EQ(get_target(), k.result);
    EXPECT_EQ(times_shown(INVALID), 0);
  }
  in_process("5{Enter}k");
  EXPECT_EQ(get_target(), '*');
  EXPECT_EQ(times_shown(INVALID), 1);
  // The floppy drive as the target: its checks run against A:.
  in_process("{Enter}a{Enter}");
  EXPECT_EQ(ask_drive(), 0);
  EXPECT_STREQ(target, "A");
  EXPECT_EQ(targetsize, disk_free('A'));
}

TEST_F(Drives, TheSourceStartsWithTheLetterChosenLastAndTheTargetWithC) {
  in_process("A{Enter}d{Esc}");
  EXPECT_EQ(ask_drive(), 1);
  EXPECT_STREQ(source, "A");  // the new letter kept
  EXPECT_EQ(target[0], '*');  // not chosen
  // Next time the source prompt starts with "A:", the target prompt with "c:" again.
  use_keys("{Enter}{Enter}");
  EXPECT_EQ(ask_drive(), 0);
  EXPECT_EQ(testsupport::text_in(key_screens()[0], 12, 13, 2), "A:");
  EXPECT_EQ(testsupport::text_in(key_screens()[1], 12, 13, 2), "c:");
}

TEST_F(Drives, ADriveWithoutADiskIsAskedForAfterEveryKeyUntilOneIsInOrEsc) {
  in_process("{eject A}{Enter}{Enter}kk{insert A 1}k");
  EXPECT_EQ(ask_drive(), 0);
  EXPECT_EQ(times_shown(not_ready('A')), 3);

  in_process("k{Esc}");
  pc::insert_medium(0, -1);
  EXPECT_EQ(drive_ready('A'), 1);
  EXPECT_EQ(times_shown(not_ready('A')), 2);
}

TEST_F(Drives, ATargetThatIsNoDriveGetsTheNoticeOnceAndEndsTheOperation) {
  in_process("{Enter}q{Enter}k");
  EXPECT_EQ(ask_drive(), 1);
  EXPECT_EQ(targetsize, 0);
  EXPECT_EQ(times_shown(not_ready('Q')), 1);
}

TEST_F(Drives, ASourceDiskWithoutAFreeByteEndsWithoutAMessage) {
  put(blank + "/full.dat", std::string(730112, 'f'));
  in_process("{Enter}{Enter}", BLANK_DISK);
  EXPECT_EQ(disk_free('A'), 0);
  EXPECT_EQ(ask_drive(), 1);
  EXPECT_EQ(key_screens().size(), 2u);  // the two prompts, and no notice after them
}

TEST_F(Drives, FreeBytesOfAFloppyDisk) {
  put(p1 + "/one.dat", std::string(1025, 'x'));  // two clusters of 1024 bytes
  in_process("");
  EXPECT_EQ(disk_free('A'), 730112 - 2048);
}

}  // namespace
