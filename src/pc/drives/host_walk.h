// The steps of the walk that the confinement's check takes too.
#pragma once
#include <string>

#include <sys/stat.h>

#include "drives/host_paths.h"

namespace pc {

constexpr int LINK_OUT = -1;  // a link on the way leads out of the drive, dangles or loops

// Looks `part` up in dir ignoring case: 0, ENOENT, or the host's error; name is the host's
// spelling, st its status (not followed).
int lookup(const HostEntry& dir, const std::string& part, std::string& name, struct stat& st);

// locate(); with partial set, a missing directory on the way ends the walk like a missing last
// component, and a link on the way that leads out of the drive gives LINK_OUT.
int walk(const char* dos_path, HostPath& out, bool follow_last, bool partial);

}  // namespace pc
