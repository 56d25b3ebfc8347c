// Directory search: findfrst and findnxt on the DOS find services, and filexist.
#include <cstring>

#include "pc/dos.h"
#include "winlib/winlib.h"
#include "winlib/winlib_internal.h"

namespace {

void take(const pc::DosFind& f, find_rec* found) {
  std::memset(found->reserved, 0, sizeof found->reserved);
  found->attrib = static_cast<char>(f.attributes);
  found->time = f.time;
  found->date = f.date;
  found->size = static_cast<long>(f.size);
  std::memcpy(found->name, f.name, sizeof found->name);
  found->search = f.search;
}

}  // namespace

int findfrst(const char* pattern, int mask, find_rec* found) {
  pc::DosFind f{};
  if (pc::dos_find_first(pattern, static_cast<uint16_t>(mask), f) != 0) return -1;
  take(f, found);
  return 0;
}

int findnxt(find_rec* found) {
  pc::DosFind f{};
  f.search = found->search;
  if (pc::dos_find_next(f) != 0) {
    found->search = 0;
    return -1;
  }
  take(f, found);
  return 0;
}

int find_any(const char* pattern, int mask) {
  pc::DosFind f{};
  if (pc::dos_find_first(pattern, static_cast<uint16_t>(mask), f) != 0) return 0;
  pc::dos_find_close(f);
  return 1;
}

// Any file (read-only, hidden, system or archive), never a directory or the volume label.
int filexist(const char* path) { return find_any(path, 0x27); }
