// Host errors (errno) mapped to DOS error codes.
#include "host/host_errors.h"

#include <cerrno>

#include "pc/dos_codes.h"

namespace pc {

int dos_error_from_errno(int error, int not_found) {
  switch (error) {
    case ENOENT: return not_found;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return DOS_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return DOS_TOO_MANY_OPEN_FILES;
    case EBADF: return DOS_INVALID_HANDLE;
    case ENOMEM: return DOS_INSUFFICIENT_MEMORY;
    case EROFS: return DOS_WRITE_PROTECTED;
    case EXDEV: return DOS_NOT_SAME_DEVICE;
    case EIO: return DOS_GENERAL_FAILURE;
    // Takes in EACCES and EPERM, and also EEXIST and ENOTEMPTY, so a name already taken reads as
    // access denied. Callers that need to tell these apart must look at errno themselves.
    default: return DOS_ACCESS_DENIED;
  }
}

}  // namespace pc
