// A new drive map for the run, and the rooms that read the old one started again. Declared in
// drives.h.
#include "drives/current_dir.h"
#include "drives/host_dirs.h"
#include "pc/confinement.h"
#include "pc/drives.h"

namespace pc {

void use_drive_map(const DriveMap& map) {
  set_drive_map(map);
  forget_dirs();
  confine_changes(nullptr);
  restart_current_dirs();
}

}  // namespace pc
