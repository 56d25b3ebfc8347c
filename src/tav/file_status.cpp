// The status record of a path as DOS gives it (declared in archive_format.h).
#include "pc/dos.h"
#include "tav/archive_format.h"

// Looks the path up and converts the result; a DOS error code is returned at once, with st,
// attributes and found untouched. A caller that already holds a DosStat can use file_status_of
// alone.
int read_file_status(const char* path, FileStatus& st, uint16_t& attributes, pc::DosStat* found) {
  pc::DosStat ds{};
  if (int error = pc::dos_stat(path, ds)) return error;
  if (found) *found = ds;
  file_status_of(ds, st, attributes);
  return 0;
}

void file_status_of(const pc::DosStat& ds, FileStatus& st, uint16_t& attributes) {
  st = FileStatus{};
  if (ds.is_device) {
    st.device = -1;
    st.mode = 0x2180;
  } else {
    st.device = static_cast<int16_t>(ds.drive);
    if (ds.attributes & pc::ATTR_DIRECTORY)
      st.mode = 0x4140;
    else
      st.mode = (ds.attributes & pc::ATTR_READ_ONLY) ? 0x8100 : 0x8180;
  }
  st.link_count = 1;
  st.raw_device = st.device;
  // A directory is recorded with size 0, whatever size the lookup gave.
  st.size = (ds.attributes & pc::ATTR_DIRECTORY) ? 0 : static_cast<int32_t>(ds.size);
  // One date and time pair fills all three times.
  st.access_time = st.modification_time = st.change_time = pc::dos_time_to_calendar(ds.date, ds.time);
  attributes = ds.attributes;
}
