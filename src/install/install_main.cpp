// The installer program: the PC's terminal in full-screen mode, then the installer's entry.
#include "install/install.h"
#include "pc/terminal.h"

int main(int argc, char* argv[]) {
  pc::terminal_start(pc::ScreenMode::fullscreen);
  return install_entry(argc, argv);
}
