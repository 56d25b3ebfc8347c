// The keyboard, the key script and popup text of programs run without a terminal.
#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"

namespace {

using testsupport::built_program;
using testsupport::run_program;
using testsupport::RunOptions;
using testsupport::RunResult;

// Expected whenever a script runs out before a q, the key that ends the demonstration; the status
// is then 1.
const char* const SCRIPT_ENDED = "qvr: the key script has ended while a key is awaited\n";

RunResult demo(const std::string& keys, std::vector<std::string> args = {}, RunOptions options = {}) {
  options.env["QVR_KEYS"] = keys;
  return run_program(built_program("screen_demo"), args, options);
}

TEST(KeysWithoutTerminal, ScriptKeysReachAProgramThatPollsAndFlushes) {
  // The demonstration polls for keys between mouse reads and empties the buffer first, as menus do.
  RunResult r = demo("a{Esc}{BackTab}{CtrlLeft}{F1}{Home}{Del}{CtrlEnter}{CtrlBreak}{{{wait 20}\xc3\xa9{Enter}");
  // {wait 20} prints nothing, and é comes out as 0082, a character without a scan code.
  EXPECT_EQ(r.out,
            "no mouse\n"
            "key 1E61 scan 1E char 61 a\n"
            "key 011B scan 01 char 1B Esc\n"
            "key 0F00 scan 0F char 00 Shift-Tab\n"
            "key 7300 scan 73 char 00 Ctrl-Left\n"
            "key 3B00 scan 3B char 00 F1\n"
            "key 4700 scan 47 char 00 Home\n"
            "key 5300 scan 53 char 00 Del\n"
            "key 1C0A scan 1C char 0A Ctrl-Enter\n"
            "key 0000 scan 00 char 00 Ctrl-Break\n"
            "key 1A7B scan 1A char 7B {\n"
            "key 0082 scan 00 char 82 \n"
            "key 1C0D scan 1C char 0D Enter\n");
  EXPECT_EQ(r.err, SCRIPT_ENDED);
  EXPECT_EQ(r.status, 1);
}

TEST(KeysWithoutTerminal, StandardInputIsTheScriptWhenNoneIsSet) {
  RunOptions options;
  // A QVR_KEYS inherited from the surrounding environment would be used in place of standard
  // input.
  options.unset = {"QVR_KEYS"};
  // CR LF is one Enter, and the closing newline is a key too, so four keys arrive. A lone LF is
  // Enter here (1C0D), whereas the terminal decoder turns it into Ctrl-Enter.
  options.input = "x\r\n{F10}\n";
  RunResult r = run_program(built_program("screen_demo"), {}, options);
  EXPECT_EQ(r.out,
            "no mouse\n"
            "key 2D78 scan 2D char 78 x\n"
            "key 1C0D scan 1C char 0D Enter\n"
            "key 4400 scan 44 char 00 F10\n"
            "key 1C0D scan 1C char 0D Enter\n");
  EXPECT_EQ(r.err, SCRIPT_ENDED);
  EXPECT_EQ(r.status, 1);
}

TEST(KeysWithoutTerminal, AFinishedScriptEndsTheRunAndAMalformedOneIsRefused) {
  RunResult done = demo("q");
  EXPECT_EQ(done.status, 0);
  EXPECT_EQ(done.err, "");

  // The whole script is checked before its first key is given out, so the good a and b are not
  // printed either.
  RunResult bad = demo("ab{Entr}q");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out, "no mouse\n");  // refused at the first key wait, before any key
  EXPECT_EQ(bad.err, "qvr: the key script has an unknown item {Entr} at byte 3\n");
}

TEST(KeysWithoutTerminal, CtrlCIsAKeyAndABreakWhereAHandlerIsInstalled) {
  RunResult plain = demo("{CtrlC}q");
  EXPECT_EQ(plain.out, "no mouse\nkey 2E03 scan 2E char 03 Ctrl-C\n");
  // The break argument installs a handler, which runs before each key is delivered and does not
  // swallow it.
  RunResult handled = demo("{CtrlC}{CtrlBreak}q", {"break"});
  EXPECT_EQ(handled.out,
            "no mouse\n"
            "break handler\n"
            "key 2E03 scan 2E char 03 Ctrl-C\n"
            "break handler\n"
            "key 0000 scan 00 char 00 Ctrl-Break\n");
}

TEST(KeysWithoutTerminal, MediaCommandsTakeEffectBeforeTheNextKey) {
  testsupport::TempDir dir;
  RunOptions options;
  // Two directories for A: make it a drive with two disks, media 0 and 1.
  options.env["QVR_DRIVES"] = "C=" + dir.sub("c") + ";A=360K:" + dir.sub("d1") + "," + dir.sub("d2");
  // From medium 0, {next} goes to 1 and then wraps round to 0, {eject} leaves -1, and {insert A 2}
  // selects index 1.
  RunResult r = demo("d{next}d{next}d{eject a}d{insert A 2}dq", {}, options);
  EXPECT_EQ(r.out,
            "no mouse\n"
            "drive A medium 0\n"
            "drive A medium 1\n"
            "drive A medium 0\n"
            "drive A medium -1\n"
            "drive A medium 1\n");
  EXPECT_EQ(r.status, 0) << r.err;

  // A disk that the drive does not have, or a drive that takes none, is an error in the script.
  struct Case {
    const char* keys;
    const char* message;
  };
  // These scripts are well formed, so they fail only when the command is reached, after the first
  // d has printed its line.
  const Case bad[] = {
      {"d{insert A 3}d", "qvr: the key script inserts disk 3 into A:, which has 2\n"},
      {"d{eject C}d", "qvr: the key script changes the disk in C:, which is no removable drive\n"},
      {"d{insert B 1}d", "qvr: the key script changes the disk in B:, which is no removable drive\n"},
  };
  for (const Case& c : bad) {
    RunResult e = demo(c.keys, {}, options);
    EXPECT_EQ(e.out, "no mouse\ndrive A medium 0\n") << c.keys;
    EXPECT_EQ(e.err, c.message);
    EXPECT_EQ(e.status, 1);
  }
}

TEST(KeysWithoutTerminal, AChildSharesTheScriptPositionAndShowsItsPopupText) {
  // The parent reads "c" and starts the child, the child reads "x", the parent goes on with "z".
  std::string program = built_program("screen_demo");
  std::string dir = program.substr(0, program.rfind('/'));
  RunOptions options;
  // C: is the directory of the built programs, so that C:\screen_demo names the very program the
  // parent is.
  options.env["QVR_DRIVES"] = "C=" + dir;
  // Had the child its own position, the parent would go on with x after c and print a key 2D78
  // line instead of going straight to z.
  RunResult r = demo("cxzq", {"parent", "C:\\screen_demo"}, options);
  EXPECT_EQ(r.out, "no mouse\nkey 2C7A scan 2C char 7A z\n");
  EXPECT_EQ(r.err, "child window\n");
  EXPECT_EQ(r.status, 0);
}

}  // namespace
