// The installer: its module-level state and its routines, shared by every installer file.
#pragma once
#include <string>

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
// The environment of the archiver's restores, which the installer runs with the target drive
// current: they write only under \quivar (QVR_RESTORE_WITHIN, see the README).
extern const char* const RESTORE_ENVIRONMENT[];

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

// Every value above as at the installer's start.
void install_state_reset();

// ---- Entry and main menu ----

// The program: the version text for "/V", "/VER", "/v" or "/ver", else the title screen and the
// main menu; the exit status.
int install_entry(int argc, char* argv[]);
// Whether an argument asks for the version text (the comparison is case-sensitive).
bool version_option(const char* arg);
// The 1-based console column and row of the twinkle drawn for the random value r (0 to 32767).
void twinkle_spot(int r, int* col, int* row);
int mainmenu();
int wallpaper();
int twinkle();

// ---- The keyboard buffer (clear_keys.cpp) ----

// Takes every key that waits in the keyboard buffer.
int clearkb();

// ---- Message windows (message_window.cpp) ----

// Opens `wnd`: a double frame around rows x cols text cells, white text on `back`.
void msg_open(int row, int col, int rows, int cols, int back);
// Writes formatted text at column 1 of a row of `wnd`.
void msg_line(int row, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Waits for a key, closes `wnd` and returns the key's code.
int msg_wait();

// ---- Questions (question.cpp) ----

// The answer dialog of `type` (0: YES NO, 2: YES NO CANCEL) with the lines, double frame, white
// on blue with buttons blue on white, at row 10, column 10; the keyboard emptied first, the
// pointer shown while it waits. The button chosen (0 is YES).
int ask_answer(int type, const char* const lines[], int count);
// The mouse pointer shown however often it was hidden before: the driver's counter brought back
// to visible. Called before every menu and answer dialog, so that no earlier run of hides (the
// drive prompts hide it three times) leaves a menu waiting without a pointer.
void show_pointer();

// ---- Program disk installation ----

int install_disk();

// ---- Map database installation ----

int add_database();
int get_id();
// The identification file's text read as get_id reads it: line 1 into mapname (with its line
// end, cut to what mapname holds), mapsize and diskno from lines 2 and 3.
void load_id_text(const std::string& id);

// ---- CONFIG.SYS and AUTOEXEC.BAT ----

int ck_config_sys();
int upt_autoexec_bat();

// The line rules on the files' text ('\n' line ends; the last line may have none).
// CONFIG.SYS with every FILES statement below 30 made "FILES=30"; `changed` says whether one was.
std::string config_sys_text(const std::string& config_sys, bool* changed);
// Whether a line of AUTOEXEC.BAT sets the path with the product's batch directory.
bool autoexec_has_path(const std::string& autoexec);
// AUTOEXEC.BAT with the path statement for the target letter after every line that mentions
// PATH, or at its end when none does.
std::string autoexec_text(const std::string& autoexec, char target_letter);

// ---- Printer and configuration file ----

int printer_setup();
// first_config and save_config: 0, or the error of the file's writing (txtwrite's), the file then
// as it was.
int first_config();
int save_config();
int load_config();
// The notice, in the error colours, that config.ini could not be written, with the reason in
// DOS's words for `error` (first_config's or save_config's); closed by a key.
void config_not_written(int error);

// The text of config.ini: as first_config writes it for a printer position, as save_config
// writes it from the state, and read back into the state (a value that does not match its
// format ends the reading and leaves the rest as it was).
std::string first_config_text(int number);
std::string save_config_text();
void load_config_text(const std::string& text);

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
