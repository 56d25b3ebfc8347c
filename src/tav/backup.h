// The backup commands c and a, and the entry that the backup is storing, shared by the backup
// driver, the staging layer and the volume writer (which names it when a set continues on the
// next disk).
#pragma once
#include <cstdint>

#include "tav/archive_format.h"

void run_backup(int count, char** names, char command);

extern char entry_path[STORED_NAME_SIZE];  // the name as passed, normalised
extern FileHeader entry_header;            // filled by the backup and the staging, then placed
extern int source_fd;                      // the file, or the temporary file holding its LZW form
