// The host directory as a medium (medium.h): a removable drive's disk, or a fixed drive; its
// services are the static functions of HostMedium (their table medium_table<HostMedium>). The
// services live by concern: files and their handles in host_files.cpp and host_file_times.cpp,
// names in host_names.cpp, attributes in host_attributes.cpp, directories in
// host_directories.cpp, searches in host_find.cpp, free space in host_disk_free.cpp.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "dos/medium.h"

namespace pc {

struct HostMedium {
  static int create(const char* path, uint16_t attributes, bool must_be_new, Opened& out);
  static int open(const char* path, int access, Opened& out);
  static int create_unnamed(const char* path, std::unique_ptr<MediumFile>& file);
  static int remove(const char* path);
  static int rename(const char* from, const char* to);
  static int replace(const char* from, const char* to, bool read_only_too);
  static int stat(const char* path, DosStat& out);
  static int get_attributes(const char* path, uint16_t& attributes);
  static int set_attributes(const char* path, uint16_t attributes);
  static int mkdir(const char* path);
  static int rmdir(const char* path);
  static int find(const char* dir_part, const std::string& name_part, uint16_t mask, std::vector<DosFind>& found);
  static int disk_free(int drive, DiskFree& out);
};

// Reads from a host descriptor until count bytes or the end, retrying interrupted reads (from
// standard input, what has been typed).
int read_all(int fd, char* buffer, uint32_t count, uint32_t& done);

// The date and time of the file behind a host descriptor, read or written; a device (-1) has the
// time now and keeps none.
int get_descriptor_time(int fd, uint16_t& date, uint16_t& time);
int set_descriptor_time(int fd, uint16_t date, uint16_t time);

}  // namespace pc
