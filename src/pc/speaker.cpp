// The speaker as the terminal bell.
#include "pc/speaker.h"

#include "pc/dos.h"
#include "pc/terminal.h"

namespace pc {

void speaker_bell() { terminal_bell(); }

void speaker_tone(unsigned frequency, unsigned ms) {
  if (frequency) speaker_bell();
  delay_ms(ms);
}

}  // namespace pc
