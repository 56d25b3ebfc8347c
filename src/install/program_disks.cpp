// Program disk installation: the archiver copied into the product directory and run to unpack
// the program archive, then the configuration and the system files.
#include <cstdio>

#include "install/install.h"

namespace {

// The cursor is switched off before the window opens, and the text goes on row 0, the row
// disk_not_correct later overwrites.
void wait_window(int row, int rows, int cols, const char* text) {
  curoff();
  msg_open(row, 10, rows, cols, 2);
  msg_line(0, "%s", text);
  win_curset(1, 1);
}

// The notice of a missing file in the window open at the moment; 0 when the file is there after
// a key, 1 when the operation ends.
int disk_not_correct(const char* insert_line, const char* path) {
  clearkb();
  beep();
  msg_line(0, " Disk not correct.                    ");
  msg_line(1, "%s", insert_line);
  if (msg_wait() == KRO_ESC) return 1;
  if (drive_ready(source[0])) return 1;
  return filexist(path) ? 0 : 1;
}

}  // namespace

int install_disk() {
  const char s = source[0], t = target[0];
  char lines[4][31];
  std::snprintf(lines[0], sizeof lines[0], "%ld bytes free on %c", disk_free(t), t);
  std::snprintf(lines[1], sizeof lines[1], "Source => %c  Target => %c", s, t);
  lines[2][0] = '\0';
  std::snprintf(lines[3], sizeof lines[3], "Are you ready to continue?");
  const char* const question[4] = {lines[0], lines[1], lines[2], lines[3]};
  if (ask_answer(2, question, 4) != 0) return 1;
  if (drive_ready(s)) return 1;

  wait_window(6, 3, 39, " Please wait...                       ");
  char path[64];
  std::snprintf(path, sizeof path, "%s:\\qvrload.exe", source);
  if (!filexist(path)) {
    if (disk_not_correct(" Please insert Program Disk 1         ", path)) return 1;
    wait_window(5, 4, 45, " Please wait...                      ");
  }
  std::snprintf(path, sizeof path, "%c:\\quivar", t);
  makdir(path);
  char from[64], program[64];
  std::snprintf(from, sizeof from, "%c:\\qvrload.exe", s);
  std::snprintf(program, sizeof program, "%c:\\quivar\\qvrload.exe", t);
  copyfil(from, program, 1);
  std::snprintf(path, sizeof path, "%c:quivar.tav", s);
  if (!filexist(path)) {
    if (disk_not_correct(" Please insert Program Disk 1.        ", path)) return 1;
    wait_window(5, 4, 45, " Please wait...                       ");
  }

  char drive[4], archive[16];
  std::snprintf(drive, sizeof drive, "%c:", t);
  sys_command(drive);
  std::snprintf(archive, sizeof archive, "%c:\\quivar", s);
  const char* const argv[] = {program, "x", archive, "-s", nullptr};
  int result = sys_spawn(program, argv, RESTORE_ENVIRONMENT);

  curoff();
  const int config_error = result == 0 ? first_config() : 0;
  win_close(wnd);
  wnd = nullptr;
  if (result != 0) {
    curoff();
    clearkb();
    beep();
    msg_open(5, 10, 4, 45, 4);
    msg_line(1, " Installation failed! ");
    msg_line(3, " Press any key to continue.          ");
    msg_wait();
    return 0;
  }
  // Without its configuration the program is not installed: nothing claims that it is.
  if (config_error != 0) {
    config_not_written(config_error);
    return 1;
  }
  ck_config_sys();
  upt_autoexec_bat();
  load_config();
  clearkb();
  if (map_fname[0] == '\0' || map_fname[0] == ' ') {
    msg_open(5, 10, 6, 45, 2);
    msg_line(0, " PROGRAM disk installation completed.");
    msg_line(2, " Please be sure to 'ADD A MAP DATABASE'");
    msg_line(3, " before running QUIVAR.         ");
    msg_line(5, " Press any key to continue.          ");
  } else {
    msg_open(5, 10, 3, 45, 2);
    msg_line(0, " PROGRAM disk installation completed.");
    msg_line(2, " Press any key to continue.          ");
  }
  msg_wait();
  return 0;
}
