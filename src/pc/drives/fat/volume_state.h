// What a mounted volume keeps between services: the image file, whether it is writable, and the
// boot sector and FAT as last decoded (used again while no write to an image has come between,
// else read again, the FAT decoded again only when its bytes differ); directories are read afresh
// by every service. And the walk of a path that the services share.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "drives/fat/boot_sector.h"
#include "drives/fat/directory.h"
#include "drives/fat/entry_names.h"
#include "drives/fat/fat_table.h"
#include "drives/fat/fat_volume.h"
#include "drives/fat/image_file.h"

namespace pc::fat {

struct VolumeState {
  ImageFile image;
  bool read_only = false;
  Layout layout;
  FatTable fat;

  // Reads the boot sector and the FAT again unless they are current: 0, or DOS_READ_FAULT when the
  // image is no longer a DOS disk or cannot be read.
  int refresh();
  // refresh() for a change: DOS_WRITE_PROTECTED on a read-only image.
  int refresh_for_change();
};

// Where a path leads.
struct Walk {
  std::vector<uint32_t> ancestors;  // first clusters of the directories from the root (0) down to `dir`
  Directory dir;                    // the directory that holds the last component (for the root: itself)
  RawName name{};                   // the last component in the entry's form
  bool root = false;                // the path names the root
  bool exists = false;
  size_t index = 0;                 // the entry's slot in dir, when it exists (and is not the root)
  Entry entry{};                    // the entry, when it exists
};

// Follows a path: 0, DOS_PATH_NOT_FOUND for a missing or unusable directory on the way or an
// invalid name there, DOS_FILE_NOT_FOUND for an invalid or wildcard last component (with the walk's
// dir and ancestors set, for callers that treat it otherwise), DOS_READ_FAULT.
int walk(VolumeState& v, std::string_view path, Walk& out);

// The slot in dir whose name is `name`, as a DOS program can see it: an entry (no label, long
// name or unusable name; a sub-directory only when it leads to a directory that is none of
// `ancestors`). Returns the index or dir.count().
size_t find_slot(const Directory& dir, const uint8_t* name, const std::vector<uint32_t>& ancestors, const Layout& l);

// Whether a directory entry that lies in the last of `ancestors` can be entered: its first cluster
// is a valid one, and none of the directories above.
bool enterable(const uint8_t* slot, const std::vector<uint32_t>& ancestors, const Layout& l);

// The packed local date and time now.
void now_packed(uint16_t& date, uint16_t& time);

}  // namespace pc::fat
