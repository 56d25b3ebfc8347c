// The backup commands c and a.
#pragma once

void run_backup(int count, char** names, char command);
