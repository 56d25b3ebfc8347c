// The host directory as a medium (medium.h): a removable drive's disk, or a fixed drive. The
// services live by concern: files and their handles in host_files.cpp and host_file_times.cpp,
// names in host_names.cpp, attributes in host_attributes.cpp, directories in
// host_directories.cpp, searches in host_find.cpp, free space in host_disk_free.cpp.
#pragma once
#include <string>

#include "dos/medium.h"
#include "drives/host_paths.h"
#include "pc/drives.h"

namespace pc {

class HostMedium final : public Medium {
 public:
  int create(const char* path, uint16_t attributes, bool must_be_new, Opened& out) override;
  int open(const char* path, int access, Opened& out) override;
  int create_unnamed(const char* path, std::unique_ptr<MediumFile>& file) override;
  int remove(const char* path) override;
  int rename(const char* from, const char* to) override;
  int replace(const char* from, const char* to, bool read_only_too) override;
  int stat(const char* path, DosStat& out) override;
  int get_attributes(const char* path, uint16_t& attributes) override;
  int set_attributes(const char* path, uint16_t attributes) override;
  int mkdir(const char* path) override;
  int rmdir(const char* path) override;
  int find(const char* dir_part, const std::string& name_part, uint16_t mask, std::vector<DosFind>& found) override;
  int disk_free(int drive, DiskFree& out) override;
};

// A host file open as a handle: its descriptor, closed with it. A write on a removable disk
// stores only what the disk's free clusters hold.
class HostFile final : public MediumFile {
 public:
  HostFile(int fd, const HostPath& p, bool archive_marked);
  HostFile(int fd, bool archive_marked);  // not on a removable disk
  ~HostFile() override;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  int read(void* buffer, uint32_t count, uint32_t& done) override;
  int write(const char* bytes, uint32_t count, uint32_t& done) override;
  int position(int64_t& at) override;
  int size(int64_t& bytes) override;
  int move_to(int64_t at) override;
  int file_time(bool set, uint16_t& date, uint16_t& time) override;
  int identity(uint64_t& device, uint64_t& inode) override;
  int set_attributes(uint16_t attributes) override;
  int give_name(const char* name) override;
  int descriptor() const override { return fd_; }
  int close() override;

  DirRef unnamed_in;  // made without a name in this directory, and not named yet
  mode_t made_mode = 0;  // of a file made without a name while its attributes were never set

 private:
  int fd_;
  bool archive_marked_;           // the archive bit was set since the handle was opened
  const Drive* removable_ = nullptr;  // the removable drive the file lies on
  std::string medium_root_;       // its medium when the file was opened
};

// Reads from a host descriptor until count bytes or the end, retrying interrupted reads (from
// standard input, what has been typed).
int read_all(int fd, char* buffer, uint32_t count, uint32_t& done);

// The date and time of the file behind a host descriptor, read or written; a device (-1) has the
// time now and keeps none.
int get_descriptor_time(int fd, uint16_t& date, uint16_t& time);
int set_descriptor_time(int fd, uint16_t date, uint16_t time);

}  // namespace pc
