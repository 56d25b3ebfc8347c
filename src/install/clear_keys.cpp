// The keyboard buffer emptied before a menu or a prompt. Declared in install.h.
#include "install/install.h"

int clearkb() {
  int key = 0;
  while (checkkey()) getkey(&key);
  return 0;
}
