// Parsing qvrload's command line into run_settings: command, disk or archive, options, names.
#include "tav/command_line.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "pc/ascii_lower.h"
#include "pc/console.h"
#include "pc/dos.h"
#include "pc/drives.h"
#include "tav/cipher.h"
#include "tav/dialogs.h"
#include "tav/run_settings.h"

namespace {

// Turns the argument vector into run_settings, strictly from left to right. The command letter
// comes first because it decides what the option letters mean, and the archive argument settles
// file or drive mode. The temporary file's name is built last, as it depends on both that mode and
// option t. Refusals end the run inside the helpers, so the parser passes no errors back.
constexpr char DEFAULT_NAME[] = "tav.@@@";
// In drive mode the volume file has the default temporary file's name; a temporary file on the
// archive's drive takes this one, so that the two never are one file.
constexpr char APART_NAME[] = "tav.$$$";
// Leaves room for an added slash, the seven-character name and its zero: 41 + 1 + 7 + 1 = 50
// bytes.
constexpr size_t TEMP_DIR_MAX = sizeof run_settings.temp_file - sizeof DEFAULT_NAME - 1;  // 41

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

[[noreturn]] void refuse(const char* message, int status) {
  pc::err_write(message, std::strlen(message));
  end_run(status);
}

// Tells a drive from an archive file by length: "a" and "a:" both give drive "a:", while "ab"
// gives the file "ab.tav". An empty argument is refused as a drive.
void read_archive_argument(const char* arg) {
  RunSettings& s = run_settings;
  size_t n = std::strlen(arg);
  if (n >= 3 || (n == 2 && arg[1] != ':')) {
    bool has_extension = std::strchr(arg, '.') != nullptr;
    // The 4 is the length of ".tav"; >= keeps a byte for the terminating zero.
    if (n + (has_extension ? 0 : 4) >= sizeof s.archive_name) refuse("Archive name too long.\n", 1);
    std::strcpy(s.archive_name, arg);
    if (!has_extension) std::strcat(s.archive_name, ".tav");
    s.file_mode = 1;
    // The backup puts drive before archive_name to form the volume path, so it must be empty here.
    s.drive[0] = '\0';
    return;
  }
  if (!is_letter(arg[0])) {
    error_popup("Invalid drive specification ", "Press any key to continue.", false);
    end_run(1);
  }
  s.drive[0] = arg[0];
  s.drive[1] = ':';
  s.drive[2] = '\0';
}

[[noreturn]] void unknown_option(char typed) {
  pc::err_printf("Unknown option %c\n", typed);
  end_run(1);
}

// Reads one option argument; a letter that takes a value takes the rest of the argument.
void read_option_argument(char* arg, const char*& temp_dir) {
  RunSettings& s = run_settings;
  bool backup = s.command == 'c' || s.command == 'a';
  // Letters can be joined: "-sqpabc" sets s and q, then takes "abc" as the value of p.
  for (char* p = arg + 1; *p; ++p) {
    char typed = *p;
    char* value = p + 1;
    switch (pc::ascii_lower(typed)) {
      case 'a': s.keep_archive_bit = 1; break;
      case 'b':
        if (*value) s.disk_label = value;
        return;
      case 'c': (backup ? s.compress_files : s.to_current_dir) = 1; break;
      case 'd': (backup ? s.delete_after : s.newer_only) = 1; break;
      case 'e':
        if (!backup) unknown_option(typed);
        // Formatting wins over erasing in either order: "-ef" and "-fe" both leave only
        // format_disk set.
        if (!s.format_disk) s.erase_disk = 1;
        break;
      case 'f':
        if (!backup) unknown_option(typed);
        s.format_disk = 1;
        s.erase_disk = 0;
        break;
      case 'k':
        if (backup) unknown_option(typed);
        s.ask_overwrite = 1;
        break;
      case 'l':
        if (!backup) unknown_option(typed);
        s.write_log = 1;
        break;
      case 'm':
        if (!backup) unknown_option(typed);
        s.modified_only = 1;
        break;
      case 'n':
        if (!backup) unknown_option(typed);
        if (std::strlen(value) >= sizeof s.set_name) refuse("Name too long\n", 1);
        std::strcpy(s.set_name, value);
        return;
      case 'p':
        // The key must be derived before the wipe below, which empties the phrase in place.
        set_pass_phrase(value);
        s.password_set = 1;
        // The phrase lives on only as the cipher's key: wipe it from the arguments, which other
        // users can read from the process list.
        explicit_bzero(value, std::strlen(value));
        return;
      case 'q': s.quiet = 1; break;
      case 'r':
        if (backup) unknown_option(typed);
        s.relative = 1;
        break;
      case 's': s.subdirs = 1; break;
      case 't':
        if (!backup) unknown_option(typed);
        if (std::strlen(value) > TEMP_DIR_MAX) refuse("Temporary path too long.\n", 255);
        temp_dir = value;
        return;
      case 'u':
        if (backup) unknown_option(typed);
        s.unique = 1;
        break;
      case 'v': s.ask_each = 1; break;
      case 'w': s.wait_first = 1; break;
      case 'y': s.pause_on_error = 1; break;
      default: unknown_option(typed);
    }
  }
}

const char* last_component(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\' || *p == ':') name = p + 1;
  return name;
}

void build_temp_file(const char* temp_dir) {
  RunSettings& s = run_settings;
  // Option t was measured when read, but a directory from TMP is first measured here.
  if (std::strlen(temp_dir) > TEMP_DIR_MAX) refuse("Temporary path too long.\n", 255);
  std::strcpy(s.temp_dir, temp_dir);
  std::strcpy(s.temp_file, s.temp_dir);
  size_t n = std::strlen(s.temp_file);
  // An empty directory becomes "/", so the file goes to the root.
  if (n == 0 || (s.temp_file[n - 1] != '/' && s.temp_file[n - 1] != '\\')) std::strcat(s.temp_file, "/");
  const char* volume = s.file_mode ? s.archive_name : s.drive;
  // Case is ignored, as in DOS names. Directories are not compared: archive "C:/TAV.@@@" with
  // directory "C:/tmp" already gives "C:/tmp/tav.$$$".
  bool same_name = strcasecmp(last_component(s.archive_name), DEFAULT_NAME) == 0;
  std::strcat(s.temp_file, same_name && pc::path_drive(s.temp_file) == pc::path_drive(volume) ? APART_NAME : DEFAULT_NAME);
}

}  // namespace

CommandNames parse_command_line(int argc, char** argv) {
  RunSettings& s = run_settings;
  if (argc < 2) show_usage();
  const char* first = argv[1];
  char letter = pc::ascii_lower(first[0] == '-' ? first[1] : first[0]);
  // strchr also finds the terminating zero, so an empty command must be refused separately.
  if (letter == '\0' || !std::strchr("caxlitv", letter)) show_usage();
  s.command = letter;
  if (argc < 3) show_usage();
  read_archive_argument(argv[2]);
  // Defaults are set before the options are read, so that b and t can replace them.
  s.disk_label = "backup";
  const char* temp_dir = std::getenv("TMP");
  if (!temp_dir) temp_dir = "";
  int i = 3;
  // The first argument without a dash ends the options; later ones are names even if they begin
  // with a dash.
  for (; i < argc && argv[i][0] == '-'; ++i) read_option_argument(argv[i], temp_dir);
  build_temp_file(temp_dir);
  if ((s.command == 'c' || s.command == 'a') && i == argc) show_usage();  // nothing to store
  return {argc - i, argv + i};
}
