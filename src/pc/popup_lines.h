// The texts that programs print into popup windows, as plain lines, once each. A row's text
// stands once a row below it in the same window is written or the program waits for a key or
// pauses; a row written again before that (a progress row rewritten for every entry) was only a
// step and is dropped. Where the terminal does not show the PC's screen (no terminal, TERM dumb,
// no UTF-8) standing lines go to standard error. On a terminal that shows the screen, the lines of
// the window that the program last waited on are kept for the end of the run: a run that ends
// with an error status before it wrote anything more, or by a signal while a window shows, leaves
// them in the shell.
#pragma once

namespace pc {

// `window` is the program's handle of the window (1 to 63), `row` the row printed (0 to 24).
void popup_text(int window, int row, const char* text);

// A line that stands at once (a menu's item, the answer taken), after the rows that wait to
// stand; on standard error where the terminal does not show the screen.
void popup_line(const char* line);

// A key wait or a pause.
void popup_lines_wait();

// The program wrote console output: the window waited on is no longer the last thing it said.
void popup_lines_console_output();

}  // namespace pc
