// Host directories that the PC holds open: each drive root opened once by its real path, the
// directories below it opened relative to their parent (never through a link) and cached, each
// with an index of its names by their DOS case-folded form.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <utility>
#include <string>
#include <unordered_map>
#include <vector>

namespace pc {

struct HostDir {
  int fd = -1;  // open for reading; closed when the last reference goes
  int references = 0;
  dev_t device = 0;
  ino_t inode = 0;
  std::string root;  // the drive root as mapped
  std::string real;  // the root's real path (roots only)
  std::string path;  // its place below the root, links resolved: host names joined by '/'
  std::string host_path;  // the absolute host path of that place: root and path joined
  // The index: folded name -> the host names of that form, in byte order. It holds while the
  // directory's change time (with nanoseconds) and link count are those recorded.
  bool indexed = false;
  struct timespec changed {};
  nlink_t links = 0;
  std::unordered_map<std::string, std::vector<std::string>> names;
  uint64_t used = 0;
  // The mode that a file made here without a name took (the umask and the directory's default
  // ACL applied), read from the first one; 0 until then.
  mode_t new_file_mode = 0;

  HostDir() = default;
  HostDir(const HostDir&) = delete;
  HostDir& operator=(const HostDir&) = delete;
  ~HostDir();
  const std::string& host() const { return host_path; }
};
// A counted reference to a directory: it stays open while one is held, also once the cache has
// let it go. The count lives in the directory itself: no separate control block.
class DirRef {
 public:
  DirRef() = default;
  explicit DirRef(HostDir* dir) : dir_(dir) {
    if (dir_) ++dir_->references;
  }
  DirRef(const DirRef& other) : DirRef(other.dir_) {}
  DirRef& operator=(const DirRef& other) {
    DirRef copy(other);
    std::swap(dir_, copy.dir_);
    return *this;
  }
  ~DirRef() {
    if (dir_ && --dir_->references == 0) delete dir_;
  }
  HostDir* operator->() const { return dir_; }
  HostDir& operator*() const { return *dir_; }
  explicit operator bool() const { return dir_ != nullptr; }
  bool operator==(const DirRef& other) const { return dir_ == other.dir_; }

 private:
  HostDir* dir_ = nullptr;
};

// The directory of a drive root, checked against the root's identity (st: its status now) on
// every call; nullptr (errno set) when it cannot be opened.
DirRef root_dir(const std::string& root, struct stat& st);

// The directory cached for a place below a drive root (host names joined by '/'), unchecked;
// nullptr when none is.
DirRef cached_dir(const std::string& root, const std::string& path);

// Whether the directory is still what its host path leads to, looked up by the host in one call
// from the path of its drive root (so a directory moved elsewhere is not); its status in st.
bool at_its_place(const HostDir& dir, struct stat& st);

// The sub-directory `name` of parent whose status, not following links, is st (a directory);
// nullptr when the name no longer holds that directory.
DirRef child_dir(const DirRef& parent, const std::string& name, const struct stat& st);

// Opens an entry of a directory by its name alone, never through a link (openat2 confined
// beneath the directory where the kernel has it, else openat with O_NOFOLLOW); -1 with errno.
int open_beneath(int dir_fd, const std::string& name, int flags, mode_t mode = 0);

// The name under which `name` exists in dir by the index, ignoring case (the first in byte
// order); empty when none. dir_status is the directory's status now: an index older than it is
// read again. 0, or the host's error when the directory cannot be read.
int indexed_name(HostDir& dir, const struct stat& dir_status, const std::string& name, std::string& found);

// Whether the index as the PC last brought it up to date, its status not read now, holds no name
// of name's DOS form; false when no index is kept.
bool index_lacks(const HostDir& dir, const std::string& name);

// The directory's names ("." and ".." left out) read afresh, the index brought up to date;
// 0 or the host's error.
int read_names(HostDir& dir, std::vector<std::string>& names);

// Keeps the index in step with a change that the PC itself made in the directory: a name removed,
// added, or both (a rename within it). seen is the directory's status when the path was looked
// up: an index that was not up to date then is dropped, to be read again when needed.
void note_change(HostDir& dir, const struct stat& seen, const std::string* removed, const std::string* added);
// A directory that the PC removed or renamed: its cached descriptors below go.
void forget_dir(const HostDir& parent, const std::string& name);

// Drops every cached directory (the drive map changed).
void forget_dirs();

// Changes whenever a directory is cached, dropped or replaced: what was derived from the cache
// holds while it stays the same.
uint64_t cache_version();

// Adds a name to a host path, in place (the host root "/" takes no second separator).
void append_name(std::string& host_path, const std::string& name);

// A name's DOS case-folded form.
std::string folded(const std::string& name);

}  // namespace pc
