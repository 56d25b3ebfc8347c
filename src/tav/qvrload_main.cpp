// qvrload, the archiver that calls itself TAV: start-up, the command line, and the dispatch to
// the backup and restore commands.
#include "tav/backup.h"
#include "tav/command_line.h"
#include "tav/restore.h"
#include "tav/run_settings.h"

int main(int argc, char** argv) {
  start_up();
  CommandNames names = parse_command_line(argc, argv);
  char command = run_settings.command;
  if (command == 'c' || command == 'a') {
    run_backup(names.count, names.names, command);
    end_run(0);
  }
  restore_command(names.count, names.names, command);
}
