// The screen at every key wait, recorded so that the tests can check the message windows the
// installer showed.
#include "install/message_screens.h"

#include <cstring>
#include <initializer_list>

#include "pc/keyboard.h"
#include "pc/shared_state.h"
#include "winlib/winlib.h"

namespace install_test {

std::vector<testsupport::Screen>& key_screens() {
  static std::vector<testsupport::Screen> screens;
  return screens;
}

std::string& test_script() {
  static std::string script;
  return script;
}

namespace {

bool shows(const testsupport::Screen& s, const Message& m) {
  const uint8_t attr = kro_attr(15, m.back);
  const int bottom = m.row + m.rows + 1, right = m.col + m.cols + 1;
  // The double frame's corners in the window's colours.
  const int corners[4][3] = {{m.row, m.col, 0xC9}, {m.row, right, 0xBB}, {bottom, m.col, 0xC8}, {bottom, right, 0xBC}};
  for (const auto& k : corners)
    if (testsupport::char_in(s, k[0], k[1]) != k[2] || testsupport::attr_in(s, k[0], k[1]) != attr) return false;
  for (const auto& [r, text] : m.lines) {
    // The text as far as it fits in the text area from column 1.
    size_t shown = std::min(text.size(), static_cast<size_t>(m.cols - 1));
    for (size_t i = 0; i < shown; ++i) {
      int row = m.row + 1 + r, col = m.col + 2 + static_cast<int>(i);
      if (testsupport::char_in(s, row, col) != static_cast<uint8_t>(text[i]) || testsupport::attr_in(s, row, col) != attr) return false;
    }
  }
  return true;
}

}  // namespace

int times_shown(const Message& m) {
  int n = 0;
  for (const auto& s : key_screens()) n += shows(s, m);
  return n;
}

std::string screen_text(const testsupport::Screen& s) {
  std::string text;
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) {
      uint8_t ch = testsupport::char_in(s, row, col);
      text += ch >= 32 && ch < 127 ? static_cast<char>(ch) : ch ? '#' : ' ';
    }
    text += '\n';
  }
  return text;
}

}  // namespace install_test

// One screen per key wait: the suite's checkkey(), in place of the library's weak one, sees the
// library's every test for a key. A wait is told from the last one by the key it waits for, the
// pause before that key counted with it; the screen kept is the last one before the key came.
int checkkey() {
  uint16_t code;
  bool ready = pc::bios_key_ready(code);
  static size_t last_key = std::string::npos;
  size_t key = pc::shared_state().key_script_pos;
  const std::string& script = install_test::test_script();
  if (ready || key >= script.size()) return ready ? 1 : 0;  // a key, the script read, or another test's
  for (bool command = true; command;) {
    command = false;
    for (const char* name : {"{wait", "{insert", "{eject", "{next"})
      if (script.compare(key, std::strlen(name), name) == 0) key = script.find('}', key) + 1, command = true;
  }
  auto& screens = install_test::key_screens();
  if (screens.empty() || key != last_key) screens.emplace_back();
  screens.back() = testsupport::screen();
  last_key = key;
  return 0;
}
