// The PC's command processor: the few commands this system runs, interpreted here; no host shell
// is ever started. Messages go to standard output, as the DOS command processor writes them,
// unless the command line ends in "> nul". Declared in process.h.
#include <filesystem>
#include <string>
#include <vector>

#include "pc/ascii_lower.h"
#include "pc/console.h"
#include "drives/current_dir.h"
#include "drives/image_media.h"
#include "pc/dos.h"
#include "pc/drives.h"
#include "pc/keyboard.h"
#include "pc/process.h"

namespace pc {
namespace {

struct Command {
  std::vector<std::string> words;
  bool quiet = false;  // output sent to nul
  bool bad_redirection = false;
};

std::string lower(std::string s) {
  for (char& c : s) c = ascii_lower(c);
  return s;
}

std::vector<std::string> split_words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

Command parse(const std::string& line) {
  Command c;
  std::string text = line;
  if (size_t gt = text.find('>'); gt != std::string::npos) {
    std::vector<std::string> target = split_words(text.substr(gt + 1));
    c.quiet = target.size() == 1 && lower(target[0]) == "nul";
    c.bad_redirection = !c.quiet;
    text.resize(gt);
  }
  c.words = split_words(text);
  return c;
}

// "X:" as a drive number (0 = A:), or -1.
int drive_word(const std::string& w) {
  if (w.size() != 2 || w[1] != ':') return -1;
  return drive_index(w[0]);
}

void say(const Command& c, const char* text) {
  if (!c.quiet) out_printf("%s", text);
}

int change_drive(const Command& c, int drive) {
  if (!drive_map().drives[drive].mapped) {
    say(c, "Invalid drive specification\n");
    return 1;
  }
  dos_set_current_drive(drive);
  return 0;
}

int erase(const Command& c) {
  if (c.words.size() < 2) {
    say(c, "Required parameter missing\n");
    return 1;
  }
  if (c.words.size() > 2) {
    say(c, "Too many parameters\n");
    return 1;
  }
  switch (dos_delete(c.words[1].c_str())) {
    case DOS_OK: return 0;
    case DOS_ACCESS_DENIED: say(c, "Access denied\n"); return 1;
    case DOS_INVALID_DRIVE: say(c, "Invalid drive specification\n"); return 1;
    case DOS_NOT_READY: say(c, "Drive not ready\n"); return 1;
    default: say(c, "File not found\n"); return 1;
  }
}

// Waits for Enter (true) or Esc, Ctrl-C or Ctrl-Break (false), as the format program asks for
// the disk before it starts.
bool disk_in_place() {
  for (;;) {
    uint16_t key = bios_read_key();
    uint8_t ch = key & 0xff;
    if (ch == '\r') return true;
    if (ch == 27 || ch == 3 || key == 0) return false;
  }
}

bool empty_directory(const std::string& root) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(root, ec)) {
    fs::remove_all(e.path(), ec);  // symbolic links are removed, not followed
    if (ec) return false;
  }
  return !ec;
}

int format(const Command& c) {
  int drive = c.words.size() == 2 ? drive_word(c.words[1]) : -1;
  if (drive < 0) {
    say(c, c.words.size() < 2 ? "Required parameter missing\n" : "Invalid drive specification\n");
    return 1;
  }
  const Drive& d = drive_map().drives[drive];
  if (!d.mapped) {
    say(c, "Invalid drive specification\n");
    return 1;
  }
  char letter = static_cast<char>('A' + drive);
  if (!d.removable) {
    if (!c.quiet) out_printf("Drive %c: is a fixed disk and is not formatted\n", letter);
    return 1;
  }
  if (!c.quiet) out_printf("Insert new diskette for drive %c:\nand press ENTER when ready...", letter);
  flush_all();
  bool go = disk_in_place();
  say(c, "\n");
  if (!go) {
    say(c, "Format terminated\n");
    return 1;
  }
  if (!drive_ready(drive) && !drive_holds_image(drive)) {
    say(c, "Drive not ready\nFormat terminated\n");
    return 1;
  }
  bool emptied = drive_holds_image(drive) ? format_drive_image(drive) == DOS_OK : empty_directory(drive_root(drive));
  set_current_dir_parts(drive, {});  // the disk's directories are gone
  if (!emptied) {
    say(c, "Format failed\n");
    return 1;
  }
  say(c, "Format complete\n");
  return 0;
}

}  // namespace

int run_command(const char* command_line) {
  if (!command_line) return 1;  // a command processor is present
  Command c = parse(command_line);
  if (c.bad_redirection) {
    out_printf("Only output to nul can be redirected\n");
    return 1;
  }
  if (c.words.empty()) return 0;
  std::string verb = lower(c.words[0]);
  if (int drive = drive_word(c.words[0]); drive >= 0 && c.words.size() == 1) return change_drive(c, drive);
  if (verb == "erase" || verb == "del") return erase(c);
  if (verb == "format") return format(c);
  say(c, "Bad command or file name\n");
  return 1;
}

}  // namespace pc
