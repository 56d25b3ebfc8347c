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
[[noreturn]] void show_usage();
