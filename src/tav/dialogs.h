// The archiver's small dialogs on the error popup, and its Ctrl-Break handler.
#pragma once
#include <cstdint>

// The error popup: a shadow window and a message window over it, line1 (when not empty) on row 1
// and line3 on row 3; waits for a key, keeps it in run_settings.last_key, closes both windows and
// returns the key.
uint16_t error_popup(const char* line1, const char* line3, bool hide_cursor);

int ask_yes_no(const char* question, const char* name);  // 1 yes, 0 no
void error_pause();
void break_handler();
// From now on the break handler returns after its popup instead of ending the run: the caller
// stops between entries (interrupt_count is not 0) and ends the run with status 1 itself, once
// it has closed what it writes. A sixth break still ends the run at once.
void break_ends_after_entry();
[[noreturn]] void show_usage();
