// Reading DOS text files line by line through the library's file routines.
#include "install/install.h"

namespace {

// The next byte of the file, or -1 at its end; `consume` false only looks at it.
int next_byte(TEXT_FILE* f, bool consume) {
  if (f->pos == f->len) {
    unsigned done = 0;
    f->pos = f->len = 0;
    if (readfil(f->handle, sizeof f->buf, f->buf, &done) != 0 || done == 0) return -1;
    f->len = done;
  }
  int c = static_cast<unsigned char>(f->buf[f->pos]);
  if (consume) ++f->pos;
  return c;
}

}  // namespace

TEXT_FILE::~TEXT_FILE() { text_close(this); }

int text_open(TEXT_FILE* f, const char* path) {
  text_close(f);
  f->len = f->pos = 0;
  int handle = -1;
  int rc = openfil(path, 0, &handle);
  if (rc == 0) f->handle = handle;
  return rc;
}

char* text_gets(char* s, int size, TEXT_FILE* f) {
  if (f->handle < 0 || size < 1) return nullptr;
  int n = 0;
  while (n < size - 1) {
    int c = next_byte(f, true);
    if (c < 0) break;
    if (c == '\r' && next_byte(f, false) == '\n') c = next_byte(f, true);
    s[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  s[n] = '\0';
  return n ? s : nullptr;
}

void text_close(TEXT_FILE* f) {
  if (f->handle >= 0) closefil(f->handle);
  f->handle = -1;
}
