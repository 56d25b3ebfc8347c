// A DOS path's components below its drive's root, as the walk and the caches of ways take them.
#pragma once
#include <string>
#include <vector>

#include "drives/host_paths.h"

namespace pc {

inline bool is_separator(char ch) { return ch == '\\' || ch == '/'; }

// The DOS path's components below the drive root, '.' and '..' applied, trailing dots gone; the
// drive and its root in out. 0, DOS_INVALID_DRIVE or DOS_PATH_NOT_FOUND (an empty path).
int dos_components(const char* dos_path, HostPath& out, std::vector<std::string>& wanted);

}  // namespace pc
