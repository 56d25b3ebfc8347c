// The pace of the library's screen animations: each step is shown on the terminal for a moment.
// Weak, as the key exits are, so that a test program can look at every step instead.
#include "pc/dos.h"
#include "pc/terminal.h"
#include "winlib/winlib_internal.h"

__attribute__((weak)) void kro_pace_step(unsigned ms) {
  if (pc::terminal_present()) pc::delay_ms(ms);
}
