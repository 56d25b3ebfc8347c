// DOS attributes kept on the host: read-only is the owner's write permission; hidden, system and
// archive are the extended attribute user.DOSATTRIB, the text "0x%x" without a terminator. Where
// that attribute is missing (or the file system keeps none), a file reads as archive set and
// hidden and system clear, a directory as none of them.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace pc {

uint16_t host_attributes(const std::string& host, const struct stat& st);

// Stores the hidden, system and archive bits (read-only too, for other readers) of an open
// file or of a path; false with errno when the host cannot keep them.
bool store_attribute_bits(int fd, uint16_t attributes);
bool store_attribute_bits(const std::string& host, uint16_t attributes);

// Sets the archive bit of an open file that has been written to (when it reads as clear).
void mark_archive(int fd);

}  // namespace pc
