// The speaker as the terminal bell.
#include "pc/speaker.h"

#include "pc/terminal.h"

namespace pc {

void speaker_bell() { terminal_bell(); }

}  // namespace pc
