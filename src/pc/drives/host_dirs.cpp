// The cache of open host directories and their name indexes.
#include "drives/host_dirs.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "pc/ascii_lower.h"

namespace pc {
namespace {

// Directories held open beyond the roots; the least recently used go first.
constexpr size_t MAX_CACHED = 128;

struct DirCache {
  std::unordered_map<std::string, DirRef> dirs;  // by root, '\0', place below the root
  uint64_t clock = 0;
  uint64_t version = 0;  // counts the changes of dirs
};

DirCache& cache() {
  // Never destroyed: end-of-process handlers still resolve paths.
  static DirCache& c = *new DirCache;
  return c;
}

// A directory's key in the cache: its root, '\0', its place below the root.
void make_key(std::string& key, const std::string& root, const std::string& path) {
  key.assign(root).append(1, '\0').append(path);
}

std::string key_of(const std::string& root, const std::string& path) {
  std::string key;
  make_key(key, root, path);
  return key;
}

std::string join(const std::string& path, const std::string& name) { return path.empty() ? name : path + "/" + name; }

bool same_time(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

void record_status(HostDir& dir, const struct stat& st) {
  dir.changed = st.st_ctim;
  dir.links = st.st_nlink;
}

bool index_current(const HostDir& dir, const struct stat& st) {
  return dir.indexed && same_time(dir.changed, st.st_ctim) && dir.links == st.st_nlink;
}

void index_add(HostDir& dir, const std::string& name) {
  std::vector<std::string>& spellings = dir.names[folded(name)];
  auto at = std::lower_bound(spellings.begin(), spellings.end(), name);
  if (at == spellings.end() || *at != name) spellings.insert(at, name);
}

void index_remove(HostDir& dir, const std::string& name) {
  auto it = dir.names.find(folded(name));
  if (it == dir.names.end()) return;
  std::vector<std::string>& spellings = it->second;
  spellings.erase(std::remove(spellings.begin(), spellings.end(), name), spellings.end());
  if (spellings.empty()) dir.names.erase(it);
}

// Reads the directory's names through its descriptor, from its start; st is its status taken
// before, so that a change made while it is read shows as a newer status.
int read_with_status(HostDir& dir, const struct stat& st, std::vector<std::string>* out) {
  dir.indexed = false;
  dir.names.clear();
  alignas(struct dirent64) static char buffer[32768];
  if (lseek(dir.fd, 0, SEEK_SET) < 0) return errno;
  for (;;) {
    const ssize_t n = getdents64(dir.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) break;
      const int error = errno;
      dir.names.clear();
      if (out) out->clear();
      return error;
    }
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const struct dirent64*>(buffer + at);
      at += e->d_reclen;
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      index_add(dir, name);
      if (out) out->push_back(std::move(name));
    }
  }
  dir.indexed = true;
  record_status(dir, st);
  return 0;
}

void evict_if_full() {
  DirCache& c = cache();
  if (c.dirs.size() < MAX_CACHED) return;
  auto oldest = c.dirs.end();
  for (auto it = c.dirs.begin(); it != c.dirs.end(); ++it)
    if (!it->second->path.empty() && (oldest == c.dirs.end() || it->second->used < oldest->second->used)) oldest = it;
  if (oldest != c.dirs.end()) {
    c.dirs.erase(oldest);
    ++c.version;
  }
}

// The directory cached under key, marked as used; nullptr when none is.
DirRef cached_at(const std::string& key) {
  DirCache& c = cache();
  auto it = c.dirs.find(key);
  if (it == c.dirs.end()) return {};
  it->second->used = ++c.clock;
  return it->second;
}

// The directory cached under key when it is the one whose status is st; another one there goes.
DirRef cached(const std::string& key, const struct stat& st) {
  DirRef dir = cached_at(key);
  if (dir && (dir->device != st.st_dev || dir->inode != st.st_ino)) {
    cache().dirs.erase(key);
    ++cache().version;
    return {};
  }
  return dir;
}

DirRef keep(const std::string& key, int fd, const struct stat& st, const std::string& root, const std::string& path) {
  evict_if_full();
  DirRef dir(new HostDir);
  dir->fd = fd;
  dir->device = st.st_dev;
  dir->inode = st.st_ino;
  dir->root = root;
  dir->path = path;
  dir->host_path = root;
  if (!path.empty()) append_name(dir->host_path, path);
  dir->used = ++cache().clock;
  cache().dirs[key] = dir;
  ++cache().version;
  return dir;
}

// The descriptor when it is open on the directory that `st` was taken of, its status in
// `opened`; otherwise -1 (with ENOENT when another directory took the name in between), closed.
int opened_as_seen(int fd, const struct stat& st, struct stat& opened) {
  if (fd < 0) return -1;
  if (fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
    close(fd);
    errno = ENOENT;
    return -1;
  }
  return fd;
}

}  // namespace

