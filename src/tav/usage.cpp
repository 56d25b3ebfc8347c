// The usage text: the commands and both option tables.
#include <cstring>

#include "pc/console.h"
#include "tav/dialogs.h"
#include "tav/run_settings.h"

// Prints the command and option tables and then ends the run with status 1, so a caller never gets
// control back.
void show_usage() {
  // The same letter can stand in several tables with another meaning: c creates a backup,
  // compresses, or restores to the current directory. The text is fixed, so the log name in it has
  // to be kept in step with the default in RunSettings.
  static const char* const LINES[] = {
      "\tc  to create a new backup\n",
      "\ta  to append to an existing backup\n",
      "\tx  to extract the contents of a backup\n",
      "\tl  to list the contents of the backup\n",
      "\ti  to display information on a disk\n",
      "\tv  to verify files\n",
      "\tt  to test the backup\n",
      "\nbackup options:\n",
      "\ta  don't modify archive bit\n",
      "\tbx refer to the disk as x\n",
      "\tc  compress file before backup\n",
      "\td  delete file after backup\n",
      "\te  erase disk contents before backup\n",
      "\tf  format disk before backup\n",
      "\tl  create logfile (tav.log) during backup\n",
      "\tm  only backup modified files\n",
      "\tnx name backup x\n",
      "\tpx use password x\n",
      "\tq  suppress messages (quite modey)\n",
      "\ts  include sub-directories\n",
      "\ttx use path x for temporary files\n",
      "\tv  prompt before backup (verify)\n",
      "\tw  wait for first disk\n",
      "\ty  pause on error\n",
      "\nrestore options:\n",
      "\ta  don't reset archive bit\n",
      "\tbx refer to the disk as x\n",
      "\tc  restore to current directory\n",
      "\td  restore only if backup date is after file date\n",
      "\tk  prompt before overwriting existing files\n",
      "\tpx use password x (needed for verify modey also)\n",
      "\tq  suppress messages (quite modey)\n",
      "\tr  restore relative to current directory\n",
      "\ts  include sub-directories\n",
      "\tu  restore only if file doesn't already exist (unique)\n",
      "\tv  prompt before restoration (verify)\n",
      "\tw  wait for first disk\n",
      "\ty  pause on error\n",
  };
  // The loop takes its count from the array, so a line can be added without an end mark, but each
  // must bring its own tab and newline.
  for (const char* line : LINES) pc::out_write(line, std::strlen(line));
  end_run(1);
}
