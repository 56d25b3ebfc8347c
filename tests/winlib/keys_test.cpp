// Keys from the key script, fed in-process: key codes, get_chr's filter modes, getkey and inkey.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "pc/keyboard.h"
#include "winlib/winlib.h"

namespace {

void keys(const std::string& script) {
  std::string error;
  ASSERT_TRUE(pc::use_key_script(script, error)) << error;
}

TEST(Keys, GetChrGivesKeyCodesAndFiltersByMode) {
  struct Case {
    const char* key;
    int mode, code;
  };
  // Special keys such as {F1} pass the filter as negative codes. Mode 1 takes letters and refuses
  // digits, mode 2 takes digits and the blank and refuses letters; a refused key gives 0. The
  // bytes c3 a9 are one UTF-8 character and arrive as the single code 0x82.
  const Case cases[] = {
      {"{Up}", 0, -72},       {"{Down}", 1, -80},      {"{F1}", 2, -59},       {"{F10}", 0, -68},
      {"{BackTab}", 0, -15},  {"{PgDn}", 0, -81},      {"{CtrlC}", 1, -3},     {"{CtrlBreak}", 0, -3},
      {"5", 0, '5'},          {"5", 1, 0},             {"a", 2, 0},            {" ", 2, ' '},
      {"7", 2, '7'},          {"x", 1, 'x'},           {"Q", 1, 'Q'},          {"{Tab}", 1, '\t'},
      {"{Esc}", 1, 0},        {"{Esc}", 0, 27},        {"\xc3\xa9", 1, 0},     {"\xc3\xa9", 0, 0x82},
      {"{Backspace}", 1, 8},  {"{Backspace}", 2, 8},   {"{Enter}", 1, 13},     {"{Enter}", 2, 13},
      {"-", 3, '-'},
  };
  for (const Case& c : cases) {
    keys(c.key);
    EXPECT_EQ(get_chr(c.mode), c.code) << c.key << " in mode " << c.mode;
  }
}

TEST(Keys, RefusedKeysBeep) {
  keys("5");
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(get_chr(1), 0);
  // The first tick may be nearly over when the beep starts, so only three whole ticks of about 55
  // ms are certain.
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(3 * 54));  // four timer ticks
}

TEST(Keys, GetkeyStoresTheCharacterOrTheScanCode) {
  struct Case {
    const char* key;
    int result, stored;
  };
  // The sign of a get_chr code moves into the result: -59 for {F1} becomes result 1 with 59
  // stored, and a plain character gives result 0.
  const Case cases[] = {{"a", 0, 'a'}, {"{CtrlC}", 1, 3}, {"{CtrlBreak}", 1, 3}, {"{F1}", 1, 59}, {"{Home}", 1, 71}};
  for (const Case& c : cases) {
    keys(c.key);
    int stored = -1;
    EXPECT_EQ(getkey(&stored), c.result) << c.key;
    EXPECT_EQ(stored, c.stored) << c.key;
  }
}

TEST(Keys, InkeySplitsTheSignAndDoesNotWait) {
  keys("{Up}ab");
  int key = 99;
  EXPECT_EQ(inkey(&key), -1);  // inkey waits: the script types its key for the next test
  EXPECT_EQ(key, 99);
  EXPECT_EQ(inkey(&key), 1);
  EXPECT_EQ(key, 72);
  // Tests alone, as a program that empties the buffer makes them, find no script key.
  EXPECT_EQ(checkkey(), 0);
  EXPECT_EQ(checkkey(), 0);
  EXPECT_EQ(inkey(&key), -1);
  EXPECT_EQ(checkkey(), 1);
  EXPECT_EQ(checkkey(), 1);  // the key stays in the buffer
  EXPECT_EQ(inkey(&key), 0);
  EXPECT_EQ(key, 'a');
  EXPECT_EQ(get_chr(0), 'b');
}

}  // namespace
