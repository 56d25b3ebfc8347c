// File dates and times: DOS's packed local date and time on the host's modification time.
// Declared in dos.h.
#include <sys/stat.h>

#include <cerrno>
#include <ctime>

#include "pc/break_key.h"
#include "pc/dos.h"
#include "dos/image_files.h"
#include "pc/file_handles.h"
#include "host/host_errors.h"
#include "host/packed_time.h"

namespace pc {

int dos_get_file_time(int handle, uint16_t& date, uint16_t& time) {
  poll_break();
  if (int rc = image_file_time(handle, false, date, time); rc >= 0) return rc;
  int fd = -1;
  if (int rc = host_descriptor(handle, fd)) return rc;
  struct stat st {};
  time_t when = fd >= 0 && fstat(fd, &st) == 0 ? st.st_mtime : std::time(nullptr);
  time_to_packed(when, date, time);
  return DOS_OK;
}

int dos_set_file_time(int handle, uint16_t date, uint16_t time) {
  poll_break();
  if (int rc = image_file_time(handle, true, date, time); rc >= 0) return rc;
  int fd = -1;
  if (int rc = host_descriptor(handle, fd)) return rc;
  if (fd < 0) return DOS_OK;  // a device keeps no time
  struct timespec times[2] = {{0, UTIME_OMIT}, {packed_to_time(date, time), 0}};
  if (futimens(fd, times) != 0) return dos_error_from_errno(errno, DOS_ACCESS_DENIED);
  return DOS_OK;
}

}  // namespace pc
