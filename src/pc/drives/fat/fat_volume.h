// The FAT image medium: a file holding every sector of a FAT12 floppy (or a FAT16 volume where
// its boot sector says so), read and written in place.
//
// Every call goes to the image file: what a call changes is written through before it returns
// (data, then both FAT copies, then the directory entry), and every call reads again what it needs
// (directories; the boot sector and the FAT when any process of the run has written to an image
// since, which a count in the run's shared state tells), so processes that share an image never
// hold different views of it. Nothing is read or written outside the image file. Damage found in a mounted image gives
// DOS_READ_FAULT (or cuts a file at the end of its chain), never a read of another file's cluster.
//
// Paths are inside the volume: components separated by '\' or '/', a leading separator optional,
// "" or "\" the root; "." and ".." are taken by the path walked, never by what a directory's
// entries say (".." at the root is DOS_PATH_NOT_FOUND), so no entry leads back above itself.
// Components are 8.3 names in any case, a longer part cut as DOS cuts it; they are stored upper
// case. Every function that can fail returns 0 or a DOS error code (pc/dos.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "pc/dos_codes.h"

namespace pc::fat {

// The layout DOS FORMAT gives a floppy of a standard size.
struct FloppyFormat {
  uint32_t bytes;               // 163840 (160K), 184320, 327680, 368640, 737280, 1228800, 1474560, 2949120
  uint16_t sectors_per_track;
  uint16_t heads;
  uint16_t cylinders;
  uint8_t sectors_per_cluster;
  uint16_t root_entries;
  uint8_t media;                // the media descriptor byte
  uint16_t fat_sectors;         // of one FAT copy (there are two)
};

// The standard format of an image of `bytes`, null for a size that is none.
const FloppyFormat* floppy_format(uint32_t bytes);

// Makes the file at `path` (created when missing, with mode 0666 less the umask) a fresh, empty
// FAT12 volume of `bytes`, a standard size: every sector zeroed or set, the file cut to that size
// (an empty file is given the size and only the sectors that are not zeros are written).
// DOS_ACCESS_DENIED / DOS_PATH_NOT_FOUND / DOS_GENERAL_FAILURE with `why` when it cannot.
int format_image(const std::string& path, uint32_t bytes, std::string& why);
// The same on an open read-write descriptor, which stays open and is not owned.
int format_image(int fd, uint32_t bytes, std::string& why);

// A directory entry as the volume holds it.
struct Entry {
  char name[13];            // "NAME.EXT" (no dot when there is no extension), upper case as stored
  uint8_t attributes;       // ATTR_* of pc/dos.h
  uint16_t time, date;      // DOS's packed form
  uint32_t size;            // 0 for a directory
  uint32_t first_cluster;   // 0 for an empty file and for the root
  uint64_t place;           // byte offset of the entry's slot in the image; 0 for the root. A
                            // stable identity of a file while it exists (a rename in the same
                            // directory keeps it; a move to another directory changes it)
};

// Directories below the root on one path (a DOS path holds 64 characters); deeper ones are not found.
constexpr size_t MAX_DIRECTORY_DEPTH = 32;

// A directory search: plain data that the caller keeps between find_first and find_next.
struct Search {
  uint32_t directory = 0;   // first cluster of the directory searched (0: the root)
  uint32_t next = 0;        // index of the next slot to look at
  uint8_t pattern[11]{};    // the pattern in the directory's blank-padded form, '?' for any char
  uint8_t mask = 0;         // DOS's attribute mask
  bool done = true;
  uint8_t depth = 0;        // the directories from the root down to the one searched
  uint32_t ancestors[MAX_DIRECTORY_DEPTH + 2]{};
};

// An open file: plain data that the caller keeps between calls.
struct OpenFile {
  uint64_t place = 0;       // its directory entry (see Entry::place)
  uint32_t first_cluster = 0;
  uint32_t size = 0;
  uint32_t position = 0;    // where the next read or write starts; may lie past the end
  bool writable = false;
  bool written = false;     // the file was written: close stamps the time unless it was set
  bool time_set = false;
};

// Space on the volume, as DOS function 36h reports it.
struct Space {
  uint32_t total_clusters, free_clusters;
  uint16_t sectors_per_cluster, bytes_per_sector;
};

struct VolumeState;

class Volume {
 public:
  // Opens the image (read-write where the host allows, else read-only) and checks its boot sector:
  // 0, or DOS_FILE_NOT_FOUND / DOS_ACCESS_DENIED when the file cannot be opened, or
  // DOS_GENERAL_FAILURE for an image that is not a DOS disk; `why` says why in either case
  // (for "... is not a DOS disk: WHY"), e.g. "the image is truncated".
  static int mount(const std::string& path, std::unique_ptr<Volume>& out, std::string& why);
  // The same on a descriptor, which is duplicated (the caller keeps its own).
  static int mount(int fd, std::unique_ptr<Volume>& out, std::string& why);
  ~Volume();
  Volume(const Volume&) = delete;
  Volume& operator=(const Volume&) = delete;

