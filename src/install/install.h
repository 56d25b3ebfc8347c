// The installer: its module-level state and its routines, shared by every installer file.
#pragma once
#include "winlib/winlib.h"

// ---- Installer state (install_state.cpp) ----

extern int config_sys_updated;  // 1 once CONFIG.SYS was rewritten in this run
extern char source[16];         // source drive letter, or '*' while none is chosen
extern char target[16];         // target drive letter, or '*'
extern long targetsize;         // free bytes on the target drive
extern WIN_PTR wnd;             // the message window open at the moment
extern char mapname[30];        // line 1 of the identification file
extern long mapsize;            // bytes the map database needs
extern int diskno;              // the number of files of the map database
extern char map_name[15];       // map file name to write as line 1 of config.ini
extern char map_fname[12];      // line 1 of config.ini as read

// Configuration values and the printer table.
struct PRINTER {
  char port[5];
  char driver[12];
  int number, resolution, orientation, page, reverse, emms;
};
extern int feature_color[12];
extern int c_speed, c_auto;
extern double zm_ratio;
extern PRINTER printer;
extern char printer_name[19][30];
extern char printer_driver[19][13];
extern int printer_max_res[19];

// ---- Entry and main menu ----

int mainmenu();
int wallpaper();
int twinkle();
int clearkb();

// ---- Program disk installation ----

int install_disk();

// ---- Map database installation ----

int add_database();
int get_id();

// ---- CONFIG.SYS and AUTOEXEC.BAT ----

int ck_config_sys();
int upt_autoexec_bat();

// ---- Printer and configuration file ----

int printer_setup();
int first_config();
int save_config();
int load_config();

// ---- Drives ----

int ask_drive();
char get_source();
char get_target();
int drive_ready(char letter);
long disk_free(char letter);

// ---- Line editor ----
// lwsline returns the key that ended the edit, or 0 at once for a field it refuses (shorter than
// one cell, 80 cells or more, or cut short of its template just before a fixed character).

int lwsline(int maxchar, char* buff, char mode, int bell, int autr, int upr, int spec, int fmt,
            const char* fmtstr);
int lws_getln(int row, int col, const char* const msg[], int n, int forg, int back, int bord,
              int inrow, int incol, int inlen, char* inbuf, int inmode, int infmt,
              const char* fmtstr);
int chekint(const char* text);

// ---- First-time installation and product start ----

int first_time();
int Exec_Quivar();
