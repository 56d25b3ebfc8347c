// The file system of a medium as the DOS services meet it, in two kinds: the host directory
// (host_medium.h, also for fixed drives) and the FAT disk image (image_medium.h). The services of
// dos.h and file_handles.h check what is common to both (arguments, the handle table) and hand
// the rest to the medium that holds the path or the drive.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc/dos.h"

namespace pc {

// A file open on a medium, closed when destroyed. The handle checks its access before a read or
// a write.
class MediumFile {
 public:
  virtual ~MediumFile() = default;
  virtual int read(void* buffer, uint32_t count, uint32_t& done) = 0;
  // A write stores what the disk holds and reports the count; one of no bytes sets the file's end
  // at the position (truncates or extends it), as in DOS.
  virtual int write(const char* bytes, uint32_t count, uint32_t& done) = 0;
  virtual int position(int64_t& at) = 0;
  virtual int size(int64_t& bytes) = 0;
  virtual int move_to(int64_t at) = 0;  // 0 <= at <= INT32_MAX
  // The date and time of the file, read or (with set) written.
  virtual int file_time(bool set, uint16_t& date, uint16_t& time) = 0;
  // The identity that dos_stat and the searches give the file.
  virtual int identity(uint64_t& device, uint64_t& inode) = 0;
  virtual int set_attributes(uint16_t attributes) = 0;
  // Gives a file made by Medium::create_unnamed its name (see dos_name_unnamed):
  // DOS_INVALID_HANDLE for any other file.
  virtual int give_name(const char* name) = 0;
  // The host descriptor that reads at an offset use, or -1.
  virtual int descriptor() const = 0;
  // Closes the file now: 0, or the error of its last writes.
  virtual int close() = 0;
};

// What an open or a create found: a file, or the DOS character device that the path names.
struct Opened {
  std::unique_ptr<MediumFile> file;
  bool is_device = false;
  std::string device;  // its name in upper case (NUL, CON, ...)
};

// The services that name entries of a medium by path, with the results of dos.h.
class Medium {
 public:
  // dos_create (or dos_create_new with must_be_new), dos_open (access: the mode's low bits).
  virtual int create(const char* path, uint16_t attributes, bool must_be_new, Opened& out) = 0;
  virtual int open(const char* path, int access, Opened& out) = 0;
  // dos_create_unnamed: DOS_INVALID_FUNCTION where the medium cannot make such a file.
  virtual int create_unnamed(const char* path, std::unique_ptr<MediumFile>& file) = 0;
  virtual int remove(const char* path) = 0;
  virtual int rename(const char* from, const char* to) = 0;
  virtual int replace(const char* from, const char* to, bool read_only_too) = 0;
  // dos_stat with out's drive and is_device set (a device's time is the caller's).
  virtual int stat(const char* path, DosStat& out) = 0;
  virtual int get_attributes(const char* path, uint16_t& attributes) = 0;
  virtual int set_attributes(const char* path, uint16_t attributes) = 0;
  virtual int mkdir(const char* path) = 0;
  virtual int rmdir(const char* path) = 0;
  // The entries of the directory dir_part that match name_part and the mask, in the order that a
  // search gives them.
  virtual int find(const char* dir_part, const std::string& name_part, uint16_t mask, std::vector<DosFind>& found) = 0;
  // The free space of a mapped drive (0 = A:).
  virtual int disk_free(int drive, DiskFree& out) = 0;

 protected:
  ~Medium() = default;
};

// The medium in a mapped drive (0 = A:), of a path's drive, or of the drive of a rename's two
// paths (the image's when either lies on one, which then tells them apart).
Medium& medium_of_drive(int drive);
Medium& medium_of(const char* path);
Medium& medium_of(const char* from, const char* to);

}  // namespace pc
