// delfil: deleting every normal file that matches a pattern, optionally through the plain
// sub-directories first, and removing the emptied directories on request.
#include <cstdio>
#include <cstring>

#include "pc/dos.h"
#include "winlib/winlib.h"
#include "winlib/winlib_internal.h"

namespace {

// The longest directory part plus name that a DOS path holds (its 64-byte buffers); longer
// names are never cut, since a cut name could delete another file.
constexpr size_t NAME_MOST = 63;

// The call's parameters and buffers.
int del_recurse, del_dir_mode;
char del_pattern[NAME_MOST + 1];
char del_name[NAME_MOST + 1];

// del_name = directory + name; false when it does not fit.
bool set_name(const char* directory, const char* name) {
  return static_cast<size_t>(std::snprintf(del_name, sizeof del_name, "%s%s", directory, name)) <= NAME_MOST;
}

void delete_matching(const char* directory) {
  if (!set_name(directory, del_pattern)) return;
  int found = 0;
  find_rec f{};
  for (int rc = findfrst(del_name, 0, &f); rc == 0; rc = findnxt(&f)) {
    ++found;
    if (set_name(directory, f.name)) pc::dos_delete(del_name);
  }
  size_t n = std::strlen(directory);
  bool is_root = n <= 1 || directory[n - 2] == ':';
  if (is_root || !(del_dir_mode == 1 || (del_dir_mode == 2 && found))) return;
  std::snprintf(del_name, sizeof del_name, "%.*s", static_cast<int>(n - 1), directory);
  remdir(del_name);
}

// `directory` ends with a backslash.
void treat_directory(const char* directory) {
  if (!set_name(directory, "*.*")) return;
  if (del_recurse != 1) {
    if (find_any(del_name, 0x10)) delete_matching(directory);
    return;
  }
  find_rec f{};
  for (int rc = findfrst(del_name, 0x10, &f); rc == 0; rc = findnxt(&f)) {
    if (f.attrib != 0x10 || f.name[0] == '.') continue;
    char sub[NAME_MOST + 1];
    if (static_cast<size_t>(std::snprintf(sub, sizeof sub, "%s%s\\", directory, f.name)) <= NAME_MOST)
      treat_directory(sub);
  }
  delete_matching(directory);
}

}  // namespace

// Returns 0, or -1 without deleting anything when the directory part and the pattern together
// do not fit the 63 characters of a DOS path.
int delfil(const char* pattern, int recurse, int dir_mode) {
  del_recurse = recurse;
  del_dir_mode = dir_mode;
  const char* cut = std::strrchr(pattern, '\\');
  const char* slash = std::strrchr(pattern, '/');
  if (slash && (!cut || slash > cut)) cut = slash;
  char directory[NAME_MOST + 2];
  const char* name;
  if (cut) {
    name = cut + 1;
    std::snprintf(directory, sizeof directory, "%.*s\\", static_cast<int>(cut - pattern), pattern);
  } else if (pattern[0] && pattern[1] == ':') {
    name = pattern + 2;
    std::snprintf(directory, sizeof directory, "%.2s\\", pattern);
  } else {
    name = pattern;
    std::snprintf(directory, sizeof directory, "\\");
  }
  if (std::strlen(pattern) > NAME_MOST || std::strlen(directory) + std::strlen(name) > NAME_MOST) return -1;
  std::snprintf(del_pattern, sizeof del_pattern, "%s", name);
  treat_directory(directory);
  return 0;
}
