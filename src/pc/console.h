// Standard output and standard error of a DOS program. While the emulated screen is shown on the
// terminal, console output goes through the BIOS teletype into video memory, as on the PC;
// otherwise the bytes are written as they stand.
#pragma once
#include <cstddef>

namespace pc {

int out_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int err_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void out_write(const char* text, size_t length);
void err_write(const char* text, size_t length);
void out_putc(char c);
void flush_all();  // "flush all output streams"

// Writes all of the bytes to a descriptor, again after a signal (async-signal-safe); gives up on
// an error.
void write_fully(int fd, const char* bytes, size_t length);

}  // namespace pc
