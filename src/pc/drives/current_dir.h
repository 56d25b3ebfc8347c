// The current drive and the current directory of every drive, per process as in DOS.
#pragma once
#include <string>
#include <vector>

namespace pc {

// The components of a drive's current directory below its root, as named on the host (empty for
// the root). After a medium change a removable drive's current directory is its root again.
std::vector<std::string> current_dir_parts(int drive);
void set_current_dir_parts(int drive, std::vector<std::string> parts);
int current_drive_index();  // 0 = A:

// The value of QVR_CURDIR that hands the current drive and directories to a child.
std::string current_dirs_for_child();

}  // namespace pc
