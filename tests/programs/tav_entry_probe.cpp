// Test program: qvrload's start-up and command line without a command. Prints the settings as
// "field=value" lines, then asks "Backup %s?" for every name and prints the answer, then pauses
// as option y does. The name "busy" instead keeps the program busy in DOS services until a break.
#include <cstring>

#include "pc/console.h"
#include "pc/dos.h"
#include "tav/command_line.h"
#include "tav/dialogs.h"
#include "tav/run_settings.h"

int main(int argc, char** argv) {
  start_up();
  CommandNames names = parse_command_line(argc, argv);
  const RunSettings& s = run_settings;
  pc::out_printf("command=%c\nfile_mode=%d\ndrive=%s\narchive_name=%s\ndisk_label=%s\nset_name=%s\n",
                 s.command, s.file_mode, s.drive, s.archive_name, s.disk_label, s.set_name);
  pc::out_printf("temp_dir=%s\ntemp_file=%s\n", s.temp_dir, s.temp_file);
  const struct {
    const char* name;
    int value;
  } flags[] = {
      {"keep_archive_bit", s.keep_archive_bit}, {"compress_files", s.compress_files},
      {"delete_after", s.delete_after},         {"erase_disk", s.erase_disk},
      {"format_disk", s.format_disk},           {"write_log", s.write_log},
      {"modified_only", s.modified_only},       {"password_set", s.password_set},
      {"quiet", s.quiet},                       {"subdirs", s.subdirs},
      {"ask_each", s.ask_each},                 {"wait_first", s.wait_first},
      {"pause_on_error", s.pause_on_error},     {"to_current_dir", s.to_current_dir},
      {"newer_only", s.newer_only},             {"ask_overwrite", s.ask_overwrite},
      {"relative", s.relative},                 {"unique", s.unique},
  };
  for (const auto& f : flags) pc::out_printf("%s=%d\n", f.name, f.value);
  for (int i = 0; i < names.count; ++i) pc::out_printf("name=%s\n", names.names[i]);

  for (int i = 0; i < names.count; ++i) {
    if (std::strcmp(names.names[i], "busy") == 0) {
      pc::out_printf("busy\n");
      pc::flush_all();
      for (;;) pc::delay_ms(10);
    }
    int yes = ask_yes_no("Backup %s?", names.names[i]);
    pc::out_printf("answer %s=%s\n", names.names[i], yes ? "yes" : "no");
  }
  error_pause();
  pc::out_printf("end\n");
  end_run(0);
}
