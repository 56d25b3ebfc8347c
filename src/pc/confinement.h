// The confinement of the PC's changes on the host to a directory (the restore's bound).
#pragma once

namespace pc {

// Confines every change that the PC makes on the host (a file created or opened for writing,
// renamed, deleted, given attributes; a directory made or removed) to a directory and what lies
// below it with links resolved; a change elsewhere is refused with DOS_ACCESS_DENIED. nullptr
// lifts it. A directory on a disk image confines every change to the image (none on the host).
// 0 or the DOS error of the directory's lookup.
int confine_changes(const char* dos_dir);
// Where the part of a DOS path that exists leads, links followed: 0 when it lies within the
// confinement (the drive without one), DOS_ACCESS_DENIED when a link on the way leads out of it,
// else the DOS error of the lookup. In the directory of the last path so checked, a last
// component that the PC has not seen there since it last read or changed it counts as missing
// without a look at the host: the change made there is checked again when it is made.
int path_within_confinement(const char* dos_path);

}  // namespace pc
