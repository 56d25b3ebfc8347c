// The installer's module-level state, shared by every installer file, with its starting values.
#include "install/install.h"

int config_sys_updated = 0;
char source[16] = "***************";
char target[16] = "***************";
long targetsize = 0;
WIN_PTR wnd = nullptr;
char mapname[30] = "";
long mapsize = 0;
int diskno = 0;
// Blanks up to the last byte, which stays the terminator.
char map_name[15] = "              ";
char map_fname[12] = "";
const char* const RESTORE_ENVIRONMENT[] = {"QVR_RESTORE_WITHIN=\\quivar", nullptr};

int feature_color[12];
int c_speed, c_auto;
double zm_ratio;
PRINTER printer;
char printer_name[19][30];
char printer_driver[19][13];
int printer_max_res[19];
