// The installer program: the PC's terminal, then the installer's entry. The version text is plain
// output that stays on the terminal; the installer itself owns the whole screen.
#include "install/install.h"
#include "pc/drives.h"
#include "pc/terminal.h"

int main(int argc, char* argv[]) {
  bool version = argc > 1 && version_option(argv[1]);
  pc::require_drive_map();
  pc::terminal_start(version ? pc::ScreenMode::popup : pc::ScreenMode::fullscreen);
  return install_entry(argc, argv);
}
