// The speaker: the terminal bell. A timed tone rings the bell and lasts as long as asked.
#pragma once

namespace pc {

void speaker_bell();
void speaker_tone(unsigned frequency, unsigned ms);

}  // namespace pc
