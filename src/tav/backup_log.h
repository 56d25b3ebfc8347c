// The backup log "tav.log" (option l): the set, the disk on which each entry begins, the totals.
// Lines end in CR LF, as text files on DOS.
#pragma once
#include <cstdint>
#include <cstddef>

void open_log();
void log_entry(int disk_number, const uint8_t* header);  // header: an encoded file_header
void close_log(int files_stored, int32_t bytes_stored);

// The calendar form of a time, as "Sun Jan 05 14:03:09 1992\n" (local time); out holds 26 bytes.
void calendar_text(int32_t seconds, char out[26]);
