// The library's key exits: weak definitions that do nothing, so that a program's own routine of
// the same name takes their place.
#include "winlib/winlib.h"

__attribute__((weak)) void chr_exit() {}
__attribute__((weak)) int f1_exit(int*) { return 0; }
__attribute__((weak)) int f2_exit(int*) { return 0; }
__attribute__((weak)) int f3_exit(int*) { return 0; }
__attribute__((weak)) int f4_exit(int*) { return 0; }
__attribute__((weak)) int f5_exit(int*) { return 0; }
__attribute__((weak)) int f6_exit(int*) { return 0; }
__attribute__((weak)) int f7_exit(int*) { return 0; }
__attribute__((weak)) int f8_exit(int*) { return 0; }
__attribute__((weak)) int f9_exit(int*) { return 0; }
__attribute__((weak)) int f10_exit(int*) { return 0; }
__attribute__((weak)) int ext_exit(int* code) { return *code; }
