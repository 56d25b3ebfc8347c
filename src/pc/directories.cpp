// Making and removing directories. Declared in dos.h.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "pc/break_key.h"
#include "pc/current_dir.h"
#include "pc/disk_geometry.h"
#include "pc/dos.h"
#include "pc/host_errors.h"
#include "pc/host_paths.h"

namespace pc {

int dos_mkdir(const char* path) {
  poll_break();
  HostPath p;
  // Only the missing-file code is changed, to a missing path; other lookup errors pass through as
  // they are.
  if (int rc = locate(path, p)) return rc == DOS_FILE_NOT_FOUND ? DOS_PATH_NOT_FOUND : rc;
  if (p.is_device || p.exists) return DOS_ACCESS_DENIED;
  const Drive& d = drive_map().drives[p.drive];
  if (d.removable && free_clusters(d, p.root) == 0) return DOS_ACCESS_DENIED;  // a directory takes a cluster
  if (mkdir(p.host.c_str(), 0777) != 0) return dos_error_from_errno(errno, DOS_PATH_NOT_FOUND);
  return DOS_OK;
}

int dos_rmdir(const char* path) {
  poll_break();
  HostPath p;
  if (int rc = locate(path, p)) return rc == DOS_FILE_NOT_FOUND ? DOS_PATH_NOT_FOUND : rc;
  struct stat st {};
  // lstat does not follow links, so a symbolic link to a directory is refused here as a missing
  // path.
  if (p.is_device || !p.exists || lstat(p.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return DOS_PATH_NOT_FOUND;
  // The root has no parts. Tested before the comparison below, where an empty current directory
  // would match it and give DOS_CURRENT_DIRECTORY instead.
  if (p.parts.empty()) return DOS_ACCESS_DENIED;
  std::vector<std::string> current = current_dir_parts(p.drive);
  // Equal lengths keep the loop's index inside both lists. With current parts A, B, removing A
  // compares 2 with 1 and goes on to rmdir, which refuses a directory that is not empty.
  bool is_current = current.size() == p.parts.size();
  for (size_t i = 0; is_current && i < current.size(); ++i) is_current = same_name(current[i], p.parts[i]);
  if (is_current) return DOS_CURRENT_DIRECTORY;
  if (rmdir(p.host.c_str()) != 0) return dos_error_from_errno(errno, DOS_PATH_NOT_FOUND);
  return DOS_OK;
}

}  // namespace pc
