// DOS services (interrupt 21h) as typed functions. Every function that can fail returns 0 or a
// DOS error code, as DOS returns AX with the carry flag set; results come back through references.
// Paths are DOS paths: an optional drive, either separator, any case (see drives.h).
#pragma once
#include <cstdint>

#include "pc/clock.h"
#include "pc/dos_codes.h"
#include "pc/dos_time.h"

namespace pc {

// Files. dos_create creates or truncates (3Ch) and sets the archive bit; a short count from
// dos_write on a full disk is not an error (DOS stores what fits and reports the count).
int dos_create(const char* path, uint16_t attributes, int& handle);
// Create new file (5Bh): as dos_create, but DOS_FILE_EXISTS when the name exists already.
int dos_create_new(const char* path, uint16_t attributes, int& handle);
int dos_open(const char* path, int mode, int& handle);
int dos_close(int handle);
int dos_read(int handle, void* buffer, uint32_t count, uint32_t& done);
int dos_write(int handle, const void* buffer, uint32_t count, uint32_t& done);
int dos_seek(int handle, int32_t offset, int from, int32_t& position);
int dos_delete(const char* path);
int dos_rename(const char* from, const char* to);
// Renames `from` onto `to` in one step, replacing a file of that name (which keeps its spelling):
// at every moment `to` names either the old file or the whole new one. The data of `from` is
// flushed to the disk first. DOS_ACCESS_DENIED when `to` is a directory, a device, or read-only
// unless read_only_too is set (the read-only file itself is then left unchanged, as is any hard link
// to it).
int dos_replace(const char* from, const char* to, bool read_only_too = false);

// Attributes (4300h, 4301h): read-only is the host's write permission; hidden, system and archive
// persist in the extended attribute user.DOSATTRIB.
int dos_get_attributes(const char* path, uint16_t& attributes);
int dos_set_attributes(const char* path, uint16_t attributes);

// Date and time by handle (5700h, 5701h), in DOS's packed local form:
// date = (year - 1980) << 9 | month << 5 | day; time = hour << 11 | minute << 5 | second / 2.
int dos_get_file_time(int handle, uint16_t& date, uint16_t& time);
int dos_set_file_time(int handle, uint16_t date, uint16_t time);

// Find first and next (4Eh, 4Fh). The mask selects, beyond normal files, hidden, system and
// directory entries, as DOS does; the pattern's last component may hold '*' and '?'.
// The record is self-contained (it holds the search, like the DTA's reserved bytes); a search
// that has returned DOS_NO_MORE_FILES holds nothing.
struct DosFind {
  uint8_t attributes;
  uint16_t time, date;
  uint32_t size;
  char name[256];  // host names longer than 8.3 are allowed
  int search;      // the PC's search slot; 0 when none is open
  uint64_t host_device, host_inode;  // the host file's identity, as dos_stat gives it
};
int dos_find_first(const char* pattern, uint16_t mask, DosFind& found);
int dos_find_next(DosFind& found);
void dos_find_close(DosFind& found);  // ends a search before it ran out

// What the C library's stat() gives a DOS program about a path: attributes (directory bit
// included), size, packed date and time, the drive (0 = A:), and whether it is a character
// device (NUL, CON, PRN, AUX, ...).
struct DosStat {
  uint16_t attributes;
  uint32_t size;
  uint16_t date, time;
  int drive;
  bool is_device;
  uint64_t host_device, host_inode;  // the host file's identity (0 for a device)
};
int dos_stat(const char* path, DosStat& st);

// Directories and drives. Drive numbers: 0 = A:, 1 = B:, ...; for dos_get_disk_free and
// dos_get_current_dir, 0 means the current drive and 1 = A:, as in DOS.
int dos_mkdir(const char* path);
int dos_rmdir(const char* path);
int dos_chdir(const char* path);
int dos_get_current_dir(int drive, char* buffer /* 64 bytes: no drive, no leading '\' */);
int dos_get_current_drive();
int dos_set_current_drive(int drive);  // returns the number of drive letters (26)

struct DiskFree {
  uint32_t total_clusters, free_clusters;
  uint16_t sectors_per_cluster, bytes_per_sector;
};
int dos_get_disk_free(int drive, DiskFree& out);  // DOS_INVALID_DRIVE for an unmapped drive
int32_t disk_free_bytes(const DiskFree& d);         // clamped to 2 GiB - 1

}  // namespace pc
