// The restore side's entry for the commands x, t, v, l and i; ends the run.
#pragma once

[[noreturn]] void restore_command(int count, char** names, char command);
