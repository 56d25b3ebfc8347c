// Map database installation: the identification file of data disk 1, the space check, the map
// file copied into the product's "files" directory, the archive unpacked and recorded.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "install/install.h"

namespace {

constexpr int NAME_MAX_LENGTH = 8;  // a DOS file base name
constexpr int GENERAL_FAILURE = 31;  // DOS's error code

const char* first_word(size_t* length) {
  const char* word = mapname + std::strspn(mapname, " \r\n");
  *length = std::strcspn(word, " \r\n");
  return word;
}

// A character that a DOS file name may hold: no separator, drive colon, dot or wildcard, so that
// the name read from a data disk names a file in the directory it is put in and nothing else.
bool dos_name_char(unsigned char c) {
  return std::isalnum(c) || c >= 0x80 || std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

// Why the first word of `mapname` is no database name, or nullptr when it is one. A device's name
// (CON, NUL, ...) names no file either: the map file's copy would read or write the device.
const char* name_refusal() {
  size_t length = 0;
  const char* word = first_word(&length);
  if (length > NAME_MAX_LENGTH) return " The map database name is too long:";
  if (length == 0 || !std::all_of(word, word + length, [](char c) { return dos_name_char(static_cast<unsigned char>(c)); }) ||
      isdevice(std::string(word, length).c_str()))
    return " The map database name is not a file name:";
  return nullptr;
}

// The database name: the first word of `mapname` in upper case; false when it is no DOS base
// name.
bool database_name(char (&name)[NAME_MAX_LENGTH + 1]) {
  size_t length = 0;
  const char* word = first_word(&length);
  if (name_refusal()) return false;
  for (size_t i = 0; i < length; ++i) name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[i])));
  name[length] = '\0';
  return true;
}

// The next line of a text as the C library's fgets takes it: at most size - 1 characters, up to
// and with the line end; false at the end of the text. The rest of a longer line is skipped, so
// that the next value is read from the start of its own line.
bool take_line(const std::string& text, size_t* pos, char* line, size_t size) {
  if (*pos >= text.size()) return false;
  size_t end = text.find('\n', *pos);
  size_t next = end == std::string::npos ? text.size() : end + 1;
  size_t n = std::min(next - *pos, size - 1);
  text.copy(line, n, *pos);
  line[n] = '\0';
  *pos = next;
  return true;
}

// One prompt for data disk 1, the second one in the error colours: 0 when the identification
// file is read after it, -1 when it is still missing, 1 when the user gave up.
int insert_data_disk(std::string* id, const char* path, bool second) {
  clearkb();
  beep();
  msg_open(5, 10, 3, 45, second ? 4 : 2);
  if (second) {
    msg_line(0, " Disk not correct.            ");
    msg_line(1, " Please insert Data Disk 1    ");
  } else {
    msg_line(0, " Please insert Data Disk 1    ");
  }
  if (msg_wait() == KRO_ESC) return 1;
  if (drive_ready(source[0])) return 1;
  return txtread(path, *id) == 0 ? 0 : -1;
}

int run_archiver(char t, const char* name) {
  char drive[4], program[32], archive[16];
  std::snprintf(drive, sizeof drive, "%c:", t);
  sys_command(drive);
  std::snprintf(program, sizeof program, "%c:\\quivar\\qvrload.exe", t);
  std::snprintf(archive, sizeof archive, "%c:\\%s", source[0], name);
  const char* const argv[] = {program, "x", archive, "-s", nullptr};
  return sys_spawn(program, argv, RESTORE_ENVIRONMENT);
}

// Records the database in the configuration file. A file that cannot be read is first written
// fresh, so that every line is whole when the map name goes in. 0, or the error of the file's
// writing (General failure when the fresh file cannot be read back).
int record_database(const char* name) {
  if (load_config() != 0) {
    if (int rc = first_config()) return rc;
    if (load_config() != 0) return GENERAL_FAILURE;
  }
  std::snprintf(map_name, sizeof map_name, "%s.qvr", name);
  return save_config();
}

}  // namespace

