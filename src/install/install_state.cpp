// The installer's module-level state, shared by every installer file, and its starting values:
// install_state_reset() sets them, before main and again wherever a run starts afresh (the tests).
#include <cstring>

#include "install/install.h"

int config_sys_updated;
char source[16];
char target[16];
long targetsize;
WIN_PTR wnd;
char mapname[30];
long mapsize;
int diskno;
char map_name[15];
char map_fname[12];
const char* const RESTORE_ENVIRONMENT[] = {"QVR_RESTORE_WITHIN=\\quivar", nullptr};

int feature_color[12];
int c_speed, c_auto;
double zm_ratio;
PRINTER printer;
char printer_name[19][30];
char printer_driver[19][13];
int printer_max_res[19];

void install_state_reset() {
  config_sys_updated = 0;
  std::strcpy(source, "***************");
  std::strcpy(target, "***************");
  targetsize = 0;
  wnd = nullptr;
  mapname[0] = '\0';
  mapsize = 0;
  diskno = 0;
  std::strcpy(map_name, "              ");  // blanks up to the last byte, which stays the terminator
  map_fname[0] = '\0';
  std::memset(feature_color, 0, sizeof feature_color);
  c_speed = c_auto = 0;
  zm_ratio = 0;
  printer = PRINTER{};
  std::memset(printer_name, 0, sizeof printer_name);
  std::memset(printer_driver, 0, sizeof printer_driver);
  std::memset(printer_max_res, 0, sizeof printer_max_res);
}

namespace {

const bool started = (install_state_reset(), true);

}  // namespace
