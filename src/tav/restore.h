// The restore side's entry for the commands x, t, v, l and i, and the commands themselves, which
// restore_command calls with the names that followed the options.
#pragma once
#include <cstdint>

// Runs the command; ends the run.
[[noreturn]] void restore_command(int count, char** names, char command);

void extract_files(int count, char** names);  // x
void test_files(int count, char** names);     // t
void verify_files(int count, char** names);   // v
void list_files();                            // l
void show_disk_info();                        // i

// Verify's comparison of an uncompressed entry's data with reader.target_fd; its checksum.
uint16_t compare_stored(int16_t& selected, int& errors);
