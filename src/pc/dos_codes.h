// The codes of the DOS services (dos.h): error codes, attributes, open modes, seek origins and the
// predefined handles.
#pragma once
#include <cstdint>

namespace pc {

enum DosError : int {
  DOS_OK = 0,
  DOS_INVALID_FUNCTION = 1,
  DOS_FILE_NOT_FOUND = 2,
  DOS_PATH_NOT_FOUND = 3,
  DOS_TOO_MANY_OPEN_FILES = 4,
  DOS_ACCESS_DENIED = 5,
  DOS_INVALID_HANDLE = 6,
  DOS_INSUFFICIENT_MEMORY = 8,
  DOS_INVALID_FORMAT = 11,  // a program file that the host cannot run
  DOS_INVALID_ACCESS = 12,
  DOS_INVALID_DRIVE = 15,
  DOS_CURRENT_DIRECTORY = 16,  // removing the current directory
  DOS_NOT_SAME_DEVICE = 17,
  DOS_NO_MORE_FILES = 18,
  DOS_WRITE_PROTECTED = 19,
  DOS_NOT_READY = 21,
  DOS_WRITE_FAULT = 29,
  DOS_READ_FAULT = 30,  // a damaged disk: a FAT chain or directory that cannot be right
  DOS_GENERAL_FAILURE = 31,
  DOS_FILE_EXISTS = 80,
};

enum DosAttribute : uint16_t {
  ATTR_READ_ONLY = 0x01,
  ATTR_HIDDEN = 0x02,
  ATTR_SYSTEM = 0x04,
  ATTR_VOLUME = 0x08,
  ATTR_DIRECTORY = 0x10,
  ATTR_ARCHIVE = 0x20,
};

enum DosOpenMode : int { OPEN_READ = 0, OPEN_WRITE = 1, OPEN_READ_WRITE = 2 };
enum DosSeekFrom : int { SEEK_FROM_START = 0, SEEK_FROM_CURRENT = 1, SEEK_FROM_END = 2 };

// Predefined handles, as DOS opens them for every program.
constexpr int HANDLE_STDIN = 0, HANDLE_STDOUT = 1, HANDLE_STDERR = 2;

}  // namespace pc
