// Host errors (errno) as the DOS error codes of dos.h.
#pragma once

namespace pc {

// not_found is the code for a missing entry (DOS_FILE_NOT_FOUND or DOS_PATH_NOT_FOUND).
int dos_error_from_errno(int error, int not_found);

}  // namespace pc
