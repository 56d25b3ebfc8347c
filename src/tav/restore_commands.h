// The restore side's commands, called by restore_command with the names that followed the options.
#pragma once
#include <cstdint>

void extract_files(int count, char** names);  // x
void test_files(int count, char** names);     // t
void verify_files(int count, char** names);   // v
void list_files();                            // l
void show_disk_info();                        // i

// Verify's comparison of an uncompressed entry's data with reader.target_fd; its checksum.
uint16_t compare_stored(int16_t& selected, int& errors);
