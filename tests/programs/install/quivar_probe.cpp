// A stand-in for the product "quivar.exe": prints the drive and directory it was started in (in
// upper case, as DOS names them) and its arguments, so that the tests can see how the installer handed over.
#include <cctype>
#include <cstdio>

#include "pc/dos.h"

int main(int argc, char* argv[]) {
  char dir[64] = "";
  pc::dos_get_current_dir(0, dir);
  for (char* c = dir; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  std::printf("quivar started in %c:\\%s with %d arguments", 'A' + pc::dos_get_current_drive(), dir, argc - 1);
  for (int i = 1; i < argc; ++i) std::printf(" %s", argv[i]);
  std::printf("\n");
  return 0;
}
