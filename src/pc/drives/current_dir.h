// The current drive and the current directory of every drive, per process as in DOS.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace pc {

// The components of a drive's current directory below its root, as named on the host (empty for
// the root). After a medium change a removable drive's current directory is its root again.
std::vector<std::string> current_dir_parts(int drive);
void set_current_dir_parts(int drive, std::vector<std::string> parts);
int current_drive_index();  // 0 = A:

// A drive's current directory can hold 63 characters (DOS keeps 64 bytes with the terminator).
constexpr size_t MAX_DIR_LENGTH = 63;

// Makes the directory that a DOS path names its drive's current one: 0, or DOS_PATH_NOT_FOUND
// (also for a path that is no directory or too long), DOS_INVALID_DRIVE, DOS_NOT_READY.
int change_current_dir(const char* path);
// A drive's current directory as DOS writes it (no drive, no leading '\'): 0, DOS_INVALID_DRIVE
// for a drive not mapped, DOS_PATH_NOT_FOUND when it is longer than MAX_DIR_LENGTH.
int current_dir_text(int drive, std::string& text);
// Makes a mapped drive the current one; another number changes nothing.
void set_current_drive(int drive);

// The current drive and directories taken again as at program start (for a new drive map).
void restart_current_dirs();

// The value of QVR_CURDIR that hands the current drive and directories to a child.
std::string current_dirs_for_child();

}  // namespace pc
