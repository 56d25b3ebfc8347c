// Calendar time and DOS's packed date and time (part of dos.h, and all that the FAT driver takes
// of it).
#pragma once
#include <cstdint>

namespace pc {

// Seconds since 1970 (the C library's time()).
int32_t calendar_time();

// Packed DOS date and time <-> seconds since 1970, both in local time.
int32_t dos_time_to_calendar(uint16_t date, uint16_t time);
void calendar_to_dos_time(int32_t seconds, uint16_t& date, uint16_t& time);

}  // namespace pc
