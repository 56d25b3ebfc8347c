// The file system of a medium as the DOS services meet it, in two kinds: the host directory
// (host_medium.h, also for fixed drives) and the FAT disk image (image_medium.h). The services of
// dos.h and file_handles.h check what is common to both (arguments, the handle table) and hand
// the rest to the medium that holds the path or the drive.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "dos/host_file.h"
#include "dos/image_file.h"
#include "pc/dos.h"

namespace pc {

// A file open on a medium, one of the kinds' files, closed when destroyed. Each kind has the same
// operations (std::visit calls them; the handle checks its access before a read or a write):
//   read(buffer, count, done)
//   write(bytes, count, done)  stores what the disk holds and reports the count; a write of no
//                              bytes sets the file's end at the position (truncates or extends it)
//   position(at), size(bytes), move_to(at)  where 0 <= at <= INT32_MAX
//   file_time(set, date, time)  the date and time of the file, read or (with set) written
//   identity(device, inode)     what dos_stat and the searches give the file
//   set_attributes(attributes)
//   give_name(name)  names a file made by Medium::create_unnamed (see dos_name_unnamed):
//                    DOS_INVALID_HANDLE for any other file
//   descriptor()     the host descriptor that reads at an offset use, or -1
//   close()          closes the file now: 0, or the error of its last writes
using MediumFile = std::variant<HostFile, ImageFile>;

// What an open or a create found: a file, or the DOS character device that the path names.
struct Opened {
  std::unique_ptr<MediumFile> file;
  bool is_device = false;
  std::string device;  // its name in upper case (NUL, CON, ...)
};

// The services that name entries of a medium by path, with the results of dos.h: a table of
// functions, one for each kind (medium_table).
struct Medium {
  // dos_create (or dos_create_new with must_be_new), dos_open (access: the mode's low bits).
  int (*create)(const char* path, uint16_t attributes, bool must_be_new, Opened& out);
  int (*open)(const char* path, int access, Opened& out);
  // dos_create_unnamed: DOS_INVALID_FUNCTION where the medium cannot make such a file.
  int (*create_unnamed)(const char* path, std::unique_ptr<MediumFile>& file);
  int (*remove)(const char* path);
  int (*rename)(const char* from, const char* to);
  int (*replace)(const char* from, const char* to, bool read_only_too);
  // dos_stat with out's drive and is_device set (a device's time is the caller's).
  int (*stat)(const char* path, DosStat& out);
  int (*get_attributes)(const char* path, uint16_t& attributes);
  int (*set_attributes)(const char* path, uint16_t attributes);
  int (*mkdir)(const char* path);
  int (*rmdir)(const char* path);
  // The entries of the directory dir_part that match name_part and the mask, in the order that a
  // search gives them.
  int (*find)(const char* dir_part, const std::string& name_part, uint16_t mask, std::vector<DosFind>& found);
  // The free space of a mapped drive (0 = A:).
  int (*disk_free)(int drive, DiskFree& out);
};

// The table of a kind: a class whose static functions of the same names are its services.
template <class Kind>
constexpr Medium medium_table = {Kind::create, Kind::open, Kind::create_unnamed, Kind::remove, Kind::rename,
                                 Kind::replace, Kind::stat, Kind::get_attributes, Kind::set_attributes,
                                 Kind::mkdir, Kind::rmdir, Kind::find, Kind::disk_free};

// The medium in a mapped drive (0 = A:), of a path's drive, or of the drive of a rename's two
// paths (the image's when either lies on one, which then tells them apart).
const Medium& medium_of_drive(int drive);
const Medium& medium_of(const char* path);
const Medium& medium_of(const char* from, const char* to);

}  // namespace pc
