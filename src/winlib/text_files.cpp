// Whole DOS text files, as the DOS C library's text mode reads and writes them.
#include <memory>

#include "pc/dos.h"
#include "winlib/winlib.h"
#include "winlib/winlib_internal.h"

namespace {

// Converts between '\n' lines in memory and CR LF files, holding the whole file in memory. Writing
// fills a temporary file and renames it over the target only once every step has succeeded.
constexpr char CTRL_Z = 0x1a;

// Closes a handle at the end of the scope.
struct Handle {
  int h = -1;
  ~Handle() {
    if (h >= 0) closefil(h);
  }
};

}  // namespace

int txtread(const char* path, std::string& text) {
  int h = 0;
  if (int rc = openfil(path, 0, &h)) return rc;
  Handle f{h};
  std::string raw;
  char buffer[4096];
  for (;;) {
    unsigned got = 0;
    if (int rc = readfil(f.h, sizeof buffer, buffer, &got)) return rc;
    if (got == 0) break;
    raw.append(buffer, got);
  }
  // Cleared only after all reads succeeded, so a failure leaves the caller's text alone. "a\r\nb"
  // becomes "a\nb"; a lone CR stays.
  text.clear();
  for (size_t i = 0; i < raw.size() && raw[i] != CTRL_Z; ++i)
    if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')) text += raw[i];
  return 0;
}

int txtwrite(const char* path, const std::string& text) {
  std::string raw;
  for (char ch : text) {
    if (ch == '\n') raw += '\r';
    raw += ch;
  }
  std::string temporary = temporary_beside(path);
  if (temporary.empty()) return pc::DOS_ACCESS_DENIED;
  int h = 0;
  if (int rc = creatfil(temporary.c_str(), 0, &h)) return rc;
  unsigned put = 0;
  int rc = writefil(h, static_cast<unsigned>(raw.size()), raw.data(), &put);
  if (rc == 0 && put < raw.size()) rc = -3;
  // Closed before the rename, even after a failed write; its error counts only if nothing failed
  // earlier.
  int closed = closefil(h);
  if (rc == 0) rc = closed;
  if (rc == 0) rc = replfil(temporary.c_str(), path);
  if (rc != 0) pc::dos_delete(temporary.c_str());
  return rc;
}
