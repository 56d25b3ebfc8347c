// The medium of a drive: its disk's kind. Declared in medium.h.
#include "dos/medium.h"

#include "dos/host_medium.h"
#include "dos/image_medium.h"
#include "drives/image_media.h"
#include "pc/drives.h"

namespace pc {

const Medium& medium_of_drive(int drive) {
  if (drive_holds_image(drive)) return image_medium();
  return medium_table<HostMedium>;
}

const Medium& medium_of(const char* path) { return medium_of_drive(path_drive(path)); }

const Medium& medium_of(const char* from, const char* to) {
  if (drive_holds_image(path_drive(from))) return image_medium();
  return medium_of(to);
}

}  // namespace pc
