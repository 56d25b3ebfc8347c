// DOS paths resolved component by component on the case-sensitive host, from the cached
// descriptors of host_dirs.h. A symbolic link is never followed by the host: the PC reads it and
// goes on from the directory it leads to, as long as that lies inside the drive.
#include "drives/host_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <string_view>
#include <utility>

#include "drives/host_walk.h"
#include "drives/path_components.h"
#include "drives/way_cache.h"
#include "host/host_errors.h"
#include "pc/dos_codes.h"

namespace pc {

namespace {

constexpr int MAX_LINKS = 40;  // as the host allows on one path

std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> parts;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('/', pos);
    if (end == std::string::npos) end = text.size();
    if (end > pos) parts.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return parts;
}

// The directories from the root down to a place below it, each with its status.
int chain_to(const std::string& root, const std::string& path, std::vector<HostEntry>& chain) {
  HostEntry top;
  top.dir = root_dir(root, top.dir_seen);
  if (!top.dir) return errno ? errno : ENOENT;
  chain.assign(1, top);
  for (const std::string& part : split(path)) {
    HostEntry next;
    if (fstatat(chain.back().dir->fd, part.c_str(), &next.dir_seen, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if (!S_ISDIR(next.dir_seen.st_mode)) return ENOENT;
    next.dir = child_dir(chain.back().dir, part, next.dir_seen);
    if (!next.dir) return errno;
    chain.push_back(next);
  }
  return 0;
}

// The text of a link taken below the drive root: false when an absolute link leads elsewhere.
bool below_root(const HostDir& root, std::string& text) {
  if (text.empty() || text[0] != '/') return true;
  for (const std::string& base : {root.real, root.root}) {
    if (base.empty()) continue;
    if (base == "/") return true;
    if (text.compare(0, base.size(), base) == 0 && (text.size() == base.size() || text[base.size()] == '/')) {
      text = text.substr(base.size());
      return true;
    }
  }
  return false;
}

int read_link(const HostEntry& e, std::string& text) {
  char buffer[4096];
  ssize_t n = readlinkat(e.dir->fd, e.name.c_str(), buffer, sizeof buffer);
  if (n < 0) return errno;
  if (static_cast<size_t>(n) == sizeof buffer) return ENAMETOOLONG;
  text.assign(buffer, static_cast<size_t>(n));
  return 0;
}

int follow(const HostEntry& link, HostEntry& target) {
  std::vector<HostEntry> stack;
  if (int error = chain_to(link.dir->root, link.dir->path, stack)) return error;
  std::deque<std::string> pending;
  HostEntry at = link;
  for (int links = 0;;) {
    std::string text;
    if (int error = read_link(at, text)) return error;
    bool absolute = !text.empty() && text[0] == '/';
    if (!below_root(*stack.front().dir, text)) return LINK_OUT;
    if (absolute) stack.resize(1);
    std::vector<std::string> parts = split(text);
    pending.insert(pending.begin(), parts.begin(), parts.end());
    bool again = false;
    while (!pending.empty() && !again) {
      std::string part = pending.front();
      pending.pop_front();
      if (part == ".") continue;
      if (part == "..") {
        if (stack.size() == 1) return LINK_OUT;
        stack.pop_back();
        continue;
      }
      struct stat st {};
      if (fstatat(stack.back().dir->fd, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? LINK_OUT : errno;
      if (S_ISLNK(st.st_mode)) {
        if (++links == MAX_LINKS) return LINK_OUT;
        at = HostEntry{stack.back().dir, stack.back().dir_seen, part, st};
        again = true;
        continue;
      }
      if (pending.empty()) {
        target = HostEntry{stack.back().dir, stack.back().dir_seen, part, st};
        return 0;
      }
      if (!S_ISDIR(st.st_mode)) return LINK_OUT;
      HostEntry next{child_dir(stack.back().dir, part, st), st, "", {}};
      if (!next.dir) return errno;
      stack.push_back(next);
    }
    if (again) continue;
    // The link leads to a directory of the stack itself.
    HostEntry& last = stack.back();
    if (stack.size() == 1) {
      target = HostEntry{last.dir, last.dir_seen, ".", last.dir_seen};
    } else {
      const HostEntry& parent = stack[stack.size() - 2];
      std::string name = last.dir->path.substr(last.dir->path.rfind('/') + 1);
      target = HostEntry{parent.dir, parent.dir_seen, name, last.dir_seen};
    }
    return 0;
  }
}

// One component of a walk from cur: the last fills out's entries; another moves cur to the
// directory that it names. done is set where the walk ends (the last, or with partial a missing
// directory on the way).
int step(HostPath& out, HostEntry& cur, const std::string& part, bool last, bool follow_last, bool partial, bool& done) {
  done = last;
  if (has_wildcard(part)) return last ? DOS_FILE_NOT_FOUND : DOS_PATH_NOT_FOUND;
  if (last && device_name(part, out.device)) out.is_device = true;
  HostEntry entry{cur.dir, cur.dir_seen, "", {}};
  int error = lookup(cur, part, entry.name, entry.st);
  if (error == ENOENT && (last || partial)) {
    out.parts.push_back(part);
    append_name(out.host, part);
    out.exists = false;
    entry.name = part;
    out.named = entry;
    out.at = std::move(entry);
    done = true;
    return DOS_OK;
  }
  if (error) return dos_error_from_errno(error, last ? DOS_FILE_NOT_FOUND : DOS_PATH_NOT_FOUND);
  out.parts.push_back(entry.name);
  append_name(out.host, entry.name);
  const bool link = S_ISLNK(entry.st.st_mode) && (!last || follow_last);
  HostEntry followed;
  if (link) {
    int rc = follow(entry, followed);
    if (rc == LINK_OUT) return partial ? LINK_OUT : last ? DOS_ACCESS_DENIED : DOS_PATH_NOT_FOUND;
    if (rc) return dos_error_from_errno(rc, last ? DOS_FILE_NOT_FOUND : DOS_PATH_NOT_FOUND);
  }
  const HostEntry& target = link ? followed : entry;
  if (last) {
    out.at = target;
    out.named = std::move(entry);
    return DOS_OK;
  }
  if (!S_ISDIR(target.st.st_mode)) return DOS_PATH_NOT_FOUND;
  DirRef next = open_dir(target);
  if (!next) return DOS_PATH_NOT_FOUND;
  cur = HostEntry{next, target.st, "", {}};
  return DOS_OK;
}

// The length of a DOS path's directory part (its last separator, or a bare drive, included)
// when its last component is a name, else -1.
int directory_length(const char* path) {
  std::string_view s(path);
  size_t cut = s.find_last_of("\\/");
  size_t start = cut != std::string_view::npos ? cut + 1 : s.size() >= 2 && s[1] == ':' ? 2 : 0;
  std::string_view name = s.substr(start);
  if (name.empty() || name == "." || name == "..") return -1;
  return static_cast<int>(start);
}

}  // namespace

// Looks `part` up in dir ignoring case: 0, ENOENT, or the host's error; name is the host's
// spelling, st its status (not followed). Of host names that differ only in case, every spelling
// leads to the first in byte order (the one that a directory search shows), also the others' own:
// a name as written is taken when the index holds no other spelling before it (or none at all, as
// for an entry made since the index was read).
int lookup(const HostEntry& dir, const std::string& part, std::string& name, struct stat& st) {
  const bool as_written = fstatat(dir.dir->fd, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (!as_written && errno != ENOENT) return errno;
  if (int error = indexed_name(*dir.dir, dir.dir_seen, part, name)) return error;
  if (as_written && (name.empty() || name == part)) {
    name = part;
    return 0;
  }
  if (name.empty()) return ENOENT;
  if (fstatat(dir.dir->fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  return 0;
}

// locate(); with partial set, a missing directory on the way ends the walk like a missing last
// component, and a link on the way that leads out of the drive gives LINK_OUT. The partial walk
// (the advance check of a change, which checks the place itself when it is made) takes a cached
// directory without a look at its place.
int walk(const char* dos_path, HostPath& out, bool follow_last, bool partial) {
  out = HostPath{};
  std::vector<std::string> wanted;
  HostEntry cur;
  std::string last;
  int rc = DOS_OK;
  const bool cached = directory_from_cache(dos_path, out, wanted, cur, last, !partial, true, rc);
  if (cached) {
    if (partial && fstat(cur.dir->fd, &cur.dir_seen) != 0) return dos_error_from_errno(errno, DOS_PATH_NOT_FOUND);
  } else {
    if (rc) return rc;
    out.parts.reserve(wanted.size());
    cur.dir = root_dir(out.root, cur.dir_seen);  // the drive is not ready without it
    if (!cur.dir) return DOS_NOT_READY;
    out.host = out.root;
  }
  out.exists = true;
  out.at = out.named = HostEntry{cur.dir, cur.dir_seen, ".", cur.dir_seen};
  bool done = false;
  if (cached) return step(out, cur, last, true, follow_last, partial, done);
  for (size_t i = 0; i < wanted.size() && !done; ++i)
    if ((rc = step(out, cur, wanted[i], i + 1 == wanted.size(), follow_last, partial, done))) return rc;
  return DOS_OK;
}

DirRef open_dir(const HostEntry& entry) {
  if (entry.name == ".") return entry.dir;
  return child_dir(entry.dir, entry.name, entry.st);
}

int follow_link(const HostEntry& link, HostEntry& target) {
  int rc = follow(link, target);
  if (rc == LINK_OUT) return DOS_ACCESS_DENIED;
  return rc ? dos_error_from_errno(rc, DOS_FILE_NOT_FOUND) : DOS_OK;
}

bool spelling_shown(const HostEntry& dir, const std::string& name) {
  std::string shown;
  if (indexed_name(*dir.dir, dir.dir_seen, name, shown) != 0) return false;
  return shown.empty() || shown == name;
}

int locate(const char* dos_path, HostPath& out, bool follow_last) { return walk(dos_path, out, follow_last, false); }

int new_entry_in(const DirRef& dir, const char* name, HostEntry& place) {
  std::string part = without_trailing_dots(name);
  if (part.find_first_not_of('.') == std::string::npos || std::any_of(part.begin(), part.end(), is_separator))
    return DOS_PATH_NOT_FOUND;
  if (has_wildcard(part)) return DOS_FILE_NOT_FOUND;
  std::string device;
  if (device_name(part, device)) return DOS_FILE_EXISTS;
  place = HostEntry{dir, {}, part, {}};
  if (!at_its_place(*dir, place.dir_seen)) return DOS_PATH_NOT_FOUND;
  std::string existing;
  if (int error = indexed_name(*dir, place.dir_seen, part, existing)) return dos_error_from_errno(error, DOS_PATH_NOT_FOUND);
  return existing.empty() ? DOS_OK : DOS_FILE_EXISTS;
}

int locate_beside(const char* first, const HostPath& a, const char* second, HostPath& b, bool follow_last) {
  int length = directory_length(first);
  if (length < 0 || a.parts.empty() || directory_length(second) != length ||
      std::string_view(first, static_cast<size_t>(length)) != std::string_view(second, static_cast<size_t>(length)))
    return walk(second, b, follow_last, false);
  b = HostPath{};
  b.drive = a.drive;
  b.root = a.root;
  b.parts.assign(a.parts.begin(), a.parts.end() - 1);
  b.host = a.host.substr(0, a.host.size() - a.parts.back().size() - (a.parts.size() == 1 && a.root == "/" ? 0 : 1));
  b.exists = true;
  HostEntry cur{a.named.dir, a.named.dir_seen, "", {}};
  bool done = false;
  return step(b, cur, without_trailing_dots(second + length), true, follow_last, false, done);
}

int resolve_path(const char* dos_path, std::string& host_path) {
  HostPath p;
  int rc = locate(dos_path, p);
  if (rc == DOS_OK) host_path = p.host;
  return rc;
}

}  // namespace pc
