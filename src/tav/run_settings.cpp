// The run's settings, its first steps and its end.
#include "tav/run_settings.h"

#include <cstdlib>

#include "pc/break_key.h"
#include "pc/console.h"
#include "pc/drives.h"
#include "pc/terminal.h"
#include "tav/dialogs.h"
#include "tav/popup.h"

RunSettings run_settings;

void (*end_run_hook)(int status) = nullptr;

void start_up() {
  pc::require_drive_map();
  pc::terminal_start(pc::ScreenMode::popup);
  pop_video_init();
  pop_set_colour(0, 1);
  // The user's file-creation mask stays: files are created readable and writable for their owner
  // without being opened to every user of the machine.
  pc::set_break_handler(break_handler);
}

void end_run(int status) {
  pc::flush_all();
  if (end_run_hook) end_run_hook(status);
  std::exit(status);
}
