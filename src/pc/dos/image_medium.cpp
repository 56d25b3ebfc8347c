// The DOS services that name entries of a disk image by path. Declared in image_medium.h.
#include "dos/image_medium.h"

#include <cstring>

#include "dos/image_file.h"

#include "drives/current_dir.h"
#include "drives/image_paths.h"
#include "pc/dos_names.h"

namespace pc {
namespace {

// A path that must name an entry, not a device or the root.
int entry_path(const char* path, bool to_change, ImagePath& p) {
  // The root gets through here with p.parts empty, so a caller that has to refuse it tests that
  // itself after this returns.
  if (int rc = image_path(path, to_change, p)) return rc;
  if (p.is_device) return DOS_ACCESS_DENIED;
  return DOS_OK;
}

// Both paths of a rename on the same image.
int both_paths(const char* from, const char* to, ImagePath& a, ImagePath& b) {
  // Compared before either path is looked up, so a rename across drives gives this error even when
  // the source does not exist. It also catches a pair with one path on a host drive, since
  // medium_of sends a pair here when either lies on an image. Past this line both paths share a
  // drive, which is why the callers use a.image's volume for both.
  if (path_drive(from) != path_drive(to)) return DOS_NOT_SAME_DEVICE;
  if (int rc = entry_path(from, true, a)) return rc;
  // A target that cannot be found turns into access denied, as HostMedium::rename does, so that
  // file-not-found speaks of the source.
  if (int rc = entry_path(to, true, b)) return rc == DOS_FILE_NOT_FOUND ? DOS_ACCESS_DENIED : rc;
  if (a.parts.empty() || b.parts.empty()) return DOS_ACCESS_DENIED;
  return DOS_OK;
}

DosFind found_of(const fat::Entry& e, const MountedImage& image) {
  DosFind f{};
  f.attributes = e.attributes;
  f.time = e.time;
  f.date = e.date;
  f.size = e.size;
  // Copies at most one byte less than the array holds; the last byte keeps the zero from f{}, so
  // the name is terminated even when it is cut.
  std::strncpy(f.name, e.name, sizeof f.name - 1);
  f.host_device = image_file_device(image);
  // Device and place together identify the file. stat fills in the same pair, so a search result
  // can be matched with it.
  f.host_inode = e.place;
  return f;
}

// Creates (or empties, or with must_be_new only creates) or opens a file of a disk image.
int open_in_image(const char* path, bool create, bool must_be_new, uint16_t attributes, int access, Opened& out) {
  ImagePath p;
  if (int rc = image_path(path, create || access != OPEN_READ, p))
    return create && rc == DOS_FILE_NOT_FOUND ? DOS_PATH_NOT_FOUND : rc;  // as on the host
  if (p.is_device) {
    if (must_be_new) return DOS_FILE_EXISTS;
    out.is_device = true;
    out.device = p.device;
    return DOS_OK;
  }
  if (p.parts.empty()) return DOS_ACCESS_DENIED;  // the root
  fat::OpenFile f;
  int rc = create ? p.image.volume->create(p.inside, static_cast<uint8_t>(attributes), f, must_be_new)
                  : p.image.volume->open(p.inside, access, f);
  if (rc) return rc;
  // Built in place inside the variant because ImageFile can be neither copied nor moved: a second
  // object would close the same file on the volume again.
  out.file = std::make_unique<MediumFile>(std::in_place_type<ImageFile>, p.image, f, p.inside);
  return DOS_OK;
}

// The FAT image as a medium: each service on the image's volume, at the path inside it.
struct ImageMedium {
  static int create(const char* path, uint16_t attributes, bool must_be_new, Opened& out) {
    // With create true the access value decides nothing in open_in_image, since the path is
    // already resolved for a change.
    return open_in_image(path, true, must_be_new, attributes, OPEN_READ_WRITE, out);
  }

  static int open(const char* path, int access, Opened& out) {
    return open_in_image(path, false, false, 0, access, out);
  }

  // The path is not looked at, so the answer is the same for every name. ImageFile::give_name
  // refuses in turn, there being no unnamed file to name.
  static int create_unnamed(const char*, std::unique_ptr<MediumFile>&) { return DOS_INVALID_FUNCTION; }

  static int remove(const char* path) {
    ImagePath p;
    if (int rc = entry_path(path, true, p)) return rc;
    if (p.parts.empty()) return DOS_ACCESS_DENIED;
    return p.image.volume->remove(p.inside);
  }

  static int rename(const char* from, const char* to) {
    ImagePath a, b;
    if (int rc = both_paths(from, to, a, b)) return rc;
    return a.image.volume->rename(a.inside, b.inside);
  }

  static int replace(const char* from, const char* to, bool read_only_too) {
    ImagePath a, b;
    if (int rc = both_paths(from, to, a, b)) return rc;
    return a.image.volume->replace(a.inside, b.inside, read_only_too);
  }

