// DOS's packed local date and time on the host's time_t, for the services that meet host files'
// times (pc/dos_time.h gives the same on 32-bit seconds).
#pragma once
#include <cstdint>
#include <ctime>

namespace pc {

time_t packed_to_time(uint16_t date, uint16_t time);
// Dates before 1980 become 1 January 1980, those after 2107 its last moment.
void time_to_packed(time_t seconds, uint16_t& date, uint16_t& time);

}  // namespace pc
