// The x command: each file written without a name (or under a temporary one where the host
// cannot make such a file), put in place once its checksum matched.
#include "tav/restore_files.h"


#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/dos.h"
#include "pc/file_handles.h"
#include "pc/process.h"
#include "tav/restore_entries.h"
#include "tav/run_settings.h"
#include "tav/volume_reader.h"

namespace {

// The temporary file being written, deleted by the end of the process unless it was put in place.
char temp_path[TARGET_PATH_SIZE + 16] = "";
// The file being written has no name yet: it vanishes when closed unnamed.
bool unnamed = false;

// The length of a path's directory part, its last separator included.
int dir_length(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const char* backslash = std::strrchr(path, '\\');
  if (!slash || (backslash && backslash > slash)) slash = backslash;
  return slash ? static_cast<int>(slash - path) + 1 : 0;
}

void register_cleanup() {
  static bool cleanup_registered = false;
  if (!cleanup_registered) {
    std::atexit(discard_temporary_file);
    cleanup_registered = true;
  }
}

// Gives the temporary name beside reader.target_path to what `take` makes of it: ~tavNNNN.tmp
// with NNNN from the process id, so that the first name tried is free unless a run of the same
// number left its file; the next numbers while a name is taken. take's last status; temp_path
// stays set only when it was 0.
template <class Take> int take_temp_name(Take take) {
  const char* path = reader.target_path;
  static const int first = pc::process_number() % 10000;
  int status = pc::DOS_FILE_EXISTS;
  for (int n = 0; n < 10000 && status == pc::DOS_FILE_EXISTS; ++n) {
    std::snprintf(temp_path, sizeof temp_path, "%.*s~tav%04d.tmp", dir_length(path), path, (first + n) % 10000);
    status = take(temp_path);
  }
  if (status != 0) temp_path[0] = '\0';
  return status;
}

// Creates the file to restore under the temporary name; 0 on success.
int create_temp() {
  auto create = [](const char* name) { return pc::dos_create_new(name, 0, reader.target_fd); };
  if (take_temp_name(create) == 0) return 0;
  reader.target_fd = -1;
  return 1;
}

// Opens the file to restore without a name in the target's directory, else under the temporary
// name; 0 on success.
int create_new_file() {
  register_cleanup();
  int status = pc::dos_create_unnamed(reader.target_path, reader.target_fd);
  unnamed = status == 0;
  if (status == 0) return 0;
  reader.target_fd = -1;
  if (status != pc::DOS_INVALID_FUNCTION) return status;
  return create_temp();
}

// Gives the unnamed file the target's name, or, when a file has that name already, the temporary
// name, to be renamed over it; then closes it. 0, or 1 when neither name could be given.
int name_and_close() {
  auto name_of = [](const char* path) { return path + dir_length(path); };
  int status = pc::dos_name_unnamed(reader.target_fd, name_of(reader.target_path));
  if (status == pc::DOS_FILE_EXISTS)
    status = take_temp_name([&](const char* path) { return pc::dos_name_unnamed(reader.target_fd, name_of(path)); });
  unnamed = false;
  pc::dos_close(reader.target_fd);
  reader.target_fd = -1;
  return status == 0 ? 0 : 1;
}

// Renames the finished file over reader.target_path in one step, its data on the disk first: at
// every moment the name holds the old file or the new one, and an existing file is never changed
// itself (a hard link to it elsewhere keeps its contents and attributes). A read-only file is
// replaced too, as the restore has always overwritten read-only files.
int put_in_place() {
  // A new name needs no flush first: there is no old file to keep.
  if (pc::dos_rename(temp_path, reader.target_path) != 0 &&
      pc::dos_replace(temp_path, reader.target_path, true) != 0)
    return 1;
  temp_path[0] = '\0';
  return 0;
}

}  // namespace

void discard_temporary_file() {
  if (unnamed) {
    pc::dos_close(reader.target_fd);
    reader.target_fd = -1;
    unnamed = false;
    return;
  }
  if (!temp_path[0]) return;
  if (reader.target_fd >= 0) {
    pc::dos_close(reader.target_fd);
    reader.target_fd = -1;
  }
  // It may have been made read-only already, with the entry's attributes.
  if (pc::dos_delete(temp_path) == pc::DOS_ACCESS_DENIED && pc::dos_set_attributes(temp_path, 0) == 0)
    pc::dos_delete(temp_path);
  temp_path[0] = '\0';
}

int create_target() {
  if (create_new_file() == 0) return 0;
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
  return create_new_file();
}

// A file gets its attributes and time on its descriptor, before it is put in place: the name
// never holds the new file with other attributes, and nothing is set on a file by its name.
void finish_file() {
  if (reader.target_fd != -1) {
    if (!run_settings.keep_archive_bit) current_header.attributes &= ~pc::ATTR_ARCHIVE;
    pc::set_handle_attributes(reader.target_fd, current_header.attributes);
    uint16_t date = 0, time = 0;
    pc::calendar_to_dos_time(current_header.status.modification_time, date, time);
    pc::dos_set_file_time(reader.target_fd, date, time);
    if (unnamed) {
      if (name_and_close() != 0) fatal_popup("Can't create %s", reader.target_path);
      if (!temp_path[0]) return;
    } else {
      int status = pc::dos_close(reader.target_fd);
      reader.target_fd = -1;
      if (status != 0) fatal_popup("Error in closing %s", reader.target_path);
    }
    if (put_in_place() != 0) {
      discard_temporary_file();
      fatal_popup("Can't create %s", reader.target_path);
    }
    return;
  }
  pc::dos_set_attributes(reader.target_path, current_header.attributes);
}
