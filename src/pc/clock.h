// The clock (part of dos.h): system time with hundredths (21h/2Ch), the date (2Ah), and pauses in
// milliseconds. Calendar time is in dos_time.h.
#pragma once

namespace pc {

struct DosTime { int hour, minute, second, hundredths; };
struct DosDate { int year, month, day, weekday; };
void dos_get_time(DosTime& t);
void dos_get_date(DosDate& d);
void delay_ms(unsigned ms);

}  // namespace pc
