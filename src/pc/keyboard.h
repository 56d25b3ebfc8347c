// The BIOS keyboard (interrupt 16h). Keys come from the controlling terminal, decoded into BIOS
// codes, or from the key script (QVR_KEYS, or standard input without a terminal). Every key wait
// first brings the terminal up to date and polls Ctrl-Break; Ctrl-F4 changes media, shows where
// each removable drive stands, and is not passed on. A key wait past the end of the key script ends
// the run with status 1 and a message.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

uint16_t bios_read_key();               // 00h: waits; scan code << 8 | character code
bool bios_key_ready(uint16_t& key);     // 01h: true and the waiting key (left in the buffer)
void keyboard_flush();                  // empties the keyboard buffer

// A program that waits for a key by testing for one (bios_key_ready) says so after each test
// that found none. The key script types its next key only for a program that waits (here, or in
// bios_read_key): a test alone never finds a script key, so a program that empties the buffer
// before a prompt, however often, drops only keys typed before, as it would a person's.
void keyboard_waiting();

// Makes `text` this process's key script from its first key on, whatever the keys came from
// before (tests feed keys in-process so); false with the parser's message for a malformed script.
bool use_key_script(std::string_view text, std::string& error);

// Esc alone is told from an escape sequence by a pause of QVR_ESC_DELAY milliseconds (100 unless
// set) after it; a longer prefix of a sequence waits twice that for its end (terminal/input.h).

}  // namespace pc
