// The speaker as the terminal bell.
#include "pc/speaker.h"

#include <time.h>

#include <cerrno>

#include "pc/terminal.h"

namespace pc {

void speaker_bell() {
  if (terminal_present()) terminal_write("\a", 1);
}

void speaker_tone(unsigned frequency, unsigned ms) {
  screen_update();
  if (frequency) speaker_bell();
  timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace pc