HostDir::~HostDir() {
  if (fd >= 0) close(fd);
}

void append_name(std::string& host_path, const std::string& name) {
  if (host_path != "/") host_path += '/';
  host_path += name;
}

std::string folded(const std::string& name) {
  std::string f = name;
  for (char& ch : f) ch = ascii_lower(ch);
  return f;
}

DirRef root_dir(const std::string& root, struct stat& st) {
  if (root.empty() || stat(root.c_str(), &st) != 0) return {};
  std::string key = key_of(root, "");
  if (DirRef dir = cached(key, st)) return dir;
  // A root that is another directory now: what was cached below it is stale.
  for (auto it = cache().dirs.begin(); it != cache().dirs.end();)
    it = it->second->root == root ? cache().dirs.erase(it) : std::next(it);
  ++cache().version;
  char real[PATH_MAX];
  if (!realpath(root.c_str(), real)) return {};
  struct stat opened {};
  int fd = opened_as_seen(open(real, O_RDONLY | O_DIRECTORY | O_CLOEXEC), st, opened);
  if (fd < 0) return {};
  DirRef dir = keep(key, fd, opened, root, "");
  dir->real = real;
  return dir;
}

DirRef cached_dir(const std::string& root, const std::string& path) {
  // The key is built in one buffer kept for every lookup: no allocation once it is large enough.
  static std::string& key = *new std::string;
  make_key(key, root, path);
  return cached_at(key);
}

bool at_its_place(const HostDir& dir, struct stat& st) {
  return stat(dir.host().c_str(), &st) == 0 && st.st_dev == dir.device && st.st_ino == dir.inode;
}

DirRef child_dir(const DirRef& parent, const std::string& name, const struct stat& st) {
  std::string path = join(parent->path, name);
  std::string key = key_of(parent->root, path);
  if (DirRef dir = cached(key, st)) return dir;
  struct stat opened {};
  int fd = opened_as_seen(open_beneath(parent->fd, name, O_RDONLY | O_DIRECTORY), st, opened);
  if (fd < 0) return {};
  return keep(key, fd, opened, parent->root, path);
}

int open_beneath(int dir_fd, const std::string& name, int flags, mode_t mode) {
  static bool has_openat2 = true;
  flags |= O_CLOEXEC | O_NOFOLLOW;
  if (has_openat2) {
    struct open_how how {};
    how.flags = static_cast<uint64_t>(flags);
    how.mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS | RESOLVE_NO_SYMLINKS;
    int fd;
    do {
      fd = static_cast<int>(syscall(SYS_openat2, dir_fd, name.c_str(), &how, sizeof how));
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0 || errno != ENOSYS) return fd;
    has_openat2 = false;
  }
  int fd;
  do {
    fd = openat(dir_fd, name.c_str(), flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int indexed_name(HostDir& dir, const struct stat& dir_status, const std::string& name, std::string& found) {
  found.clear();
  if (!index_current(dir, dir_status))
    if (int error = read_with_status(dir, dir_status, nullptr)) return error;
  auto it = dir.names.find(folded(name));
  if (it != dir.names.end()) found = it->second.front();
  return 0;
}

bool index_lacks(const HostDir& dir, const std::string& name) {
  return dir.indexed && dir.names.find(folded(name)) == dir.names.end();
}

int read_names(HostDir& dir, std::vector<std::string>& names) {
  names.clear();
  struct stat st {};
  if (fstat(dir.fd, &st) != 0) return errno;
  return read_with_status(dir, st, &names);
}

void note_change(HostDir& dir, const struct stat& seen, const std::string* removed, const std::string* added) {
  struct stat now {};
  if (!index_current(dir, seen) || fstat(dir.fd, &now) != 0) {
    dir.indexed = false;
    dir.names.clear();
    return;
  }
  if (removed) index_remove(dir, *removed);
  if (added) index_add(dir, *added);
  record_status(dir, now);
}

void forget_dir(const HostDir& parent, const std::string& name) {
  std::string key = key_of(parent.root, join(parent.path, name));
  for (auto it = cache().dirs.begin(); it != cache().dirs.end();) {
    const std::string& k = it->first;
    bool below = k.compare(0, key.size(), key) == 0 && (k.size() == key.size() || k[key.size()] == '/');
    it = below ? cache().dirs.erase(it) : std::next(it);
  }
  ++cache().version;
}

void forget_dirs() {
  cache().dirs.clear();
  ++cache().version;
}

uint64_t cache_version() { return cache().version; }

}  // namespace pc
