// The update of drive C's start-up files: FILES=30 in CONFIG.SYS, the product's batch directory on
// the path in AUTOEXEC.BAT, and the batch file that starts the product from anywhere.
//
// A start-up file is never missing or half-written: the new text is written in full beside it,
// the old file is copied to its backup, and the new one takes the old name in one step. When any
// of that fails the file stays as it was and nothing claims a change. The batch file is written
// before AUTOEXEC.BAT names its directory, so that the path never leads to a missing one.
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "install/install.h"

namespace {

// The longest line, line end included, that the CONFIG.SYS rule looks at (a 79-character
// chunk); pieces of longer lines are written unchanged.
constexpr size_t CONFIG_CHUNK = 79;

std::string upper(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

bool is_blank(char ch) { return ch == ' ' || ch == '\t'; }

// Calls `each` with every line (without its line end) and whether it has a line end.
template <typename Each>
void for_lines(const std::string& text, Each each) {
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) {
      each(text.substr(at), false);
      return;
    }
    each(text.substr(at, end - at), true);
    at = end + 1;
  }
}

// A FILES statement: FILES as the first word, optional blanks, then '='.
bool is_files_statement(const std::string& line) {
  size_t at = 0;
  while (at < line.size() && is_blank(line[at])) ++at;
  if (upper(line.substr(at, 5)) != "FILES") return false;
  for (at += 5; at < line.size() && is_blank(line[at]); ++at) {
  }
  return at < line.size() && line[at] == '=';
}

// The number after the first '=': at most 40 characters as the C library's atol reads them.
int files_value(const std::string& line) {
  std::string number = line.substr(line.find('=') + 1, 40);
  long value = std::strtol(number.c_str(), nullptr, 10);
  return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

// Replaces `path` by `text`: written in full as `fresh`, the old file copied to `backup` (named
// in capitals, as the notices name it to the user), then `fresh` renamed onto `path` in one step.
// 0, or the error of the step that failed, with `path` as it was and `fresh` gone.
int replace_system_file(const char* path, const char* fresh, const char* backup, const std::string& text) {
  int rc = txtwrite(fresh, text);
  if (rc == 0) rc = copyfil(path, backup, 1);
  if (rc == 0) rc = replfil(fresh, path);
  if (rc != 0) delfil(fresh, 0, 3);
  return rc;
}

// The batch file that starts the product from anywhere, written whole into its directory on the
// target drive t: 0, or the error with nothing written.
int write_quivar_bat(char t) {
  char path[40], text[40];
  std::snprintf(path, sizeof path, "%c:\\quivar\\bat", t);
  makdir(path);
  std::snprintf(path, sizeof path, "%c:\\quivar\\bat\\quivar.bat", t);
  std::snprintf(text, sizeof text, "CD %c:\\QUIVAR\nQUIVAR\n", t);
  return txtwrite(path, text);
}

// A notice white on green at row 5, column 10, 45 columns wide: one line per row from column 1
// (a null line leaves its row empty), closed by a key.
void notice(const char* const lines[], int rows) {
  clearkb();
  msg_open(5, 10, rows, 45, 2);
  for (int row = 0; row < rows; ++row)
    if (lines[row]) msg_line(row, "%s", lines[row]);
  msg_wait();
}

}  // namespace

std::string config_sys_text(const std::string& config_sys, bool* changed) {
  std::string out;
  *changed = false;
  for_lines(config_sys, [&](const std::string& line, bool has_end) {
    bool whole = line.size() + (has_end ? 1 : 0) <= CONFIG_CHUNK;
    if (whole && is_files_statement(line) && files_value(line) < 30) {
      out += "FILES=30\n";
      *changed = true;
    } else {
      out += line;
      if (has_end) out += '\n';
    }
  });
  return out;
}

bool autoexec_has_path(const std::string& autoexec) {
  bool found = false;
  for_lines(autoexec, [&](const std::string& line, bool) {
    std::string u = upper(line);
    if (u.find("PATH") != std::string::npos && u.find(":\\QUIVAR\\BAT") != std::string::npos) found = true;
  });
  return found;
}

std::string autoexec_text(const std::string& autoexec, char target_letter) {
  char statement[40];
  std::snprintf(statement, sizeof statement, "PATH=%c:\\QUIVAR\\BAT;%%PATH%%\n", target_letter);
  std::string out;
  bool placed = false;
  for_lines(autoexec, [&](const std::string& line, bool has_end) {
    out += line;
    if (has_end) out += '\n';
    if (upper(line).find("PATH") == std::string::npos) return;
    if (!has_end) out += '\n';
    out += statement;
    placed = true;
  });
  if (!placed) {
    if (!out.empty() && out.back() != '\n') out += '\n';
    out += statement;
  }
  return out;
}

int ck_config_sys() {
  curoff();
  std::string old_text;
  if (txtread("c:\\config.sys", old_text) != 0) return 1;
  bool changed = false;
  std::string new_text = config_sys_text(old_text, &changed);
  if (!changed || replace_system_file("c:\\config.sys", "c:\\config.new", "c:\\CONFIG.MAP", new_text) != 0)
    return 0;
  config_sys_updated = 1;
  static const char* const lines[] = {
      " Because the Install program has had to   ",
      " make changes to your CONFIG.SYS file, you",
      " must 'reboot' your computer before running",
      " QUIVAR.  You should complete the ",
      " installation of the QUIVAR Program Disk",
      " AND the QUIVAR Data Disks prior to   ",
      " 'rebooting'.  To 'reboot' your computer,  ",
      " hold down both the CTRL and ALT keys and  ",
      " press the DELETE key, or simply turn your",
      " computer off and then on again.          ",
      " Your old CONFIG.SYS can be found on your    ",
      " root directory named CONFIG.MAP.        ",
      nullptr,
      " Press any key to continue.       ",
  };
  notice(lines, 14);
  return 0;
}

int upt_autoexec_bat() {
  std::string old_text;
  if (txtread("c:\\autoexec.bat", old_text) != 0) return 1;
  const char t = target[0];
  char batch[40];
  std::snprintf(batch, sizeof batch, "%c:\\quivar\\bat\\quivar.bat", t);
  if (autoexec_has_path(old_text)) {
    // A run that ended before its batch file was written left the entry without it.
    if (!filexist(batch)) write_quivar_bat(t);
    return 1;
  }
  static const char* const question[] = {"Would you like to change your", "AUTOEXEC.BAT file so that ",
                                         "QUIVAR can be executed from", "anywhere on your PC?"};
  if (ask_answer(2, question, 4) != 0 || txtread("c:\\autoexec.bat", old_text) != 0) return 1;
  const bool had_batch = filexist(batch);
  if (write_quivar_bat(t) != 0) return 1;
  if (replace_system_file("c:\\autoexec.bat", "c:\\autoexec.qvr", "c:\\AUTOEXEC.MAP", autoexec_text(old_text, t)) != 0) {
    if (!had_batch) delfil(batch, 0, 3);
    return 1;
  }
  static const char* const lines[] = {
      " Your AUTOEXEC.BAT has been changed to ",
      " include the QUIVAR directory in the PATH   ",
      " command.  This will allow you to execute   ",
      " QUIVAR from anywhere on your PC.           ",
      nullptr,
      " Your old AUTOEXEC.BAT can be found on your  ",
      " root directory named AUTOEXEC.MAP.       ",
      nullptr,
      " Press any key to continue.            ",
  };
  notice(lines, 9);
  return 0;
}
