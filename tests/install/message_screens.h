// The screens seen while the installer waited for keys in this process, and the installer's
// message windows looked for in them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/screen_cells.h"

namespace install_test {

// The key script of this process.
std::string& test_script();
// The screen at every key wait, as it stood when the key came.
std::vector<testsupport::Screen>& key_screens();

// A message window: the frame's top-left corner, the text area's size, the background under
// white text, and lines of text at column 1 of their rows.
struct Message {
  const char* name;
  int row, col, rows, cols, back;
  std::vector<std::pair<int, std::string>> lines;
};

// The notice that config.ini could not be written, for the reason in DOS's words.
inline Message config_not_written(const std::string& reason) {
  return {"configuration not written", 5, 10, 6, 45, 4,
          {{0, " The configuration file"},
           {1, " C:\\quivar\\config.ini"},
           {2, " could not be written:"},
           {3, " " + reason + "."},
           {5, " Press any key to continue.          "}}};
}

// At how many key waits the window was shown.
int times_shown(const Message& m);

// The whole screen as text, for failure messages.
std::string screen_text(const testsupport::Screen& s);

}  // namespace install_test
