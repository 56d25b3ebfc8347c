// The DOS handles of this process.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pc {

// The host descriptor behind an open DOS handle (-1 for the NUL and CON devices): 0 or
// DOS_INVALID_HANDLE.
int host_descriptor(int handle, int& fd);

// An open file's bytes read at an offset, its position left alone, from any thread while the
// handle stays open (the handle's own thread opens and closes it).
struct FileAt {
  int fd = -1;
};
// The file behind an open handle: 0, or DOS_INVALID_HANDLE (also for the NUL and CON devices).
int file_at(int handle, FileAt& file);
// Up to count bytes at offset (again after a signal): the count read, 0 at the end, -1 on an error.
long read_at(const FileAt& file, void* buffer, size_t count, int64_t offset);

// The host identity (device and inode) of the file behind an open handle: 0 or DOS_INVALID_HANDLE
// (also for a device).
int host_file_identity(int handle, uint64_t& device, uint64_t& inode);

// The host identity of a file kept open as a handle, read at its first comparison and kept until
// forget() (when the handle is closed or another file opened in its place).
class KnownIdentity {
 public:
  // Whether the file behind handle (-1: none) is the host file device/inode.
  bool is(int handle, uint64_t device, uint64_t inode);
  void forget() { read_ = false; }

 private:
  bool read_ = false;
  uint64_t device_ = 0, inode_ = 0;
};

// Sets the attributes of an open file (the four that dos_set_attributes sets) on its descriptor:
// 0, DOS_INVALID_HANDLE, or DOS_ACCESS_DENIED for a device or bits that cannot be kept.
int set_handle_attributes(int handle, uint16_t attributes);

// Creates a file that has no name yet in the directory where `path` (which need not exist)
// would be: nothing shows in the directory until dos_name_unnamed names it, and closing the
// handle before that leaves nothing behind. DOS_INVALID_FUNCTION where the host cannot make
// such a file (or the drive is removable); else 0 or the error of the path's lookup. A directory
// held open for the path is taken without a look at its place: dos_name_unnamed makes that look.
int dos_create_unnamed(const char* path, int& handle);

// Gives the file of dos_create_unnamed a name in the directory where it was made, as long as that
// directory is still at its place in the drive: 0, DOS_FILE_EXISTS when the name (in any case)
// exists or is a device's, DOS_PATH_NOT_FOUND for a name that is not a bare one or a directory
// moved or removed meanwhile, DOS_FILE_NOT_FOUND for a wildcard, or another DOS error.
int dos_name_unnamed(int handle, const char* name);

}  // namespace pc
