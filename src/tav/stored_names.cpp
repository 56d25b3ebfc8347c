// Stored names: normalised for the archive, and without a drive in the header (declared in
// archive_format.h).
#include "tav/archive_format.h"

bool normalise_name(const char* name, char out[STORED_NAME_SIZE]) {
  int i = 0;
  for (; name[i] != '\0'; ++i) {
    if (i == STORED_NAME_SIZE - 1) {
      out[0] = '\0';
      return false;
    }
    char c = name[i];
    if (c == '\\') c = '/';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    out[i] = c;
  }
  out[i] = '\0';
  return true;
}

const char* header_name(const char* entry_path) {
  return entry_path[0] != '\0' && entry_path[1] == ':' ? entry_path + 2 : entry_path;
}
