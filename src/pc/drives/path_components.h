// A DOS path's components below its drive's root, as the walk and the caches of ways take them
// and as the paths inside disk images (image_paths.h) are joined from them.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "drives/host_paths.h"

namespace pc {

inline bool is_separator(char ch) { return ch == '\\' || ch == '/'; }

// A rule of a kind of medium for each component of a DOS path as written ('.' and '..' aside,
// trailing dots gone), with whether it is the path's last: 0, or the DOS error that ends the split.
using ComponentRule = std::function<int(const std::string& part, bool last)>;

// Splits a DOS path into its drive (0 = A:; the current one when it names none) and its
// components below the drive root: from the drive's current directory unless the path starts at
// the root, '.' passed over, '..' taking one off (never above the root), trailing dots gone (a
// name of dots alone kept). 0, DOS_INVALID_DRIVE (no such drive, or one not mapped), or the
// rule's error.
int split_dos_path(std::string_view dos_path, int& drive, std::vector<std::string>& parts,
                   const ComponentRule& rule = nullptr);

// The DOS path's components below the drive root, as split_dos_path() gives them; the drive and
// its root in out. 0, DOS_INVALID_DRIVE or DOS_PATH_NOT_FOUND (an empty path).
int dos_components(const char* dos_path, HostPath& out, std::vector<std::string>& wanted);

}  // namespace pc
