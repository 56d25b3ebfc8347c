// The backup log "tav.log" and the calendar text of a time.
#include "tav/backup_log.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <string>

#include "pc/console.h"
#include "pc/dos.h"
#include "tav/archive_format.h"
#include "tav/block_buffer.h"
#include "tav/run_settings.h"

namespace {

// Keeps the text log of a backup run through one handle that its functions share. open_log sets
// the handle and writes a heading from disk_hdr, log_entry adds a line for an encoded entry
// header, and close_log writes the totals and gives the handle up. open_log must therefore run
// first, once disk_hdr is filled, since the others write without checking the handle.
// calendar_text uses no log state and can be called at any time.
int log_fd = -1;

// Writes a formatted text to the log with DOS line ends; write errors are not reported.
void log_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void log_printf(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  // At most 255 characters are kept; anything longer is cut.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::string line;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\n') line += '\r';
    line += *p;
  }
  uint32_t done = 0;
  pc::dos_write(log_fd, line.data(), static_cast<uint32_t>(line.size()), done);
}

bool open_for_append(const char* name) {
  if (pc::dos_open(name, pc::OPEN_WRITE, log_fd) != 0) return false;
  int32_t end = 0;
  // Without the seek, new text would overwrite the start of the earlier log.
  pc::dos_seek(log_fd, 0, pc::SEEK_FROM_END, end);
  return true;
}

}  // namespace

void calendar_text(int32_t seconds, char out[26]) {
  static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::time_t t = seconds;
  std::tm tm{};
  localtime_r(&t, &tm);
  // The text fills out exactly: 24 characters, the newline and the terminating zero.
  std::snprintf(out, 26, "%s %s %02d %02d:%02d:%02d %04d\n", days[tm.tm_wday], months[tm.tm_mon],
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, (tm.tm_year + 1900) % 10000);
}

void open_log() {
  const char* name = run_settings.log_name;
  // Only command a continues an existing log; if it can't be opened, a new one is created as for
  // c.
  bool opened = run_settings.command == 'a' && open_for_append(name);
  if (!opened && pc::dos_create(name, 0, log_fd) != 0) {
    pc::err_printf("Can't create logfile %s\n", name);
    end_run(1);
  }
  log_printf("\n");
  if (disk_hdr.name[0] != '\0') log_printf("Name is %s\n", disk_hdr.name);
  log_printf("Starting on disk number %d\n", disk_hdr.disk_number);
  char when[26];
  calendar_text(disk_hdr.creation_time, when);
  log_printf("Creation Date is %s", when);
  log_printf("TAV version %d\n\n", disk_hdr.version);
}

void log_entry(int disk_number, const uint8_t* header) {
  FileHeader h;
  decode_file_header(header, h);
  log_printf("%d - %s (%ld)\n", disk_number, h.name, static_cast<long>(h.status.size));
}

void close_log(int files_stored, int32_t bytes_stored) {
  log_printf("\nTotal files stored = %d (%ld bytes)\n", files_stored, static_cast<long>(bytes_stored));
  log_printf("\nEnd of backup.\n\n");
  pc::dos_close(log_fd);
  log_fd = -1;
}
