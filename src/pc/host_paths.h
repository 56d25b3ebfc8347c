// DOS paths looked up on the host: drive letter, either separator, any case, '.' and '..' kept
// inside the drive, and no symbolic link followed out of the drive's root.
#pragma once
#include <sys/stat.h>

#include <string>
#include <vector>

namespace pc {

struct HostPath {
  int drive = -1;                  // 0 = A:
  std::string root;                // the host directory of the drive's root (the inserted medium)
  std::vector<std::string> parts;  // components below the root, with their host names where they exist
  std::string host;                // root and parts joined: the host path to use
  bool exists = false;             // the named entry exists (the root always does)
  bool is_device = false;          // the last component names a DOS character device
  std::string device;              // its name in upper case (NUL, CON, ...)
};

// Resolves a DOS path: 0 or DOS_INVALID_DRIVE, DOS_NOT_READY, DOS_PATH_NOT_FOUND (a directory on
// the way is missing, or a wildcard in it), DOS_FILE_NOT_FOUND (a wildcard in the last component)
// or DOS_ACCESS_DENIED (the last component is a symbolic link that leads out of the drive).
int locate(const char* dos_path, HostPath& out);

// locate() for an entry that must exist, with its host status (links inside the drive
// followed): DOS_FILE_NOT_FOUND when it does not. A device gives 0 with is_device set.
int locate_entry(const char* dos_path, HostPath& out, struct stat& st);

// Case-insensitive (ASCII) equality and order of names, as DOS compares them.
bool same_name(const std::string& a, const std::string& b);
bool name_before(const std::string& a, const std::string& b);

// The names in a host directory, "." and ".." left out; empty when it cannot be read.
std::vector<std::string> directory_names(const std::string& dir);
// The same, with the host's error (errno) when the directory cannot be opened or read, else 0.
int read_directory_names(const std::string& dir, std::vector<std::string>& names);

// Whether a name (its part before the first '.') names a DOS character device: NUL, CON, AUX, ...
bool device_name(const std::string& name, std::string& device);

// Whether a host path lies inside a drive root (both as given; symbolic links resolved).
bool inside_root(const std::string& host_path, const std::string& root);

}  // namespace pc
