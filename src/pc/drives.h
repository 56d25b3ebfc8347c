// Drive letters mapped to host directories, fixed or removable, and the removable drives' media:
// host directories or disk images (files holding every sector of a FAT floppy).
//
// The map is the environment variable QVR_DRIVES (syntax in README.md). Without it, C: is the
// directory the program started in. The inserted medium of every removable drive lives in the
// run's shared state (shared_state.h), so a child and its parent see the same disk.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

struct Drive {
  bool mapped = false;
  bool removable = false;
  uint32_t capacity = 0;              // removable: the disk size in bytes (360K = 368640, ...)
  uint32_t clusters = 0;              // removable: clusters of an empty disk
  uint16_t sectors_per_cluster = 0;   // removable: of 512 bytes each
  std::string root;                   // fixed: the host directory of the root
  std::vector<std::string> media;     // removable: host directories or disk images, one per disk
  std::vector<bool> images;           // removable: which media are disk images
  int initially_inserted = 0;         // index into media, -1 for none
};

struct DriveMap {
  Drive drives[26];
};

// Parses the QVR_DRIVES syntax; false with a message for a malformed map.
bool parse_drive_map(const std::string& text, DriveMap& map, std::string& error);

// The map in the QVR_DRIVES syntax with absolute directories, as a child process is given it.
std::string format_drive_map(const DriveMap& map);

// The run's map, parsed once from QVR_DRIVES; a malformed one maps no drive.
const DriveMap& drive_map();

// What makes the run's map unusable ("QVR_DRIVES: entry ...: ...", "A: disk 2 (x.img) is not a DOS
// disk: ..." for an existing image that cannot be mounted), empty when nothing does.
const std::string& drive_map_error();

// For a program's start, before anything is drawn: a map that is unusable ends the program with
// "qvr: " and drive_map_error() on standard error and status 1.
void require_drive_map();

// Replaces the run's map, as data alone.
void set_drive_map(const DriveMap& map);

// Replaces the run's map (tests, and programs that build a map themselves) and starts the current
// drive, the current directories and the directories held open again as at program start.
void use_drive_map(const DriveMap& map);

// Removable media: the index of the inserted medium (-1 for none), inserting one (0-based index;
// -1 ejects; an index the drive does not have changes nothing), and the emulators' Ctrl-F4
// convention: every removable drive with media goes on to its next medium, after the last one the
// first again (an empty drive gets its first).
int medium_inserted(int drive);
void insert_medium(int drive, int index);
void next_media();

// How the notice of a medium change names a removable drive's medium `index`: the shortest tail of
// its path's components that no other medium of the drive ends in ("maps/disk1" beside
// "program/disk1"; the whole path when none is shorter).
std::string medium_label(const Drive& drive, int index);

// The host directory of the drive's root as it stands now; empty when not ready or not mapped.
std::string drive_root(int drive);
bool drive_ready(int drive);

// BIOS disk service 13h function 04h (verify one sector) for unit 0 (A:) or 1 (B:): 0 when a
// medium answers, 80h (time-out) when the drive holds no medium or does not exist.
int bios_disk_verify(int unit);

// The drive (0 = A:) that a DOS path lies on: its own letter, else the current drive.
int path_drive(const char* dos_path);

// A DOS path turned into the host path it names, for the services of dos.h: 0 or a DOS error
// (DOS_INVALID_DRIVE, DOS_PATH_NOT_FOUND, DOS_NOT_READY). The last component need not exist.
int resolve_path(const char* dos_path, std::string& host_path);

}  // namespace pc
