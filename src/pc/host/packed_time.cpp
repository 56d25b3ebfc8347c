// DOS's packed local date and time <-> seconds since 1970, and the calendar time. Declared in
// pc/dos_time.h and host/packed_time.h.
#include "host/packed_time.h"

#include <climits>

#include "pc/dos_time.h"

namespace pc {
namespace {

time_t local_to_time(uint16_t date, int hour, int minute, int second) {
  struct tm t {};
  t.tm_year = (date >> 9) + 80;
  t.tm_mon = ((date >> 5) & 15) - 1;
  t.tm_mday = date & 31;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return mktime(&t);
}

long utc_offset(time_t when) {
  struct tm t {};
  localtime_r(&when, &t);
  return t.tm_gmtoff;
}

// Whether localtime_r() gives the local hour `hour`, at minute and second `into` seconds past it.
bool local_is(time_t when, const struct tm& hour, int into) {
  struct tm t {};
  localtime_r(&when, &t);
  return t.tm_year == hour.tm_year && t.tm_yday == hour.tm_yday && t.tm_hour == hour.tm_hour &&
         t.tm_min * 60 + t.tm_sec == into;
}

// localtime_r(), which costs as much as the rest of a restored file's bookkeeping, and files'
// times cluster: the local hour of the time converted last is kept, and once a second time falls
// into it and both its ends are seen to lie one hour apart in that hour, a time within it is
// converted by its distance from the hour's start.
void local_time(time_t seconds, struct tm& t) {
  static time_t kept_start = 0;
  static struct tm kept {};  // at the hour's start
  static enum { none, seen, linear } state = none;
  if (state != none && seconds >= kept_start && seconds - kept_start < 3600) {
    if (state == seen) state = local_is(kept_start, kept, 0) && local_is(kept_start + 3599, kept, 3599) ? linear : none;
    if (state == linear) {
      t = kept;
      t.tm_min = static_cast<int>((seconds - kept_start) / 60);
      t.tm_sec = static_cast<int>((seconds - kept_start) % 60);
      return;
    }
  }
  localtime_r(&seconds, &t);
  kept = t;
  kept_start = seconds - (t.tm_min * 60 + t.tm_sec);
  kept.tm_min = kept.tm_sec = 0;
  state = seen;
}

}  // namespace

// mktime() reads the zone's file again at every call, and files' times cluster: the start of the
// hour converted last is kept while the zone's offset is the same from an hour before it to two
// hours after, so that each minute and second of the hour (up to 63 and 62 in a packed time) lies
// in that offset's stretch, with one meaning.
time_t packed_to_time(uint16_t date, uint16_t time) {
  static uint16_t kept_date = 0;
  static int kept_hour = -1;
  static time_t kept_start = 0;
  const int hour = time >> 11, minute = (time >> 5) & 63, second = (time & 31) * 2;
  if (hour != kept_hour || date != kept_date) {
    time_t start = local_to_time(date, hour, 0, 0);
    long offset = utc_offset(start);
    if (start == -1 || utc_offset(start - 3600) != offset || utc_offset(start + 7199) != offset)
      return local_to_time(date, hour, minute, second);
    kept_date = date;
    kept_hour = hour;
    kept_start = start;
  }
  return kept_start + minute * 60 + second;
}

void time_to_packed(time_t seconds, uint16_t& date, uint16_t& time) {
  struct tm t {};
  local_time(seconds, t);
  if (t.tm_year < 80) {  // DOS dates begin in 1980
    date = (1 << 5) | 1;
    time = 0;
    return;
  }
  if (t.tm_year > 80 + 127) {
    date = (127 << 9) | (12 << 5) | 31;
    time = (23 << 11) | (59 << 5) | 29;
    return;
  }
  date = static_cast<uint16_t>(((t.tm_year - 80) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
  time = static_cast<uint16_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
}

int32_t calendar_time() { return static_cast<int32_t>(std::time(nullptr)); }

int32_t dos_time_to_calendar(uint16_t date, uint16_t time) {
  time_t t = packed_to_time(date, time);
  return t > INT32_MAX ? INT32_MAX : static_cast<int32_t>(t);
}

void calendar_to_dos_time(int32_t seconds, uint16_t& date, uint16_t& time) { time_to_packed(seconds, date, time); }

}  // namespace pc