  static int stat(const char* path, DosStat& out) {
    ImagePath p;
    if (int rc = image_path(path, false, p)) return rc;
    // Cleared once the path has resolved, so a bad path leaves out alone, while a failed lookup
    // below leaves it blank but for the drive. For a device, date and time stay zero until
    // dos_stat fills them in.
    out = DosStat{};
    out.drive = p.drive;
    if (p.is_device) {
      out.is_device = true;
      return DOS_OK;
    }
    fat::Entry e{};
    if (int rc = p.image.volume->lookup(p.inside, e)) return rc;
    out.attributes = e.attributes;
    out.size = e.size;
    out.date = e.date;
    out.time = e.time;
    out.host_device = image_file_device(p.image);
    out.host_inode = e.place;
    return DOS_OK;
  }

  static int get_attributes(const char* path, uint16_t& attributes) {
    ImagePath p;
    if (int rc = image_path(path, false, p)) return rc;
    if (p.is_device) {
      attributes = 0;
      return DOS_OK;
    }
    // The volume works in 8 bits and the caller's value has 16, so the bits go through a local; on
    // an error attributes is not touched.
    uint8_t bits = 0;
    if (int rc = p.image.volume->get_attributes(p.inside, bits)) return rc;
    attributes = bits;
    return DOS_OK;
  }

  static int set_attributes(const char* path, uint16_t attributes) {
    ImagePath p;
    if (int rc = entry_path(path, true, p)) return rc;
    // Refused before the cast, which would drop the high bits unnoticed: 0x120 would be stored as
    // 0x20.
    if (attributes > 0xff) return DOS_ACCESS_DENIED;
    return p.image.volume->set_attributes(p.inside, static_cast<uint8_t>(attributes));
  }

  static int mkdir(const char* path) {
    ImagePath p;
    // For a directory to be made, a missing part of the path is reported as path not found; rmdir
    // below maps the error the same way.
    if (int rc = entry_path(path, true, p)) return rc == DOS_FILE_NOT_FOUND ? DOS_PATH_NOT_FOUND : rc;
    if (p.parts.empty()) return DOS_ACCESS_DENIED;
    return p.image.volume->mkdir(p.inside);
  }

  static int rmdir(const char* path) {
    ImagePath p;
    if (int rc = entry_path(path, true, p)) return rc == DOS_FILE_NOT_FOUND ? DOS_PATH_NOT_FOUND : rc;
    if (p.parts.empty()) return DOS_ACCESS_DENIED;
    std::vector<std::string> current = current_dir_parts(p.drive);
    // The path is the current directory when it has as many components and each matches by
    // same_name. With GAMES\SAVE current, removing GAMES compares 2 with 1 and is not stopped
    // here; it goes on to the volume's rmdir. The size test must come first, as the loop indexes
    // p.parts by current's length.
    bool is_current = current.size() == p.parts.size();
    for (size_t i = 0; is_current && i < current.size(); ++i) is_current = same_name(current[i], p.parts[i]);
    if (is_current) return DOS_CURRENT_DIRECTORY;
    fat::Entry e{};
    // Looked up first so that a missing name and a plain file both give path not found, whatever
    // the volume's rmdir would answer.
    if (int rc = p.image.volume->lookup(p.inside, e)) return rc == DOS_FILE_NOT_FOUND ? DOS_PATH_NOT_FOUND : rc;
    if (!(e.attributes & ATTR_DIRECTORY)) return DOS_PATH_NOT_FOUND;  // a file, as on the host
    return p.image.volume->rmdir(p.inside);
  }

  static int find(const char* dir_part, const std::string& name_part, uint16_t mask, std::vector<DosFind>& found) {
    ImagePath p;
    if (int rc = image_path(dir_part, false, p)) return rc == DOS_FILE_NOT_FOUND ? DOS_PATH_NOT_FOUND : rc;
    if (p.is_device) return DOS_PATH_NOT_FOUND;
    if (name_part.empty()) return DOS_NO_MORE_FILES;
    fat::Search s;
    fat::Entry e{};
    int rc = p.image.volume->find_first(p.inside, name_part, static_cast<uint8_t>(mask), s, e);
    // The search state s carries the place from one call to the next, and entries are appended to
    // found without clearing it. Running out of entries is the normal end, so a search that
    // matches nothing returns DOS_OK and adds nothing. Any other error is returned, with the
    // entries gathered before it still in found.
    for (; rc == DOS_OK; rc = p.image.volume->find_next(s, e)) found.push_back(found_of(e, p.image));
    return rc == DOS_NO_MORE_FILES ? DOS_OK : rc;
  }

  static int disk_free(int drive, DiskFree& out) {
    MountedImage image;
    // The drive here counts from 0 for A:, already converted by dos_get_disk_free. out is written
    // after both calls succeed, so an error leaves it as it was.
    if (int rc = drive_image(drive, false, image)) return rc;
    fat::Space s{};
    if (int rc = image.volume->space(s)) return rc;
    out.total_clusters = s.total_clusters;
    out.free_clusters = s.free_clusters;
    out.sectors_per_cluster = s.sectors_per_cluster;
    out.bytes_per_sector = s.bytes_per_sector;
    return DOS_OK;
  }
};

}  // namespace

// The reference stays valid for the whole run, as the table is a static constant. A service
// missing from ImageMedium, or one with another signature, stops the build here.
const Medium& image_medium() { return medium_table<ImageMedium>; }

}  // namespace pc
