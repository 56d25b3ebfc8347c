// The key script: keys and commands with their positions, every named key, malformed items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/key_codes.h"
#include "pc/keyboard.h"
#include "terminal/key_script.h"

namespace {

using namespace pc;

// Feeds script text to parse_key_script and checks the items it yields, or the message it leaves
// on refusal. An item holds its kind, that kind's values and the bytes of the script it came from,
// counted from 0. A key's code has the scan code in the high byte and the character in the low
// one, so y is 1579h. The last test plays a script through the BIOS key calls, where
// bios_key_ready finds nothing until keyboard_waiting() is called.
TEST(KeyScript, KeysCommandsAndTheirPositions) {
  std::vector<ScriptItem> items;
  std::string error;
  ASSERT_TRUE(parse_key_script("y{Enter}{{{wait 250}{next}{insert b 2}{eject A:}{f10}{CtrlLeft}\r\n\xc3\xa9", items,
                               error))
      << error;
  ASSERT_EQ(items.size(), 11u);
  EXPECT_EQ(items[0].code, 0x1579);
  EXPECT_EQ(items[1].code, KEY_ENTER);
  EXPECT_EQ(items[1].start, 1u);
  EXPECT_EQ(items[1].length, 7u);
  EXPECT_EQ(items[2].code, 0x1A7B);  // '{'
  EXPECT_EQ(items[3].kind, ScriptItem::wait);
  EXPECT_EQ(items[3].ms, 250u);
  EXPECT_EQ(items[4].kind, ScriptItem::next);
  EXPECT_EQ(items[5].kind, ScriptItem::insert);
  // Drives count from 0 whichever the letter's case; disks count from 1 in the script but from 0
  // in the item, so "b 2" gives 1 and 1.
  EXPECT_EQ(items[5].drive, 1);
  EXPECT_EQ(items[5].medium, 1);
  EXPECT_EQ(items[6].kind, ScriptItem::eject);
  EXPECT_EQ(items[6].drive, 0);
  EXPECT_EQ(items[7].code, 0x4400);
  EXPECT_EQ(items[8].code, KEY_CTRL_LEFT);
  EXPECT_EQ(items[9].code, KEY_ENTER);  // CR LF is one Enter
  EXPECT_EQ(items[9].length, 2u);
  EXPECT_EQ(items[10].code, 0x0082);
  // The é is two bytes of UTF-8 but one key, 82h in code page 437 with scan code 0. It starts at
  // byte 65, so the last item ends at 67, the script's full length.
  EXPECT_EQ(items[10].start + items[10].length, 67u);
}

TEST(KeyScript, EveryNamedKey) {
  struct Case {
    const char* name;
    uint16_t key;
  };
  const Case cases[] = {
      {"Enter", 0x1C0D}, {"Esc", 0x011B},       {"Tab", 0x0F09},       {"BackTab", 0x0F00},
      {"Backspace", 0x0E08}, {"Up", 0x4800},    {"Down", 0x5000},      {"Left", 0x4B00},
      {"Right", 0x4D00}, {"Home", 0x4700},      {"End", 0x4F00},       {"PgUp", 0x4900},
      {"PgDn", 0x5100},  {"Ins", 0x5200},       {"Del", 0x5300},       {"F1", 0x3B00},
      {"F10", 0x4400},   {"CtrlLeft", 0x7300},  {"CtrlRight", 0x7400}, {"CtrlHome", 0x7700},
      {"CtrlEnd", 0x7500}, {"CtrlEnter", 0x1C0A}, {"CtrlC", 0x2E03},   {"CtrlBreak", 0x0000},
  };
  for (const Case& c : cases) {
    std::vector<ScriptItem> items;
    std::string error;
    ASSERT_TRUE(parse_key_script(std::string("{") + c.name + "}", items, error)) << c.name;
    ASSERT_EQ(items.size(), 1u);
    // The code alone would not do: {CtrlBreak} is a key whose code is 0.
    EXPECT_EQ(items[0].kind, ScriptItem::key);
    EXPECT_EQ(items[0].code, c.key) << c.name;
  }
}

TEST(KeyScript, MalformedItemsAreNamed) {
  struct Case {
    const char* script;
    const char* message;
  };
  // Messages count bytes from 1, unlike an item's start: the brace in "ab{Enter" is at offset 2
  // and reported as byte 3.
  const Case cases[] = {
      {"ab{Enter", "unclosed '{' at byte 3"},
      {"{F11}", "unknown item {F11} at byte 1"},
      {"x{F0}", "unknown item {F0}"},
      {"{wait}", "unknown item {wait}"},
      {"{wait -5}", "unknown item {wait -5}"},
      {"{insert A 0}", "unknown item {insert A 0}"},
      {"{insert 1 2}", "unknown item {insert 1 2}"},
      {"{eject}", "unknown item {eject}"},
      {"{}", "unknown item {}"},
      {"\xe2\x82\xac", "outside code page 437 at byte 1"},
  };
  for (const Case& c : cases) {
    std::vector<ScriptItem> items;
    std::string error;
    EXPECT_FALSE(parse_key_script(c.script, items, error)) << c.script;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(KeyScript, AProcessCanTakeAScriptOfItsOwnAndStartItAgain) {
  std::string error;
  // The second round shows that a new script begins at its first key and is held back again,
  // although round one already called keyboard_waiting().
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(use_key_script("q{F1}", error)) << error;
    uint16_t key = 0;
    // A test alone (a program emptying the buffer) never finds a script key; one by a program
    // that waits does.
    EXPECT_FALSE(bios_key_ready(key));
    EXPECT_FALSE(bios_key_ready(key));
    keyboard_waiting();
    EXPECT_TRUE(bios_key_ready(key));
    EXPECT_EQ(key, 0x1071);
    // The test before only showed the key: this read returns the same q, and the next one moves on
    // to F1.
    EXPECT_EQ(bios_read_key(), 0x1071);
    EXPECT_EQ(bios_read_key(), KEY_F1);
  }
  EXPECT_FALSE(use_key_script("{Entr}", error));
  EXPECT_NE(error.find("unknown item {Entr}"), std::string::npos) << error;
}

}  // namespace
