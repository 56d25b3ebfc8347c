// The installer suite defines beep() (beep_count.cpp): a beep is counted here instead of sounding
// for four timer ticks, so that tests see every refused key at no cost.
#pragma once

namespace testsupport {

int beeps();        // beeps since the last reset
void reset_beeps();

}  // namespace testsupport
