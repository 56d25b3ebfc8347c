// The restore side's entry: the disk or archive, then the command x, t, v, l or i.
#include "tav/restore.h"

#include <cstdio>

#include "pc/console.h"
#include "pc/dos.h"
#include "tav/dialogs.h"
#include "tav/expand_ahead.h"
#include "tav/popup.h"
#include "tav/restore_entries.h"
#include "tav/restore_files.h"
#include "tav/run_settings.h"
#include "tav/safe_target.h"
#include "tav/stage_restore.h"
#include "tav/volume_reader.h"

void restore_command(int count, char** names, char command) {
  setup_reader();
  switch (command) {
    case 'l':
      list_files();
      break;
    case 'i':
      if (count > 0) show_usage();
      show_disk_info();
      break;
    case 'v':
      verify_files(count, names);
      break;
    case 't':
      test_files(count, names);
      break;
    default:
      extract_files(count, names);
      break;
  }
  end_run(0);
}

namespace {

// Refuses, with a message, an entry whose target would lie outside where the run may write.
int target_allowed() {
  bool within_current_dir = run_settings.to_current_dir || run_settings.relative;
  TargetPlace place = check_target(reader.target_path, within_current_dir);
  if (place == TargetPlace::inside) return 1;
  report_unsafe_target(place, reader.target_path, within_current_dir);
  error_pause();
  return 0;
}

// Makes a directory entry's directory (made_now tells whether it was missing). A file of that
// name stays as it is, attributes included (it may be a hard link to a file elsewhere): the entry
// is reported and skipped.
bool directory_made(const char* path, bool& made_now) {
  uint16_t attributes = 0;
  made_now = pc::dos_mkdir(path) == 0;
  if (made_now || pc::dos_get_attributes(path, attributes) != 0 || (attributes & pc::ATTR_DIRECTORY))
    return true;
  pc::err_printf("* * * Not restored, a file has the directory's name: %s\n", path);
  error_pause();
  return false;
}

}  // namespace

void extract_files(int count, char** names) {
  ask_disk();
  start_expanding();
  bool within_current_dir = run_settings.to_current_dir || run_settings.relative;
  const char* bound = nullptr;
  if (!confine_restore(within_current_dir, bound)) fatal_popup("Can't create %s", bound);
  while (next_entry()) {
    bool directory = is_directory_entry();
    bool made_now = false;
    int selected = entry_selected(count, names, stored_name);
    if (run_settings.to_current_dir && directory) selected = 0;
    set_target_path();
    if (selected) selected = target_allowed();
    if (selected) selected = may_overwrite() && ask_yes_no("Restore %s?", reader.target_path);
    if (selected) {
      if (reader.disk_win_open) {
        pop_print(reader.disk_win, 3, 2, "File:                                ");
        char line[8 + TARGET_PATH_SIZE];
        std::snprintf(line, sizeof line, "File:%s", reader.target_path);
        pop_print(reader.disk_win, 3, 2, line);
      }
      if (directory) {
        reader.target_fd = -1;
        if (!directory_made(reader.target_path, made_now)) selected = 0;
      } else if (create_target() != 0) {
        fatal_popup("Can't create %s", reader.target_path);
      }
    }
    uint16_t sum = (current_header.compressed == 'Y' && selected) ? expand_entry(0)
                                                                   : copy_stored(selected, 0);
    if (!directory) take_checksum(selected, sum);
    // A directory made now has no attributes but its own: those need not be given to it.
    if (selected && !(made_now && (current_header.attributes & ~pc::ATTR_DIRECTORY) == 0)) finish_file();
  }
  if (reader.disk_win_open) pop_close(reader.disk_win);
  if (!run_settings.quiet) pop_close_all();
}
