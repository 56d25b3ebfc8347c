// The PC's memory as the video and BIOS services see it: video memory pages and the BIOS data
// area in the run's shared state (shared_state.h).
#pragma once
#include <cstdint>

#include "pc/shared_state.h"

namespace pc {

constexpr int PAGE_CELLS = 80 * 25;

uint16_t bda_word(uint16_t offset);
void bda_set_word(uint16_t offset, uint16_t value);

int active_page();
// Teletype output on a page; the bell rings the speaker only when `ring` is set (console output
// that also goes to the terminal as bytes rings there already).
void teletype(uint8_t ch, int page, bool ring);

}  // namespace pc
