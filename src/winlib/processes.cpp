// The standard library's process calls: the command processor, spawn-and-wait and exec.
#include "pc/process.h"
#include "winlib/winlib.h"

int sys_command(const char* command) { return pc::run_command(command); }

int sys_spawn(const char* program, const char* const argv[], const char* const added_environment[]) {
  int status = 0;
  return pc::spawn_wait(program, argv, status, added_environment) == 0 ? status : -1;
}

int sys_exec(const char* program, const char* const argv[]) {
  pc::exec_program(program, argv);
  return -1;
}
