// The DOS file and directory primitives: each one DOS service, 0 or the DOS error code.
#include <string>

#include "pc/dos.h"
#include "pc/dos_names.h"
#include "winlib/winlib.h"

int makdir(const char* path) { return pc::dos_mkdir(path); }

int remdir(const char* path) { return pc::dos_rmdir(path); }

int chadir(const char* path) { return pc::dos_chdir(path); }

// As DOS leaves AX, the handle or count holds the error code after a failure.
int creatfil(const char* path, int attribute, int* handle) {
  int h = 0;
  int rc = pc::dos_create(path, static_cast<uint16_t>(attribute), h);
  *handle = rc ? rc : h;
  return rc;
}

int openfil(const char* path, int mode, int* handle) {
  if (mode < 0 || mode > 3) return -1;
  int h = 0;
  int rc = pc::dos_open(path, mode, h);
  *handle = rc ? rc : h;
  return rc;
}

int closefil(int handle) { return pc::dos_close(handle); }

int isdevice(const char* path) {
  const char* last = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/' || (*p == ':' && p == path + 1)) last = p + 1;
  std::string device;
  return pc::device_name(last, device) ? 1 : 0;
}

int readfil(int handle, unsigned count, void* buffer, unsigned* done) {
  uint32_t n = 0;
  int rc = pc::dos_read(handle, buffer, count, n);
  *done = rc ? static_cast<unsigned>(rc) : n;
  return rc;
}

int writefil(int handle, unsigned count, const void* buffer, unsigned* done) {
  uint32_t n = 0;
  int rc = pc::dos_write(handle, buffer, count, n);
  *done = rc ? static_cast<unsigned>(rc) : n;
  return rc;
}

int getstamp(int handle, unsigned* date, unsigned* time) {
  uint16_t d = 0, t = 0;
  int rc = pc::dos_get_file_time(handle, d, t);
  if (rc == 0) {
    *date = d;
    *time = t;
  }
  return rc;
}

int setstamp(int handle, unsigned date, unsigned time) {
  return pc::dos_set_file_time(handle, static_cast<uint16_t>(date), static_cast<uint16_t>(time));
}

int replfil(const char* from, const char* to) { return pc::dos_replace(from, to); }
