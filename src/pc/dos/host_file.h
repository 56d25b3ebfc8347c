// A file of the host directory medium open as a handle (the operations of a MediumFile, medium.h).
// Defined in host_files.cpp and host_file_times.cpp.
#pragma once
#include <cstdint>
#include <string>

#include "drives/host_paths.h"
#include "pc/drives.h"

namespace pc {

// A host file open as a handle: its descriptor, closed with it. A write on a removable disk
// stores only what the disk's free clusters hold.
class HostFile {
 public:
  HostFile(int fd, const HostPath& p, bool archive_marked);
  HostFile(int fd, bool archive_marked);  // not on a removable disk
  ~HostFile();
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  int read(void* buffer, uint32_t count, uint32_t& done);
  int write(const char* bytes, uint32_t count, uint32_t& done);
  int position(int64_t& at);
  int size(int64_t& bytes);
  int move_to(int64_t at);
  int file_time(bool set, uint16_t& date, uint16_t& time);
  int identity(uint64_t& device, uint64_t& inode);
  int set_attributes(uint16_t attributes);
  int give_name(const char* name);
  int descriptor() const { return fd_; }
  int close();

  DirRef unnamed_in;  // made without a name in this directory, and not named yet
  mode_t made_mode = 0;  // of a file made without a name while its attributes were never set

 private:
  int fd_;
  bool archive_marked_;           // the archive bit was set since the handle was opened
  const Drive* removable_ = nullptr;  // the removable drive the file lies on
  std::string medium_root_;       // its medium when the file was opened
};

}  // namespace pc
