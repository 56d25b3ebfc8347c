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

}  // namespace pc
