// The current drive and directories of this process. At start they come from QVR_CURDIR (set by
// a parent for its child), else from the host working directory when it lies inside a mapped
// drive, else they are the root of C: (or of the first mapped drive when C: is not mapped).
#include "drives/current_dir.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "pc/ascii_lower.h"
#include "pc/dos_codes.h"
#include "pc/drives.h"
#include "drives/host_paths.h"
#include "drives/image_paths.h"

namespace pc {
namespace {

// Separates the drives in QVR_CURDIR: '*' never appears in a directory that DOS can make current.
constexpr char CURDIR_SEPARATOR = '*';

struct CurrentDirs {
  bool initialised = false;
  int drive = 2;
  std::vector<std::string> parts[26];
  int medium[26] = {};  // the medium a removable drive's directory was set on
};

std::string dos_form(const std::vector<std::string>& parts) {
  std::string s;
  for (const std::string& p : parts) {
    if (!s.empty()) s += '\\';
    s += p;
  }
  return s;
}

void set_from_host_cwd(CurrentDirs& c) {
  std::error_code ec;
  std::filesystem::path cwd = std::filesystem::canonical(std::filesystem::current_path(ec), ec);
  if (ec) return;
  size_t best_length = 0;
  int best = -1;
  std::filesystem::path best_root;
  for (int d = 0; d < 26; ++d) {
    std::string root = drive_root(d);
    if (root.empty()) continue;
    std::filesystem::path real = std::filesystem::canonical(root, ec);
    if (ec) continue;
    std::filesystem::path rel = cwd.lexically_relative(real);
    if (rel.empty() || *rel.begin() == "..") continue;
    size_t length = real.native().size();
    if (best < 0 || length > best_length) {
      best = d;
      best_length = length;
      best_root = real;
    }
  }
  if (best < 0) return;
  c.drive = best;
  std::vector<std::string> parts;
  for (const auto& p : cwd.lexically_relative(best_root))
    if (p != ".") parts.push_back(p.string());
  if (dos_form(parts).size() <= MAX_DIR_LENGTH) c.parts[best] = parts;
  c.medium[best] = medium_inserted(best);
}

// Applies QVR_CURDIR: entries "L:\DIR\SUB" separated by '*', the first naming the current drive.
// A directory that does not exist leaves its drive at the root.
bool set_from_environment(const char* value) {
  bool first = true, current_set = false;
  std::string text = value;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find(CURDIR_SEPARATOR, pos);
    if (end == std::string::npos) end = text.size();
    std::string entry = text.substr(pos, end - pos);
    pos = end + 1;
    if (entry.size() < 3 || entry[1] != ':' || entry[2] != '\\') {
      first = false;
      continue;
    }
    int drive = drive_index(entry[0]);
    bool mapped = drive >= 0 && drive < 26 && drive_map().drives[drive].mapped;
    if (mapped) change_current_dir(entry.c_str());  // a drive without a disk keeps its root
    if (mapped && first) {
      set_current_drive(drive);
      current_set = true;
    }
    first = false;
  }
  return current_set;
}

CurrentDirs& dirs() {
  // Never destroyed: the programs' end-of-process handlers still resolve paths.
  static CurrentDirs& c = *new CurrentDirs;
  if (!c.initialised) {
    c.initialised = true;  // set first: the steps below call back into this module
    const DriveMap& map = drive_map();
    c.drive = -1;
    for (int d = 0; d < 26 && c.drive < 0; ++d)
      if (map.drives[d].mapped) c.drive = d;
    if (map.drives[2].mapped) c.drive = 2;
    for (int d = 0; d < 26; ++d) c.medium[d] = medium_inserted(d);
    const char* env = std::getenv("QVR_CURDIR");
    if (!env || !set_from_environment(env)) set_from_host_cwd(c);
  }
  return c;
}

}  // namespace

std::vector<std::string> current_dir_parts(int drive) {
  CurrentDirs& c = dirs();
  if (drive < 0 || drive >= 26) return {};
  if (drive_map().drives[drive].removable && medium_inserted(drive) != c.medium[drive]) {
    c.parts[drive].clear();
    c.medium[drive] = medium_inserted(drive);
  }
  return c.parts[drive];
}

void set_current_dir_parts(int drive, std::vector<std::string> parts) {
  CurrentDirs& c = dirs();
  c.parts[drive] = std::move(parts);
  c.medium[drive] = medium_inserted(drive);
}

int current_drive_index() { return dirs().drive; }

std::string current_dirs_for_child() {
  CurrentDirs& c = dirs();
  std::string text;
  auto add = [&](int d) {
    if (!text.empty()) text += CURDIR_SEPARATOR;
    text += static_cast<char>('A' + d);
    text += ":\\" + dos_form(current_dir_parts(d));
  };
  add(c.drive);
  for (int d = 0; d < 26; ++d)
    if (d != c.drive && drive_map().drives[d].mapped && !current_dir_parts(d).empty()) add(d);
  return text;
}

void restart_current_dirs() {
  CurrentDirs& c = dirs();
  c = CurrentDirs{};
  dirs();  // the current drive and directories as at program start
}

namespace {

// change_current_dir on a disk image.
int chdir_in_image(const char* path) {
  ImagePath p;
  int rc = image_path(path, false, p);
  if (rc == DOS_FILE_NOT_FOUND) return DOS_PATH_NOT_FOUND;
  if (rc != DOS_OK) return rc;
  fat::Entry e{};
  if (p.is_device || p.image.volume->lookup(p.inside, e) != DOS_OK || !(e.attributes & ATTR_DIRECTORY))
    return DOS_PATH_NOT_FOUND;
  if (p.inside.size() > MAX_DIR_LENGTH) return DOS_PATH_NOT_FOUND;
  set_current_dir_parts(p.drive, p.parts);
  return DOS_OK;
}

}  // namespace

int change_current_dir(const char* path) {
  if (on_image(path)) return chdir_in_image(path);
  HostPath p;
  int rc = locate(path, p);
  if (rc == DOS_FILE_NOT_FOUND || rc == DOS_ACCESS_DENIED) return DOS_PATH_NOT_FOUND;
  if (rc != DOS_OK) return rc;
  if (p.is_device || !p.exists || !S_ISDIR(p.at.st.st_mode)) return DOS_PATH_NOT_FOUND;
  if (dos_form(p.parts).size() > MAX_DIR_LENGTH) return DOS_PATH_NOT_FOUND;
  set_current_dir_parts(p.drive, p.parts);
  return DOS_OK;
}

int current_dir_text(int drive, std::string& text) {
  if (drive < 0 || drive >= 26 || !drive_map().drives[drive].mapped) return DOS_INVALID_DRIVE;
  text = dos_form(current_dir_parts(drive));
  return text.size() > MAX_DIR_LENGTH ? DOS_PATH_NOT_FOUND : DOS_OK;
}

int path_drive(const char* dos_path) {
  if (drive_index(dos_path[0]) >= 0 && dos_path[1] == ':') return drive_index(dos_path[0]);
  return current_drive_index();
}

void set_current_drive(int drive) {
  if (drive >= 0 && drive < 26 && drive_map().drives[drive].mapped) dirs().drive = drive;
}

}  // namespace pc
