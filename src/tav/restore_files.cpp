// The x command: each file written under a temporary name, put in place once its checksum matched.
#include "tav/restore_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/dos.h"
#include "tav/restore_entries.h"
#include "tav/run_settings.h"
#include "tav/volume_reader.h"

namespace {

// The temporary file being written, deleted by the end of the process unless it was put in place.
char temp_path[TARGET_PATH_SIZE + 16] = "";

// The length of a path's directory part, its last separator included.
int dir_length(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const char* backslash = std::strrchr(path, '\\');
  if (!slash || (backslash && backslash > slash)) slash = backslash;
  return slash ? static_cast<int>(slash - path) + 1 : 0;
}

// A name that does not exist yet in the directory of reader.target_path.
bool choose_temp_path() {
  const char* path = reader.target_path;
  for (int n = 0; n < 10000; ++n) {
    std::snprintf(temp_path, sizeof temp_path, "%.*s~tav%04d.tmp", dir_length(path), path, n);
    pc::DosStat st{};
    int status = pc::dos_stat(temp_path, st);
    if (status == pc::DOS_FILE_NOT_FOUND) return true;
    if (status != pc::DOS_OK) break;  // the directory is missing or cannot be read
  }
  temp_path[0] = '\0';
  return false;
}

int create_temp() {
  static bool cleanup_registered = false;
  if (!cleanup_registered) {
    std::atexit(discard_temporary_file);
    cleanup_registered = true;
  }
  if (!choose_temp_path()) return 1;
  if (pc::dos_create(temp_path, 0, reader.target_fd) != 0) {
    reader.target_fd = -1;
    temp_path[0] = '\0';
    return 1;
  }
  return 0;
}

// Renames the finished file over reader.target_path in one step: at every moment the name holds
// the old file or the new one, and an existing file is never changed itself (a hard link to it
// elsewhere keeps its contents and attributes). A read-only file is replaced too, as the restore
// has always overwritten read-only files.
int put_in_place() {
  if (pc::dos_replace(temp_path, reader.target_path) != 0) return 1;
  temp_path[0] = '\0';
  return 0;
}

}  // namespace

void discard_temporary_file() {
  if (!temp_path[0]) return;
  if (reader.target_fd >= 0) {
    pc::dos_close(reader.target_fd);
    reader.target_fd = -1;
  }
  pc::dos_delete(temp_path);
  temp_path[0] = '\0';
}

int create_target() {
  if (create_temp() == 0) return 0;
  return make_dirs_and_create(reader.target_path);
}

int make_dirs_and_create(const char* path) {
  char dir[TARGET_PATH_SIZE];
  for (int i = 1; path[i]; ++i) {
    if (path[i] != '/') continue;
    std::memcpy(dir, path, static_cast<size_t>(i));
    dir[i] = '\0';
    pc::dos_mkdir(dir);
  }
  return create_temp();
}

void finish_file() {
  if (reader.target_fd != -1) {
    uint16_t date = 0, time = 0;
    pc::calendar_to_dos_time(current_header.status.modification_time, date, time);
    pc::dos_set_file_time(reader.target_fd, date, time);
    int status = pc::dos_close(reader.target_fd);
    reader.target_fd = -1;
    if (status != 0) fatal_popup("Error in closing %s", reader.target_path);
    if (put_in_place() != 0) {
      discard_temporary_file();
      fatal_popup("Can't create %s", reader.target_path);
    }
    if (!run_settings.keep_archive_bit) current_header.attributes &= ~pc::ATTR_ARCHIVE;
  }
  pc::dos_set_attributes(reader.target_path, current_header.attributes);
}
