// Code page 437, the PC's character set, and its Unicode equivalents.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace pc {

// The Unicode character drawn for a code page 437 byte (00h as a blank, 01h to 1Fh as the
// PC's glyphs, 7Fh as the house, FFh as a no-break space).
char32_t cp437_to_unicode(uint8_t ch);
// The code page 437 byte of a Unicode character, or -1 when the code page has none.
int unicode_to_cp437(char32_t u);
void append_utf8(std::string& out, char32_t u);
// Decodes one UTF-8 sequence at the start of `s`: its length (0 when more bytes are needed,
// 1 with U+FFFD for a malformed start) and the character.
size_t utf8_decode(const uint8_t* s, size_t n, char32_t& u);

}  // namespace pc
