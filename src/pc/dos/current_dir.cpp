// The current directory and drive services (3Bh, 47h, 19h, 0Eh). Declared in dos.h.
#include <cstring>

#include "drives/current_dir.h"
#include "pc/break_key.h"
#include "pc/dos.h"

namespace pc {

int dos_chdir(const char* path) {
  poll_break();
  return change_current_dir(path);
}

int dos_get_current_dir(int drive, char* buffer) {
  poll_break();
  std::string s;
  int rc = current_dir_text(drive == 0 ? current_drive_index() : drive - 1, s);
  if (rc == DOS_OK) std::memcpy(buffer, s.c_str(), s.size() + 1);
  return rc;
}

int dos_get_current_drive() {
  poll_break();
  return current_drive_index();
}

int dos_set_current_drive(int drive) {
  poll_break();
  set_current_drive(drive);
  return 26;
}

}  // namespace pc
