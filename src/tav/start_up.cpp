#include "tav/start_up.h"

#include "pc/break_key.h"
#include "pc/terminal.h"
#include "tav/dialogs.h"
#include "tav/popup.h"

void start_up() {
  pc::terminal_start(pc::ScreenMode::popup);
  pop_video_init();
  pop_set_colour(0, 1);
  // The user's file-creation mask stays: files are created readable and writable for their owner
  // without being opened to every user of the machine.
  pc::set_break_handler(break_handler);
}
