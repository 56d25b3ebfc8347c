// Making and removing directories on the host. Declared in host_medium.h.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "drives/current_dir.h"
#include "dos/disk_geometry.h"
#include "dos/host_medium.h"
#include "host/host_errors.h"
#include "drives/host_paths.h"

namespace pc {

int HostMedium::mkdir(const char* path) {
  HostPath p;
  if (int rc = locate(path, p, false)) return rc == DOS_FILE_NOT_FOUND ? DOS_PATH_NOT_FOUND : rc;
  if (p.is_device || p.exists) return DOS_ACCESS_DENIED;
  const Drive& d = drive_map().drives[p.drive];
  if (d.removable && free_clusters(d, p.root) == 0) return DOS_ACCESS_DENIED;  // a directory takes a cluster
  // check_change must pass before the host is touched; note_change runs only once mkdirat has
  // succeeded, so a failed call records no new name.
  if (int rc = check_change(p.at)) return rc;
  if (mkdirat(p.at.dir->fd, p.at.name.c_str(), 0777) != 0) return dos_error_from_errno(errno, DOS_PATH_NOT_FOUND);
  note_change(*p.at.dir, p.at.dir_seen, nullptr, &p.at.name);
  return DOS_OK;
}

int HostMedium::rmdir(const char* path) {
  HostPath p;
  if (int rc = locate(path, p, false)) return rc == DOS_FILE_NOT_FOUND ? DOS_PATH_NOT_FOUND : rc;
  if (p.is_device || !p.exists || !S_ISDIR(p.at.st.st_mode)) return DOS_PATH_NOT_FOUND;
  // No parts means the drive's root, which cannot be removed.
  if (p.parts.empty()) return DOS_ACCESS_DENIED;
  std::vector<std::string> current = current_dir_parts(p.drive);
  bool is_current = current.size() == p.parts.size();
  // Differing depths already settle it, so the loop indexes both lists within range and stops at
  // the first mismatch. With A\B current, removing A passes here (2 parts against 1), and the host
  // then refuses it while A still holds B.
  for (size_t i = 0; is_current && i < current.size(); ++i) is_current = same_name(current[i], p.parts[i]);
  if (is_current) return DOS_CURRENT_DIRECTORY;
  if (int rc = check_change(p.at)) return rc;
  // AT_REMOVEDIR makes this an rmdir: a directory that still has entries fails here, before either
  // record below is changed.
  if (unlinkat(p.at.dir->fd, p.at.name.c_str(), AT_REMOVEDIR) != 0) return dos_error_from_errno(errno, DOS_PATH_NOT_FOUND);
  forget_dir(*p.at.dir, p.at.name);
  note_change(*p.at.dir, p.at.dir_seen, &p.at.name, nullptr);
  return DOS_OK;
}

}  // namespace pc
