// Replaces the library's key exits by its own and reports what get_chr, inkey and m_instal give:
// "keys" reads keys up to 'q', "inkey" calls inkey until a key came, "mouse" looks for a driver
// and, when there is one, reports where the left button is pressed.
#include <cstdio>
#include <cstring>

#include "winlib/winlib.h"

namespace {

int chr_exit_calls = 0;

}  // namespace

void chr_exit() { ++chr_exit_calls; }

int f1_exit(int* code) {
  std::printf("f1_exit %d\n", *code);
  return 0;
}

int f2_exit(int* code) {
  *code = 0;  // F2 is swallowed
  return 0;
}

int ext_exit(int* code) {
  std::printf("ext_exit %d\n", *code);
  if (*code == -72) *code = -80;  // Up becomes Down
  return 0;
}

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "keys";
  if (std::strcmp(mode, "inkey") == 0) {
    for (;;) {
      int key = 7;
      int r = inkey(&key);
      std::printf("inkey %d key %d chr_exit %d\n", r, key, chr_exit_calls);
      if (r >= 0) return 0;
    }
  }
  if (std::strcmp(mode, "mouse") == 0) {
    int r = m_instal();
    std::printf("m_instal %d kromouse %d\n", r, kromouse);
    std::fflush(stdout);
    if (!kromouse) return 0;
    m_curon();
    for (;;) {
      int x, y, left, right;
      m_posbut(&x, &y, &left, &right);
      if (left) {
        std::printf("left x=%d y=%d right=%d\n", x, y, right);
        return 0;
      }
      syspause(0, 0, 0, 2);
    }
  }
  for (;;) {
    chr_exit_calls = 0;
    int c = get_chr(0);
    std::printf("get_chr %d chr_exit %d\n", c, chr_exit_calls);
    if (c == 'q') return 0;
  }
}
