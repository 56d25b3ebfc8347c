// The archiver's small dialogs on the error popup, and its Ctrl-Break handler.
#pragma once

int ask_yes_no(const char* question, const char* name);  // 1 yes, 0 no
void error_pause();
void break_handler();
[[noreturn]] void show_usage();
