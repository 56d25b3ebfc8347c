// Runs the menu probe program on the PC's video memory, which it shares with the test: the
// screen is filled with a pattern and the cursor put at (3, 4) with a shape of 2 to 5 first;
// afterwards the test reads the screen as the call left it (restored, or as drawn when the key
// script ran out while it waited).
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "pc/shared_state.h"
#include "pc/video.h"
#include "support/run_program.h"
#include "support/screen_cells.h"

namespace menutest {

using testsupport::attr_at;
using testsupport::char_at;
using testsupport::Screen;
using testsupport::text_at;

// The probe's report after the call returns.
const char* const RESTORED = " cursor 3,4 shape 6,7 pointer ";

struct Probe {
  int status = -1;
  std::string out;
  int beeps = 0;
  Screen before, after;
  bool returned(int result) const { return out.rfind("result " + std::to_string(result) + RESTORED, 0) == 0; }
  bool unchanged() const { return after == before; }
  // Whether the cell (row, col) is as it was before the call.
  bool kept(int row, int col) const {
    size_t i = static_cast<size_t>(row * testsupport::SCREEN_COLS + col) * 2;
    return before[i] == after[i] && before[i + 1] == after[i + 1];
  }
};

struct ProbeOptions {
  std::string mouse;  // QVR_PROBE_MOUSE
  std::string steps;  // QVR_PROBE_STEPS
};

inline Probe run_probe(const std::vector<std::string>& args, const std::string& keys, const ProbeOptions& o = {}) {
  testsupport::fill_pattern();
  pc::bios_set_cursor_pos(0, 3, 4);
  pc::bios_set_cursor_shape(2, 5);
  pc::shared_state().key_script_pos = 0;
  Probe p;
  p.before = testsupport::screen();
  testsupport::RunOptions options;
  // The probe joins this process's run, so that it draws into this process's video memory.
  options.env = {{"QVR_KEYS", keys}, {"QVR_TERMINAL", "none"}, {"QVR_PC_SHM", std::getenv("QVR_PC_SHM")}};
  if (!o.mouse.empty()) options.env["QVR_PROBE_MOUSE"] = o.mouse;
  if (!o.steps.empty()) options.env["QVR_PROBE_STEPS"] = o.steps;
  testsupport::RunResult r = testsupport::run_program(testsupport::built_program("menu_probe"), args, options);
  p.status = r.status;
  p.out = r.out;
  for (size_t at = r.err.find("beep\n"); at != std::string::npos; at = r.err.find("beep\n", at + 1)) ++p.beeps;
  p.after = testsupport::screen();
  return p;
}

}  // namespace menutest
