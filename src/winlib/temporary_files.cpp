// Temporary files beside the file that they will replace.
#include <cstdio>

#include "pc/dos.h"
#include "winlib/winlib_internal.h"

namespace {

// The directory part of a path as written: up to its last separator, or its drive.
std::string directory_of(const char* path) {
  std::string p = path;
  size_t cut = p.find_last_of("\\/");
  if (cut != std::string::npos) return p.substr(0, cut + 1);
  return p.size() >= 2 && p[1] == ':' ? p.substr(0, 2) : std::string();
}

}  // namespace

std::string temporary_beside(const char* path) {
  std::string dir = directory_of(path);
  char name[16];
  for (int n = 0; n < 1000; ++n) {
    std::snprintf(name, sizeof name, "~COPY%03d.TMP", n);
    uint16_t attributes = 0;
    if (pc::dos_get_attributes((dir + name).c_str(), attributes) != 0) return dir + name;
  }
  return std::string();
}
