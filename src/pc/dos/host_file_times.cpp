// File dates and times: DOS's packed local date and time on the host's modification time.
// Declared in host_file.h and host_medium.h.
#include <sys/stat.h>

#include <cerrno>
#include <ctime>

#include "dos/host_file.h"
#include "dos/host_medium.h"
#include "host/host_errors.h"
#include "host/packed_time.h"

namespace pc {

int get_descriptor_time(int fd, uint16_t& date, uint16_t& time) {
  struct stat st {};
  time_t when = fd >= 0 && fstat(fd, &st) == 0 ? st.st_mtime : std::time(nullptr);
  time_to_packed(when, date, time);
  return DOS_OK;
}

int set_descriptor_time(int fd, uint16_t date, uint16_t time) {
  if (fd < 0) return DOS_OK;  // a device keeps no time
  struct timespec times[2] = {{0, UTIME_OMIT}, {packed_to_time(date, time), 0}};
  if (futimens(fd, times) != 0) return dos_error_from_errno(errno, DOS_ACCESS_DENIED);
  return DOS_OK;
}

int HostFile::file_time(bool set, uint16_t& date, uint16_t& time) {
  return set ? set_descriptor_time(fd_, date, time) : get_descriptor_time(fd_, date, time);
}

}  // namespace pc
