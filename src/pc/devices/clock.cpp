// The clock: local time with hundredths, the date and pauses. Declared in clock.h.
#include <cerrno>
#include <ctime>

#include "pc/break_key.h"
#include "pc/clock.h"
#include "pc/popup_lines.h"
#include "pc/terminal.h"

namespace pc {
namespace {

struct tm local_now(long& nanoseconds) {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  nanoseconds = now.tv_nsec;
  struct tm t {};
  localtime_r(&now.tv_sec, &t);
  return t;
}

}  // namespace

void dos_get_time(DosTime& t) {
  poll_break();
  long ns = 0;
  struct tm now = local_now(ns);
  t = {now.tm_hour, now.tm_min, now.tm_sec > 59 ? 59 : now.tm_sec, static_cast<int>(ns / 10000000)};
}

void dos_get_date(DosDate& d) {
  poll_break();
  long ns = 0;
  struct tm now = local_now(ns);
  d = {now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_wday};
}

void delay_ms(unsigned ms) {
  poll_break();
  popup_lines_wait();
  screen_update();  // the terminal shows what the program has drawn before it waits
  struct timespec left = {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace pc
