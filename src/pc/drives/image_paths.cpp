// DOS paths inside disk images. Declared in image_paths.h.
#include "drives/image_paths.h"

#include "drives/current_dir.h"
#include "drives/path_components.h"
#include "pc/dos_codes.h"
#include "pc/dos_names.h"

namespace pc {

bool on_image(const char* dos_path) { return drive_holds_image(path_drive(dos_path)); }

int image_path(const char* dos_path, bool to_change, ImagePath& out) {
  out = ImagePath{};
  // A wildcard names nothing in an image, and a device name is the device, as written: on the
  // way to the last component or in it.
  auto rule = [&out](const std::string& part, bool last) {
    if (has_wildcard(part)) return last ? DOS_FILE_NOT_FOUND : DOS_PATH_NOT_FOUND;
    if (last && device_name(part, out.device)) out.is_device = true;
    return DOS_OK;
  };
  if (int rc = split_dos_path(dos_path ? dos_path : "", out.drive, out.parts, rule)) return rc;
  for (const std::string& p : out.parts) {
    if (!out.inside.empty()) out.inside += '\\';
    out.inside += p;
  }
  return drive_image(out.drive, to_change, out.image);
}

uint64_t image_file_device(const MountedImage& image) {
  return (uint64_t{1} << 63) | ((static_cast<uint64_t>(image.device) << 32) ^ static_cast<uint64_t>(image.inode));
}

}  // namespace pc
