// The command line of qvrload: the command letter, the disk or archive argument, the options of
// the command's table and the names.
#pragma once

struct CommandNames {
  int count;
  char** names;
};

// Fills run_settings from the arguments (the program name first), derives the cipher key for
// option p and builds the temporary file name; returns the names that follow the options. A
// command line that is refused ends the run: the usage text (also for c and a without names), an
// error popup for an invalid drive, or a message on standard error, with the status of the
// failure.
CommandNames parse_command_line(int argc, char** argv);
