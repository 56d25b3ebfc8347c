// Copying one file with its date and time: copyfil and its copy loop actucopy.
//
// copyfil never leaves a partial file under the destination's name: it copies into a temporary
// file in the destination's directory and renames that into place only after the whole copy and
// its date and time were written, so a full disk or an error leaves an existing destination as
// it was.
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "pc/dos.h"
#include "winlib/winlib.h"
#include "winlib/winlib_internal.h"

void (*execute_replace)() = nullptr;

namespace {

constexpr unsigned BUFFER_MOST = 16384, BUFFER_STEP = 1024;

// The largest copy buffer memory gives, 16 KB down to 1 KB in steps of 1 KB.
std::unique_ptr<char[]> copy_buffer(unsigned& size) {
  for (size = BUFFER_MOST; size >= BUFFER_STEP; size -= BUFFER_STEP) {
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]);
    if (buffer) return buffer;
  }
  size = 0;
  return nullptr;
}

// Makes every directory on the way to a file, outermost first, leaving existing ones alone.
void make_directories(const char* path) {
  std::string p = path;
  size_t from = p.size() >= 2 && p[1] == ':' ? 2 : 0;
  for (size_t cut = p.find('\\', from + 1); cut != std::string::npos; cut = p.find('\\', cut + 1))
    makdir(p.substr(0, cut).c_str());
}

}  // namespace

int actucopy(int source, int destination, unsigned date, unsigned time, int* error_flag,
             const char* source_path, const char* destination_path, int replace) {
  for (;;) {
    unsigned size = 0;
    std::unique_ptr<char[]> buffer = copy_buffer(size);
    if (!buffer) {
      *error_flag = 1;
      closefil(source);
      closefil(destination);
      return -2;
    }
    bool full = false;
    for (;;) {
      unsigned got = 0, put = 0;
      int rc = readfil(source, size, buffer.get(), &got);
      if (rc == 0 && got == 0) break;
      if (rc == 0) rc = writefil(destination, got, buffer.get(), &put);
      if (rc != 0) {
        *error_flag = 1;
        closefil(source);
        closefil(destination);
        return rc;
      }
      // A short write is a full disk, also on the last buffer, where no later write would
      // notice it.
      if (put < got) {
        full = true;
        break;
      }
    }
    if (!full) {
      setstamp(destination, date, time);
      buffer.reset();
      if (int rc = closefil(source)) {
        *error_flag = 1;
        closefil(destination);
        return rc;
      }
      if (int rc = closefil(destination)) {
        *error_flag = 1;
        return rc;
      }
      return 0;
    }
    closefil(source);
    closefil(destination);
    if (!replace) return -3;
    pc::dos_delete(destination_path);
    if (execute_replace) execute_replace();
    buffer.reset();
    if (int rc = openfil(source_path, 0, &source)) return rc;
    make_directories(destination_path);
    if (int rc = creatfil(destination_path, 0, &destination)) {
      closefil(source);
      return rc;
    }
  }
}

int copyfil(const char* source, const char* destination, int overwrite) {
  if (std::strcmp(source, destination) == 0) return -1;
  // A device is no file: CON as the source would copy the keyboard until the user gives up.
  if (isdevice(source) || isdevice(destination)) return pc::DOS_ACCESS_DENIED;
  int from = 0;
  if (int rc = openfil(source, 0, &from)) return rc;
  unsigned date = 0, time = 0;
  getstamp(from, &date, &time);
  if (find_any(destination, 0) && !overwrite) {
    closefil(from);
    return -4;
  }
  std::string temporary = temporary_beside(destination);
  int to = 0;
  int rc = temporary.empty() ? pc::DOS_ACCESS_DENIED : creatfil(temporary.c_str(), 0, &to);
  if (rc != 0) {
    closefil(from);
    return rc;
  }
  int error_flag = 0;
  rc = actucopy(from, to, date, time, &error_flag, source, temporary.c_str(), 0);
  if (rc == 0) rc = replfil(temporary.c_str(), destination);
  if (rc != 0) pc::dos_delete(temporary.c_str());
  return rc;
}
