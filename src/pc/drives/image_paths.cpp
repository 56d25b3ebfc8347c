// DOS paths inside disk images. Declared in image_paths.h.
#include "drives/image_paths.h"

#include "drives/current_dir.h"
#include "pc/dos_codes.h"
#include "pc/dos_names.h"

namespace pc {

bool on_image(const char* dos_path) { return drive_holds_image(path_drive(dos_path)); }

int image_path(const char* dos_path, bool to_change, ImagePath& out, bool wildcards_last) {
  std::string text = dos_path ? dos_path : "";
  out = ImagePath{};
  out.drive = path_drive(text.c_str());
  if (out.drive < 0 || out.drive >= 26 || !drive_map().drives[out.drive].mapped) return DOS_INVALID_DRIVE;
  size_t pos = text.size() >= 2 && text[1] == ':' ? 2 : 0;
  bool absolute = pos < text.size() && (text[pos] == '\\' || text[pos] == '/');
  if (!absolute) out.parts = current_dir_parts(out.drive);
  std::vector<std::string> written;
  while (pos <= text.size()) {
    size_t end = text.find_first_of("\\/", pos);
    if (end == std::string::npos) end = text.size();
    written.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  for (size_t i = 0; i < written.size(); ++i) {
    std::string part = written[i];
    bool last = i + 1 == written.size();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!out.parts.empty()) out.parts.pop_back();
      continue;
    }
    while (part.size() > 1 && part.back() == '.') part.pop_back();
    if (has_wildcard(part) && !(last && wildcards_last)) return last ? DOS_FILE_NOT_FOUND : DOS_PATH_NOT_FOUND;
    if (last && device_name(part, out.device)) out.is_device = true;
    out.parts.push_back(part);
  }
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
