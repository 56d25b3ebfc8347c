// Standard output and standard error of a DOS program. Output to a file or a pipe is written as it
// stands; output to the terminal as terminal.h's console_output says (under the windows of popup
// mode, through the BIOS teletype into video memory in full-screen mode, as on the PC).
#pragma once
#include <cstddef>

namespace pc {

int out_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int err_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void out_write(const char* text, size_t length);
void err_write(const char* text, size_t length);
void out_putc(char c);
void flush_all();  // "flush all output streams"
// The screen cleared as the command processor's CLS clears it: where standard output is the
// terminal and it shows the shell's screen (popup mode, no window open), that screen is cleared
// and the cursor goes to its top. Video memory is the BIOS's business and is left alone.
void console_clear();

}  // namespace pc
