// The speaker: a tone for a number of timer ticks (the PC sounds the terminal bell).
#include "pc/dos.h"
#include "pc/speaker.h"
#include "pc/video.h"
#include "winlib/winlib_internal.h"

namespace {

constexpr unsigned TICK_POLL_MS = 2;  // sleep between reads of the tick count

int tick_count() { return peekword(MK_FP(0x40, pc::BDA_TIMER_TICKS)); }

}  // namespace

void sound1(int frequency, int ticks) {
  if (frequency != 0) pc::speaker_bell();
  int last = tick_count();
  for (int changes = 0; changes < ticks;) {
    pc::delay_ms(TICK_POLL_MS);
    int now = tick_count();
    if (now != last) {
      ++changes;
      last = now;
    }
  }
}

// A weak definition, as the key exits are: a test replaces it by defining its own.
__attribute__((weak)) void beep() { sound1(500, 4); }
