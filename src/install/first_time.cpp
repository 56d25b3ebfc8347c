// First-time installation (drives, printer, program disks) and the start of the installed
// product in the installer's place.
#include "install/install.h"

int first_time() {
  if (ask_drive()) return 1;
  if (printer_setup()) return 1;
  if (install_disk()) return 1;
  return 0;
}

int Exec_Quivar() {
  m_curoff();
  curoff();
  clearkb();
  if (config_sys_updated == 1) {
    msg_open(5, 10, 11, 45, 2);
    msg_line(0, " Because the Install program has had to   ");
    msg_line(1, " make changes to your CONFIG.SYS file, you");
    msg_line(2, " must 'reboot' your computer before running");
    msg_line(3, " QUIVAR.  To 'reboot' your computer,  ");
    msg_line(4, " hold down both the CTRL and ALT keys and  ");
    msg_line(5, " press the DELETE key, or simply turn your");
    msg_line(6, " computer off and then on again.          ");
    msg_line(7, " Your old CONFIG.SYS can be found on your    ");
    msg_line(8, " root directory named CONFIG.MAP.        ");
    msg_line(10, " Press any key to continue.       ");
    msg_wait();
    return 0;
  }
  if (target[0] == '*') target[0] = get_target();
  // Without a drive ('*' after Esc) there is no configuration to read and no product to start.
  bool drive_chosen = target[0] != '*';
  if (drive_chosen) load_config();
  target[1] = ':';
  target[2] = '\0';
  curoff();
  if (!drive_chosen || map_fname[0] == '\0' || map_fname[0] == ' ') {
    clearkb();
    beep();
    msg_open(5, 10, 4, 45, 4);
    msg_line(0, " You MUST 'ADD A MAP DATABASE' ");
    msg_line(1, " before running QUIVAR.         ");
    msg_line(3, " Press any key to continue.          ");
    msg_wait();
    return 0;
  }
  sys_command(target);
  chadir("\\quivar");
  const char* const argv[] = {"quivar.exe", nullptr};
  sys_exec("quivar.exe", argv);
  return -1;
}
