// Keys with one key code: an ordinary key is its character code, an extended key the negative of
// its scan code, Ctrl-C and Ctrl-Break -3; the filter modes of get_chr and the key exits.
#include "pc/keyboard.h"
#include "winlib/winlib_internal.h"

namespace {

constexpr int F1_CODE = -59, F10_CODE = -68;

int (*const function_exits[])(int*) = {f1_exit, f2_exit, f3_exit, f4_exit, f5_exit,
                                       f6_exit, f7_exit, f8_exit, f9_exit, f10_exit};

bool is_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_white(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Whether filter mode `mode` lets the ordinary key `c` through.
bool passes(int mode, int c) {
  if (c == KRO_BACKSPACE || c == KRO_ENTER) return true;
  if (mode == 1) return is_letter(c) || is_white(c);
  if (mode == 2) return is_digit(c) || c == ' ';
  return true;
}

}  // namespace

// A weak definition, as the key exits are: a test replaces it by defining its own.
__attribute__((weak)) int checkkey() {
  uint16_t key;
  return pc::bios_key_ready(key) ? 1 : 0;
}

int getkey(int* key) {
  intregs r = regs_ah(0x00);
  gdosint(INT_KEYBOARD, &r, &r);
  if (r.al != 0) {
    *key = r.al;
    return r.al == 3 ? 1 : 0;
  }
  *key = r.ah != 0 ? r.ah : 3;
  return 1;
}

int get_chr(int filter) {
  while (!checkkey()) {
    chr_exit();
    pc::keyboard_waiting();
  }
  int key;
  if (getkey(&key)) {
    int code = -key;
    if (code <= F1_CODE && code >= F10_CODE) function_exits[F1_CODE - code](&code);
    else ext_exit(&code);
    return code;
  }
  if (passes(filter, key)) return key;
  beep();
  return 0;
}

int inkey(int* key) {
  int waiting = checkkey();
  chr_exit();
  if (!waiting) {
    pc::keyboard_waiting();
    return -1;
  }
  int code = get_chr(0);
  if (code < 0) {
    *key = -code;
    return 1;
  }
  *key = code;
  return 0;
}
