// The pass-phrase cipher: a keystream from an additive lagged-Fibonacci generator (lags 24 and 55)
// seeded from the pass phrase, XORed onto the stored bytes of every entry.
#pragma once
#include <cstdint>

// Derives the run's key state; an empty text selects the build's default pass phrase.
void set_pass_phrase(const char* text);

// Enciphers or deciphers in place; restart = 1 for the first run of bytes of an entry.
void keystream_xor(uint8_t* buffer, long length, int restart);
