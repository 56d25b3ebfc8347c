// The DOS services that name entries by path (delete, rename, replace, stat, attributes,
// directories) and free space, handed to the medium of the path's drive (medium.h). Declared in
// dos.h.
#include <algorithm>

#include "dos/medium.h"
#include "drives/current_dir.h"
#include "pc/break_key.h"
#include "pc/dos.h"
#include "pc/drives.h"

namespace pc {

int dos_delete(const char* path) {
  poll_break();
  return medium_of(path).remove(path);
}

int dos_rename(const char* from, const char* to) {
  poll_break();
  // Chosen from both paths, so that the image medium gets the call when either lies on an image
  // and can refuse a pair on different drives.
  return medium_of(from, to).rename(from, to);
}

int dos_replace(const char* from, const char* to, bool read_only_too) {
  poll_break();
  return medium_of(from, to).replace(from, to, read_only_too);
}

int dos_stat(const char* path, DosStat& out) {
  poll_break();
  if (int rc = medium_of(path).stat(path, out)) return rc;
  // A device has no stored time, so it shows the present moment; the medium leaves these fields
  // zero.
  if (out.is_device) calendar_to_dos_time(calendar_time(), out.date, out.time);
  return DOS_OK;
}

int dos_get_attributes(const char* path, uint16_t& attributes) {
  poll_break();
  return medium_of(path).get_attributes(path, attributes);
}

int dos_set_attributes(const char* path, uint16_t attributes) {
  poll_break();
  return medium_of(path).set_attributes(path, attributes);
}

int dos_mkdir(const char* path) {
  poll_break();
  return medium_of(path).mkdir(path);
}

int dos_rmdir(const char* path) {
  poll_break();
  return medium_of(path).rmdir(path);
}

int dos_get_disk_free(int drive, DiskFree& out) {
  poll_break();
  // Callers count 0 as the current drive and 1 as A:, the drive map 0 as A:, so 3 becomes index 2,
  // C:. The range test below must precede the map lookup it protects.
  int d = drive == 0 ? current_drive_index() : drive - 1;
  if (d < 0 || d >= 26 || !drive_map().drives[d].mapped) return DOS_INVALID_DRIVE;
  return medium_of_drive(d).disk_free(d, out);
}

int32_t disk_free_bytes(const DiskFree& d) {
  constexpr uint64_t MAX_BYTES = 0x7fffffff;
  // The first factor is widened so that the whole product is computed in 64 bits. 65,535 free
  // clusters of 128 sectors of 512 bytes make 4,294,901,760, which is then capped to 2,147,483,647
  // instead of turning negative.
  uint64_t bytes = uint64_t{d.free_clusters} * d.sectors_per_cluster * d.bytes_per_sector;
  return static_cast<int32_t>(std::min(bytes, MAX_BYTES));
}

}  // namespace pc
