// The error popup and the dialogs on it (the yes/no prompt of option v, the pause of option y),
// and the Ctrl-Break popup.
#include "tav/dialogs.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "pc/ascii_lower.h"
#include "pc/console.h"
#include "pc/keyboard.h"
#include "tav/popup.h"
#include "tav/run_settings.h"

// Each popup opens its shadow window first, then the message window one row up and two columns
// left of it, blocks on a BIOS key read and closes the two in reverse order. The break handler
// raises interrupt_count, and the yes/no loop answers no once it finds that count nonzero.
uint16_t error_popup(const char* line1, const char* line3, bool hide_cursor) {
  int shadow = pop_open(13, 22, 17, 62, 0, 0, 2);
  int message = pop_open(12, 20, 16, 60, 15, 1, 2);
  if (*line1) pop_print(message, 1, 2, line1);
  pop_print(message, 3, 2, line3);
  if (hide_cursor) pop_cursor_off();
  run_settings.last_key = pc::bios_read_key();
  pop_close(message);
  pop_close(shadow);
  return run_settings.last_key;
}

int ask_yes_no(const char* question, const char* name) {
  if (!run_settings.ask_each) return 1;
  pc::flush_all();
  // This first call only measures. A negative result, a format error, leaves the text empty, and
  // the second call then has room for just the terminator.
  int length = std::snprintf(nullptr, 0, question, name);
  std::string text(length > 0 ? length : 0, '\0');
  std::snprintf(text.data(), text.size() + 1, question, name);
  for (;;) {
    // The low byte of the key is lowercased, so Y and y both mean yes; a key other than y or n
    // opens the popup again.
    char key = pc::ascii_lower(static_cast<char>(error_popup(text.c_str(), "   ", true) & 0xFF));
    if (run_settings.interrupt_count != 0) return 0;  // a break that let the run go on stops it here
    if (key == 'y') return 1;
    if (key == 'n') return 0;
  }
}

void error_pause() {
  if (!run_settings.pause_on_error) return;
  pc::flush_all();
  error_popup("", "Press any key to continue.", true);
}

namespace {
bool break_returns = false;
}  // namespace

void break_ends_after_entry() { break_returns = true; }

void break_handler() {
  run_settings.interrupt_count = static_cast<int16_t>(run_settings.interrupt_count + 1);
  if (run_settings.interrupt_count > 5) end_run(255);
  pop_close_all();
  int shadow = pop_open(7, 12, 11, 52, 0, 0, 2);
  int message = pop_open(6, 10, 10, 50, 15, 4, 2);
  pop_print(message, 1, 2, "Exiting...    ");
  pop_print(message, 3, 2, "Press any key to continue");
  pop_cursor_off();
  pc::out_putc('\a');
  run_settings.last_key = pc::bios_read_key();
  pop_close(message);
  pop_close(shadow);
  if (!break_returns) end_run(1);
}
