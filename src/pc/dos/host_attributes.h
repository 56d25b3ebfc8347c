// DOS attributes kept on the host: read-only is the owner's write permission; hidden, system and
// archive are the extended attribute user.DOSATTRIB, the text "0x%x" without a terminator. Where
// that attribute is missing (or the file system keeps none), a file reads as archive set and
// hidden and system clear, a directory as none of them.
#pragma once
#include <sys/stat.h>

#include <cstdint>

#include "drives/host_paths.h"

namespace pc {

// The attributes of an entry at a place of host_paths.h, whose status is entry.st (a link there
// is not followed).
uint16_t host_attributes(const HostEntry& entry);

// Stores the hidden, system and archive bits (read-only too, for other readers) of an open
// file; false with errno when the host cannot keep them.
bool store_attribute_bits(int fd, uint16_t attributes);

// Sets all four kept bits of the open file or directory fd whose status is st (read-only as the
// owner's write permission): 0, or DOS_ACCESS_DENIED for bits that cannot be set or kept. With
// no_value, the entry has no stored value yet (a file just made).
int set_attributes_of(int fd, const struct stat& st, uint16_t attributes, bool no_value = false);

// Sets the archive bit of an open file that has been written to (when it reads as clear).
void mark_archive(int fd);

}  // namespace pc
