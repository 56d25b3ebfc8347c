// Test archives built byte by byte, so that the restore side can be given sets that the backup
// command would never write: damaged headers, unsafe names, headers split across disks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace restore_test {

struct Entry {
  std::string name;               // stored name, as it goes into the header
  std::string data;
  bool directory = false;
  uint16_t attributes = 0x20;
  int32_t modification_time = 1000000000;  // 2001-09-09, an even second
  bool compress = false;          // store the LZW form of data
  bool wrong_checksum = false;
  int32_t size = -1;              // the size in the header's status, when not the data's
};

// The stream bytes of one entry; with a pass phrase its data is enciphered.
std::string entry_bytes(const Entry& entry, const char* pass_phrase = nullptr);
std::string stream_of(const std::vector<Entry>& entries, const char* pass_phrase = nullptr);
std::string disk_header(int number, char last, const std::string& set_name = "", int version = 2);

// Cuts the stream into volumes at the given stream offsets and writes "tav.@@@" (or name) into
// each directory, the last volume flagged 'Y'.
void write_set(const std::vector<std::string>& dirs, const std::string& stream,
               const std::vector<size_t>& cuts, const std::string& set_name = "",
               const std::string& name = "tav.@@@");

// A throw-away PC: drive C: (the directory c), drive A: a 360K floppy with three disks
// (a1, a2, a3), no terminal, and keys from the script.
struct Pc {
  testsupport::TempDir dir;
  std::string c, a1, a2, a3;
  std::string drives;      // QVR_DRIVES
  Pc(const std::string& floppy = "360K");
  testsupport::RunResult qvrload(const std::vector<std::string>& args, const std::string& keys = "",
                                 const std::string& cwd_in_c = "") const;
};

std::string c_file(const Pc& pc, const std::string& path);  // contents, "" when missing

// What DOS reports for a host file: read-only from its write permission, hidden, system and
// archive from user.DOSATTRIB; and its modification time.
uint16_t dos_attributes(const std::string& host_path);
int64_t modification_time(const std::string& host_path);
void set_modification_time(const std::string& host_path, int64_t seconds);
// Every file below a host directory, as relative paths, sorted.
std::vector<std::string> tree(const std::string& host_dir);

}  // namespace restore_test
