// Programs and the command processor. A child inherits the drive map, the current drive and
// directories, the media state, video memory and the terminal.
#pragma once

namespace pc {

// Spawn and wait (4B00h): 0 and the child's exit status, or a DOS error when the program cannot
// be started (never 0 then). argv[0] is passed as given; argv ends with a null pointer.
// The program is a DOS path; without an extension ".com" and ".exe" are tried too. It must be a
// host executable (ELF or "#!"); one named *.exe or *.com that lacks the host's execute
// permission (a copied file) gets it. A child killed by a signal has the status 128 + signal.
// added_environment: "NAME=VALUE" entries (ending with a null pointer) that the child's
// environment holds in place of the parent's of those names; nullptr for none.
int spawn_wait(const char* program, const char* const argv[], int& exit_status,
               const char* const added_environment[] = nullptr);

// Exec: replaces the running program; returns a DOS error only when that fails.
int exec_program(const char* program, const char* const argv[]);

// The host's number of this process, for names that runs at the same time must not share.
int process_number();

// The processors that this process may run on (at least 1).
int processors_available();

// The command processor: exactly "d:" (make drive d current), "erase NAME" / "del NAME" (with an
// optional "> nul" or ">nul"), and "format d:" (empties the inserted medium of a removable drive;
// refused for a fixed drive). Returns the command's exit status. No host shell is ever started.
int run_command(const char* command_line);

}  // namespace pc
