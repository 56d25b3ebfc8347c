// The t command: tests every selected entry of the set by its checksum (declared in restore.h).
#include "pc/console.h"
#include "tav/dialogs.h"
#include "tav/restore.h"
#include "tav/restore_entries.h"
#include "tav/run_settings.h"
#include "tav/stage_restore.h"
#include "tav/volume_reader.h"

void test_files(int count, char** names) {
  int tested = 0;
  long total = 0;
  int checksum_errors = 0;  // a checksum error ends the run, so a summary always shows 0
  ask_disk();
  while (next_entry()) {
    bool directory = is_directory_entry();
    int selected = !directory && entry_selected(count, names, stored_name);
    set_target_path();
    if (selected) selected = may_overwrite() && ask_yes_no("Test %s?", reader.target_path);
    if (selected && !run_settings.quiet)
      pc::out_printf("Testing %s (%ld)", reader.target_path, long{current_header.status.size});
    uint16_t sum = (current_header.compressed == 'Y' && selected) ? expand_entry(1)
                                                                   : copy_stored(selected, 1);
    if (!directory) {
      take_checksum(selected, sum);
      if (selected && !run_settings.quiet) pc::out_printf("  OK.\n");
    }
    if (selected) {
      ++tested;
      total += current_header.status.size;
    }
  }
  if (!run_settings.quiet) {
    pc::out_printf("\nTotal files tested = %d (%ld bytes)\n", tested, total);
    pc::out_printf("%d files with checksum errors were encountered.\n", checksum_errors);
  }
}