int add_database() {
  if (ask_drive()) return 1;
  curoff();
  const char s = source[0], t = target[0];
  char path[64];
  std::snprintf(path, sizeof path, "%c:\\QUIVAR\\QVRLOAD.EXE", t);
  if (!filexist(path)) {
    clearkb();
    beep();
    msg_open(7, 10, 5, 40, 4);
    msg_line(0, "%s does not exist.", path);
    msg_line(1, "Please install your Program Disk(s)");
    msg_line(2, "prior to installing your Data Disks.");
    msg_line(4, "Press any key.");
    msg_wait();
    return 1;
  }
  if (get_id()) return 1;
  curoff();
  char name[NAME_MAX_LENGTH + 1];
  database_name(name);
  clearkb();
  msg_open(6, 10, 6, 39, 2);
  msg_line(0, "The %s map database consists of", name);
  msg_line(1, "%d files totalling %ld bytes", diskno, mapsize);
  msg_line(2, "of storage.  Copying these files may ");
  msg_line(3, "take a few minutes.                  ");
  msg_line(5, "Press any key to continue.          ");
  if (msg_wait() == KRO_ESC) return 1;
  if (drive_ready(s)) return 1;

  std::snprintf(path, sizeof path, "%s:\\%s.qvr", source, name);
  if (!filexist(path)) {
    clearkb();
    beep();
    msg_open(7, 10, 2, 40, 4);
    msg_line(0, "%s does not exist", path);
    msg_line(1, "Press any key");
    msg_wait();
    return 1;
  }
  msg_open(6, 10, 3, 39, 2);
  msg_line(0, " Please wait...                       ");
  std::snprintf(path, sizeof path, "%c:\\quivar", t);
  makdir(path);
  std::snprintf(path, sizeof path, "%c:\\quivar\\files", t);
  makdir(path);
  char from[64];
  std::snprintf(from, sizeof from, "%c:\\%s.qvr", s, name);
  std::snprintf(path, sizeof path, "%c:\\quivar\\files\\%s.qvr", t, name);
  copyfil(from, path, 1);
  syspause(0, 0, 2, 0);
  int result = run_archiver(t, name);
  curoff();
  std::snprintf(path, sizeof path, "%s:\\quivar\\$vrprn.tmp", target);
  delfil(path, 0, 3);
  const int config_error = result == 0 ? record_database(name) : 0;
  win_close(wnd);
  wnd = nullptr;
  if (config_error != 0) config_not_written(config_error);
  return result == 0 && config_error == 0 ? 0 : 1;
}

void load_id_text(const std::string& id) {
  size_t pos = 0;
  char line[15];
  if (!take_line(id, &pos, mapname, sizeof mapname)) mapname[0] = '\0';
  mapsize = take_line(id, &pos, line, sizeof line) ? std::atol(line) : 0;
  diskno = take_line(id, &pos, line, sizeof line) ? static_cast<int>(std::atol(line)) : 0;
}

int get_id() {
  char path[32];
  std::snprintf(path, sizeof path, "%s:\\quivar.id", source);
  std::string id;
  if (txtread(path, id) != 0) {
    int rc = insert_data_disk(&id, path, false);
    if (rc > 0) return 1;
    if (rc < 0 && insert_data_disk(&id, path, true) != 0) return 1;
  }
  load_id_text(id);

  char name[NAME_MAX_LENGTH + 1];
  if (!database_name(name)) {
    clearkb();
    beep();
    msg_open(5, 10, 4, 45, 4);
    msg_line(0, "%s", name_refusal());
    size_t length = 0;
    const char* word = first_word(&length);
    msg_line(1, " %.*s", static_cast<int>(length < 40 ? length : 40), word);
    msg_line(3, " Press any key to continue.");
    msg_wait();
    return 1;
  }
  if (targetsize >= mapsize) return 0;
  clearkb();
  msg_open(5, 10, 5, 45, 4);
  msg_line(0, "Not enough space on target disk");
  msg_line(1, "%ld bytes on targe disk", targetsize);
  msg_line(2, "%ld bytes required", mapsize);
  msg_line(4, "Press any key.");
  beep();
  msg_wait();
  return 49;
}
