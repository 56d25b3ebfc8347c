// DOS paths looked up on the host: drive letter, either separator, any case, '.' and '..' kept
// inside the drive, and no symbolic link followed out of the drive's root. Every component is
// looked up relative to its parent's descriptor, and the services act on the entry through
// those descriptors, never by a host path checked earlier. The walk is host_paths.cpp, the ways
// that the caches keep way_cache.cpp, the confinement confinement.cpp; the DOS name rules are
// pc/dos_names.h.
#pragma once
#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

#include "drives/host_dirs.h"
#include "pc/confinement.h"
#include "pc/dos_names.h"

namespace pc {

// A place in a directory: the directory (with its status when the path was looked up) and a
// name in it; "." names the directory itself (a drive's root).
struct HostEntry {
  DirRef dir;
  struct stat dir_seen {};
  std::string name;
  struct stat st {};  // the entry's status (not following a link at it) when it exists
};

struct HostPath {
  int drive = -1;                  // 0 = A:
  std::string root;                // the host directory of the drive's root (the inserted medium)
  std::vector<std::string> parts;  // components below the root, with their host names where they exist
  std::string host;                // root and parts joined: the host path as named
  bool exists = false;             // the named entry exists (the root always does)
  bool is_device = false;          // the last component names a DOS character device
  std::string device;              // its name in upper case (NUL, CON, ...)
  HostEntry at;                    // where the entry lies, a link at the last component followed
  HostEntry named;                 // the entry as named: the link itself when it is one
};

// Resolves a DOS path: 0 or DOS_INVALID_DRIVE, DOS_NOT_READY, DOS_PATH_NOT_FOUND (a directory on
// the way is missing, or a wildcard in it), DOS_FILE_NOT_FOUND (a wildcard in the last component)
// or DOS_ACCESS_DENIED (the last component is a symbolic link that leads out of the drive). With
// follow_last false a link at the last component is the entry itself (`at` is `named`).
int locate(const char* dos_path, HostPath& out, bool follow_last = true);

// The directory of a path's last component when the cache holds it for the path as written
// (see the README): out's drive, root, at and named as locate() gives them for that directory
// (its parts and host may be left empty), with is_device and device telling whether the last
// component names a device; that component (trailing dots gone) in last. False when only a walk
// can tell (a wildcard in the last component among others). With check_place false the cached
// directory is taken without that lookup, for a caller that makes nothing visible there before it
// checks the place itself (out's statuses are then left empty).
bool cached_directory_of(const char* dos_path, HostPath& out, std::string& last, bool check_place = true);

// The place for a new entry `name` (a bare name, trailing dots meaning no extension) in dir, its
// status taken now: 0, DOS_PATH_NOT_FOUND for a name with a separator or an empty one, or when
// the directory is no longer at its place in the drive or cannot be read, DOS_FILE_NOT_FOUND for
// a wildcard, DOS_FILE_EXISTS when the name (in any case) exists or is a device's.
int new_entry_in(const DirRef& dir, const char* name, HostEntry& place);

// locate() of second, where first was located as a: when both name an entry of the same
// directory as written, second is looked up in the directory found for first.
int locate_beside(const char* first, const HostPath& a, const char* second, HostPath& b, bool follow_last = true);

// The directory that an existing directory entry is, opened.
DirRef open_dir(const HostEntry& entry);

// Follows the symbolic link at `link` to the entry it leads to, within the drive: 0, or
// DOS_ACCESS_DENIED for a link that leads outside the drive, dangles or loops, or another DOS error.
int follow_link(const HostEntry& link, HostEntry& target);

// Whether a host name of dir, as written, is the one that DOS sees of its spelling: no other host
// name that differs from it only in case comes before it in byte order (see lookup in
// host_paths.cpp). False too when the directory cannot be read.
bool spelling_shown(const HostEntry& dir, const std::string& name);

// DOS_ACCESS_DENIED when a change of the entry would leave the confinement (pc/confinement.h),
// else 0.
int check_change(const HostEntry& entry);

}  // namespace pc
