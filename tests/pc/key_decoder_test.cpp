// The key decoder: terminal byte strings in, BIOS key codes and mouse reports out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/key_codes.h"
#include "terminal/key_decoder.h"

namespace {

using namespace pc;

// Decodes a whole byte string as it would arrive with nothing after it: the keys, with 'M' for
// each mouse report.
std::vector<uint16_t> decode_all(const std::string& bytes) {
  std::vector<uint16_t> keys;
  const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t n = bytes.size();
  while (n > 0) {
    InputEvent e;
    // Passing true says that no more bytes will come, so a lone Esc or a cut-off sequence is
    // settled now instead of being held back with a return of 0.
    size_t used = decode_input(s, n, true, e);
    // A return of 0 would repeat this loop forever, and one above n would wrap the unsigned count
    // and read past the string.
    if (used == 0 || used > n) {
      ADD_FAILURE() << "decoder stalled";
      break;
    }
    // Input of other kinds adds nothing, so an ignored sequence shows as an empty result.
    if (e.kind == InputEvent::key_event) keys.push_back(e.key);
    if (e.kind == InputEvent::mouse_event) keys.push_back('M');
    s += used;
    n -= used;
  }
  return keys;
}

// The high byte of a code is the key's scan code and the low byte its character: a and A share
// 0x1E and differ in 0x61 and 0x41. Alt+x has no character, hence 0x2D00.
TEST(KeyDecoder, TerminalSequencesToBiosCodes) {
  struct Case {
    const char* bytes;
    uint16_t key;
  };
  // In the CSI forms the parameter 5 after the semicolon means Ctrl and 2 means Shift, which
  // leaves an arrow key's code as it is. The literal for Alt+5 is split because "\x1b5" would be
  // read as a single hex escape.
  const Case cases[] = {
      {"a", 0x1E61},          {"A", 0x1E41},          {"1", 0x0231},          {" ", 0x3920},
      {"\r", KEY_ENTER},      {"\n", KEY_CTRL_ENTER}, {"\t", KEY_TAB},        {"\x7f", KEY_BACKSPACE},
      {"\b", KEY_BACKSPACE},  {"\x03", KEY_CTRL_C},   {"\x1b[Z", KEY_BACKTAB},
      // xterm, and tmux with its default keys
      {"\x1b[A", KEY_UP},     {"\x1b[B", KEY_DOWN},   {"\x1b[C", KEY_RIGHT},  {"\x1b[D", KEY_LEFT},
      {"\x1bOA", KEY_UP},     {"\x1bOD", KEY_LEFT},   {"\x1b[H", KEY_HOME},   {"\x1b[F", KEY_END},
      {"\x1bOH", KEY_HOME},   {"\x1bOF", KEY_END},    {"\x1b[1~", KEY_HOME},  {"\x1b[4~", KEY_END},
      {"\x1b[7~", KEY_HOME},  {"\x1b[8~", KEY_END},   {"\x1b[2~", KEY_INS},   {"\x1b[3~", KEY_DEL},
      {"\x1b[5~", KEY_PGUP},  {"\x1b[6~", KEY_PGDN},
      {"\x1b[1;5D", KEY_CTRL_LEFT}, {"\x1b[1;5C", KEY_CTRL_RIGHT}, {"\x1b[1;5H", KEY_CTRL_HOME},
      {"\x1b[1;5F", KEY_CTRL_END},  {"\x1bOd", KEY_CTRL_LEFT},     {"\x1bOc", KEY_CTRL_RIGHT},
      {"\x1b[7^", KEY_CTRL_HOME},   {"\x1b[8^", KEY_CTRL_END},     {"\x1b[1;5A", KEY_CTRL_UP},
      {"\x1b[5;5~", KEY_CTRL_PGUP}, {"\x1b[1;2D", KEY_LEFT},
      {"\x1bOP", 0x3B00},     {"\x1bOS", 0x3E00},     {"\x1b[11~", 0x3B00},   {"\x1b[15~", 0x3F00},
      {"\x1b[17~", 0x4000},   {"\x1b[21~", 0x4400},   {"\x1b[[A", 0x3B00},    {"\x1b[1;5S", KEY_CTRL_F4},
      {"\x1b[14;5~", KEY_CTRL_F4}, {"\x1b[1;2P", 0x5400}, {"\x1b[23~", 0x8500},
      {"\x1b[13;5u", KEY_CTRL_ENTER}, {"\x1b[27;5;13~", KEY_CTRL_ENTER},
      {"\x1bx", 0x2D00},      {"\x1b" "5", 0x7C00},
      {"\xc3\xa9", 0x0082},   {"\xe2\x95\x90", 0x00CD},  // UTF-8 into code page 437
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> keys = decode_all(c.bytes);
    // Exactly one key also proves that no tail of the sequence leaked out as typed characters.
    ASSERT_EQ(keys.size(), 1u) << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(keys[0], c.key) << testing::PrintToString(std::string(c.bytes));
  }
}

TEST(KeyDecoder, EscAloneAndEscBeforeASequence) {
  InputEvent e;
  const auto* esc = reinterpret_cast<const uint8_t*>("\x1b");
  EXPECT_EQ(decode_input(esc, 1, false, e), 0u);  // may still become a sequence
  EXPECT_EQ(decode_input(esc, 1, true, e), 1u);
  EXPECT_EQ(e.key, KEY_ESC);
  // The five bytes stop before the final letter, so the decoder has to wait for more.
  const auto* partial = reinterpret_cast<const uint8_t*>("\x1b[1;5");
  EXPECT_EQ(decode_input(partial, 5, false, e), 0u);

  EXPECT_EQ(decode_all("\x1b\x1b[A"), (std::vector<uint16_t>{KEY_ESC, KEY_UP}));
  EXPECT_EQ(decode_all("\x1b\x1b"), (std::vector<uint16_t>{KEY_ESC, KEY_ESC}));
  // With nothing to follow, the unfinished introducer falls apart into Esc and the bracket key
  // (0x5B is '[').
  EXPECT_EQ(decode_all("\x1b["), (std::vector<uint16_t>{KEY_ESC, 0x1A5B}));
  EXPECT_EQ(decode_all("\x1b[Ax"), (std::vector<uint16_t>{KEY_UP, 0x2D78}));
}

TEST(KeyDecoder, UnknownAndMalformedSequencesGiveNoKeys) {
  EXPECT_TRUE(decode_all("\x1b[I").empty());         // focus report
  EXPECT_TRUE(decode_all("\x1b[99~").empty());
  EXPECT_TRUE(decode_all("\x1b[1;2;3;4;5;6A").empty());
  // Too long and without a final byte, this is swallowed whole, not split into Esc and digits as
  // the short "\x1b[" is.
  EXPECT_TRUE(decode_all(std::string("\x1b[") + std::string(100, '1')).empty());
  EXPECT_TRUE(decode_all("\x1b[<0;0;5M").empty());   // coordinates start at 1
  EXPECT_EQ(decode_all("\x1b[1\x01z"), (std::vector<uint16_t>{0x1E01, 0x2C7A}));  // odd byte ends it
}

TEST(KeyDecoder, MouseReports) {
  struct Case {
    const char* bytes;
    int col, row, button;
    bool release, motion;
  };
  // Columns and rows arrive counted from 1 and come out from 0. In the SGR button number 32 marks
  // motion, so 35 is 32 + 3, no button. X10 adds 32 to each value: '+' is 43, giving 11 and then
  // column 10; '#' is 35, giving 3, a release that names no button.
  const Case cases[] = {
      {"\x1b[<0;11;6M", 10, 5, 0, false, false},   // SGR press, left
      {"\x1b[<0;11;6m", 10, 5, 0, true, false},    // SGR release
      {"\x1b[<2;1;1M", 0, 0, 2, false, false},     // right
      {"\x1b[<35;80;25M", 79, 24, 3, false, true}, // motion without a button
      {"\x1b[<32;3;4M", 2, 3, 0, false, true},     // drag with the left button
      {"\x1b[M +&", 10, 5, 0, false, false},       // X10 press at (11, 6)
      {"\x1b[M#+&", 10, 5, 3, true, false},        // X10 release
  };
  for (const Case& c : cases) {
    InputEvent e;
    std::string bytes = c.bytes;
    size_t used = decode_input(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), true, e);
    EXPECT_EQ(used, bytes.size());
    ASSERT_EQ(e.kind, InputEvent::mouse_event) << testing::PrintToString(bytes);
    EXPECT_EQ(e.mouse.col, c.col);
    EXPECT_EQ(e.mouse.row, c.row);
    EXPECT_EQ(e.mouse.button, c.button);
    EXPECT_EQ(e.mouse.release, c.release);
    EXPECT_EQ(e.mouse.motion, c.motion);
  }
  InputEvent e;
  // Cut inside the column number, where another digit could still follow, so nothing is consumed.
  const auto* part = reinterpret_cast<const uint8_t*>("\x1b[<0;11");
  EXPECT_EQ(decode_input(part, 7, false, e), 0u);
  // The report ends at its M, and the q after it is still decoded as a key.
  EXPECT_EQ(decode_all("\x1b[<0;11;6Mq"), (std::vector<uint16_t>{'M', 0x1071}));
}

}  // namespace