  bool read_only() const;  // changes give DOS_WRITE_PROTECTED
  // The volume label in the root (upper case, trailing blanks gone); empty when there is none.
  std::string label();

  // The entry a path names (the root: attributes ATTR_DIRECTORY, place 0): 0,
  // DOS_PATH_NOT_FOUND (a directory on the way is missing), DOS_FILE_NOT_FOUND.
  int lookup(std::string_view path, Entry& out);

  // Find first and next in the directory `dir`: the name pattern (an 8.3 name with '*' and '?',
  // matched as DOS matches them: '*' fills the rest of its part with '?'; "*.*" matches every name)
  // and DOS's mask (hidden, system and directory entries only when asked for; ATTR_VOLUME alone
  // finds the label). 0 with the entry, DOS_PATH_NOT_FOUND for a missing directory,
  // DOS_NO_MORE_FILES at the end (the search is then done).
  int find_first(std::string_view dir, std::string_view pattern, uint8_t mask, Search& s, Entry& out);
  int find_next(Search& s, Entry& out);

  // Files. create makes the file or empties an existing one (DOS_ACCESS_DENIED for a directory, a
  // read-only file or a full root directory); the file gets `attributes` with the archive bit.
  // With must_be_new an existing name is DOS_FILE_EXISTS. open takes DosOpenMode.
  int create(std::string_view path, uint8_t attributes, OpenFile& f, bool must_be_new = false);
  int open(std::string_view path, int mode, OpenFile& f);
  // read stops at the end of the file (or of its chain, when the size says more).
  int read(OpenFile& f, void* buffer, uint32_t count, uint32_t& done);
  // write stores what fits on the volume and reports that count (a short count is not an error);
  // a gap between the end and the position is filled with zeros; count 0 cuts the file at the
  // position, as DOS does. New and rewritten files get the archive bit.
  int write(OpenFile& f, const void* buffer, uint32_t count, uint32_t& done);
  // Stamps the entry with the time of the last write (or keeps the time set) and ends the handle.
  int close(OpenFile& f);
  int get_file_time(const OpenFile& f, uint16_t& date, uint16_t& time);
  int set_file_time(OpenFile& f, uint16_t date, uint16_t time);

  // Deletes a file (DOS_ACCESS_DENIED for a directory or read-only file) and frees its clusters.
  int remove(std::string_view path);
  // Renames or moves a file or directory (DOS_FILE_EXISTS / DOS_ACCESS_DENIED when `to` exists,
  // DOS_ACCESS_DENIED for a directory moved into itself).
  int rename(std::string_view from, std::string_view to);
  // Replaces `to` with `from` in one step: at every moment `to` names the old file or the new one
  // (an interruption leaves lost clusters at most). DOS_ACCESS_DENIED when `to` is a directory, or
  // read-only unless read_only_too.
  int replace(std::string_view from, std::string_view to, bool read_only_too);

  // A directory with its "." and ".." (DOS_ACCESS_DENIED when the name exists or there is no room);
  // rmdir removes an empty one (DOS_ACCESS_DENIED when not empty or the root).
  int mkdir(std::string_view path);
  int rmdir(std::string_view path);

  int get_attributes(std::string_view path, uint8_t& attributes);
  // Read-only, hidden, system and archive; DOS_ACCESS_DENIED when asked to change the directory or
  // volume bit.
  int set_attributes(std::string_view path, uint8_t attributes);
  // The packed date and time of an entry by path.
  int set_entry_time(std::string_view path, uint16_t date, uint16_t time);

  int space(Space& out);

 private:
  explicit Volume(int fd, bool read_only);
  std::unique_ptr<VolumeState> state_;
};

}  // namespace pc::fat
