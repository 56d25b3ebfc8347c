// DOS paths resolved component by component on the case-sensitive host, from the cached
// descriptors of host_dirs.h. A symbolic link is never followed by the host: the PC reads it and
// goes on from the directory it leads to, as long as that lies inside the drive.
#include "pc/host_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <deque>
#include <string_view>
#include <utility>

#include "drives/image_paths.h"
#include "pc/ascii_lower.h"
#include "drives/current_dir.h"
#include "pc/dos.h"
#include "pc/drives.h"
#include "host/host_errors.h"

namespace pc {

namespace {

constexpr int MAX_LINKS = 40;  // as the host allows on one path
constexpr int LINK_OUT = -1;   // a link on the way leads out of the drive, dangles or loops

// The confinement of confine_changes(): a directory's place on a drive root.
struct Confinement {
  bool set = false;
  std::string root;
  std::string path;
};

Confinement& confinement() {
  static Confinement& c = *new Confinement;
  return c;
}

bool is_separator(char ch) { return ch == '\\' || ch == '/'; }

// The place below the root of an entry.
std::string place_of(const HostEntry& e) {
  if (e.name == ".") return e.dir->path;
  return e.dir->path.empty() ? e.name : e.dir->path + "/" + e.name;
}

bool within(const std::string& place, const std::string& bound) {
  return bound.empty() || place == bound ||
         (place.size() > bound.size() && place.compare(0, bound.size(), bound) == 0 && place[bound.size()] == '/');
}

// within(place_of(e), bound), without making the place: an entry lies within the bound when its
// directory does, or when it is the bound itself.
bool entry_within(const HostEntry& e, const std::string& bound) {
  const std::string& dir = e.dir->path;
  if (within(dir, bound)) return true;
  if (e.name == ".") return false;
  if (dir.empty()) return bound == e.name;
  return bound.size() == dir.size() + 1 + e.name.size() && bound.compare(0, dir.size(), dir) == 0 &&
         bound[dir.size()] == '/' && bound.compare(dir.size() + 1, std::string::npos, e.name) == 0;
}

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

// DOS reads "NAME." as NAME: a trailing dot only says that there is no extension.
std::string without_trailing_dots(std::string_view part) {
  size_t keep = part.find_last_not_of('.');
  return std::string(keep == std::string_view::npos ? part : part.substr(0, keep + 1));
}

// The DOS path's components below the drive root, '.' and '..' applied; the drive in out.
int dos_components(const char* dos_path, HostPath& out, std::vector<std::string>& wanted) {
  std::string_view path = dos_path ? dos_path : "";
  size_t pos = 0;
  int drive = current_drive_index();
  if (path.size() >= 2 && path[1] == ':') {
    char letter = path[0];
    if (!std::isalpha(static_cast<unsigned char>(letter))) return DOS_INVALID_DRIVE;
    drive = std::toupper(static_cast<unsigned char>(letter)) - 'A';
    pos = 2;
  } else if (path.empty()) {
    return DOS_PATH_NOT_FOUND;
  }
  if (!drive_map().drives[drive].mapped) return DOS_INVALID_DRIVE;
  out.drive = drive;
  out.root = drive_root(drive);
  if (pos < path.size() && is_separator(path[pos])) {
    ++pos;
  } else {
    wanted = current_dir_parts(drive);
  }
  wanted.reserve(wanted.size() + 8);
  while (pos <= path.size()) {
    size_t end = pos;
    while (end < path.size() && !is_separator(path[end])) ++end;
    std::string_view part = path.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!wanted.empty()) wanted.pop_back();
      continue;
    }
    wanted.push_back(without_trailing_dots(part));
  }
  return DOS_OK;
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

// The directory of a path's last component straight from the cache, when the components before
// it are written as the host spells them and that place, looked up by the host in one call from
// the drive root's path, is still the directory cached for it: what the walk would find, without
// a call per component. Fills out's parts and host, and cur with the directory. Without
// check_place the cached directory is taken unlooked-at (cur's status left empty).
bool cached_way(HostPath& out, const std::vector<std::string>& wanted, HostEntry& cur, bool check_place = true) {
  std::string place;
  for (size_t i = 0; i + 1 < wanted.size(); ++i) {
    if (has_wildcard(wanted[i])) return false;
    if (i > 0) place += '/';
    place += wanted[i];
  }
  DirRef dir = cached_dir(out.root, place);
  if (!dir) return false;
  struct stat st {};
  if (check_place && !at_its_place(*dir, st)) return false;
  out.parts.assign(wanted.begin(), wanted.end() - 1);
  out.host.reserve(dir->host().size() + 1 + wanted.back().size());  // room for the last component
  out.host = dir->host();
  cur = HostEntry{dir, st, "", {}};
  return true;
}

// The directory that the last path taken from the cache led to, by the text of that path's
// directory part: the next path in the same directory (the files of a restore or of a backup, one
// after the other) comes to it without its components split and joined again. Kept for absolute
// paths on fixed drives; it holds while the cache, which the drive map empties, stays as it was.
struct LastWay {
  std::string text;  // the DOS path up to its last separator, that included
  uint64_t version = 0;
  int current_drive = -1;
  int drive = -1;
  std::string root;
  std::vector<std::string> parts;
  DirRef dir;
};

LastWay& last_way() {
  static LastWay& w = *new LastWay;
  return w;
}

// The length of a DOS path up to its last separator, that included, when a name follows it (the
// path's last component, in the directory that the text before names); 0 otherwise.
size_t directory_text_length(const char* dos_path) {
  size_t cut = std::strlen(dos_path);
  while (cut > 0 && !is_separator(dos_path[cut - 1])) --cut;
  const std::string_view name(dos_path + cut);
  return name.empty() || name == "." || name == ".." ? 0 : cut;
}

void remember_way(const char* dos_path, const HostPath& out, const DirRef& dir) {
  const size_t start = dos_path[0] && dos_path[1] == ':' ? 2 : 0;
  const size_t cut = directory_text_length(dos_path);
  if (cut == 0 || !is_separator(dos_path[start]) || drive_map().drives[out.drive].removable) return;
  LastWay& w = last_way();
  w.text.assign(dos_path, cut);
  w.version = cache_version();
  w.current_drive = current_drive_index();
  w.drive = out.drive;
  w.root = out.root;
  w.parts = out.parts;
  w.dir = dir;
}

// The remembered way when a path lies in its directory: cur and last as cached_way() gives them
// (the last component's trailing dots gone); nullptr when the path lies elsewhere or its last
// component is no name.
const LastWay* remembered_way(const char* dos_path, HostEntry& cur, std::string& last, bool check_place) {
  const LastWay& w = last_way();
  if (!w.dir || w.version != cache_version() || w.current_drive != current_drive_index()) return nullptr;
  const size_t cut = directory_text_length(dos_path);
  if (cut != w.text.size() || w.text.compare(0, cut, dos_path, cut) != 0) return nullptr;
  struct stat st {};
  if (check_place && !at_its_place(*w.dir, st)) return nullptr;
  cur = HostEntry{w.dir, st, "", {}};
  last = without_trailing_dots(dos_path + cut);
  return &w;
}

// The directory of a path's last component from the cache, as cached_way() finds it, its last
// component in last; out's parts and host are filled only with `names`. False with rc 0 when the
// path is to be walked (its components in wanted), with rc set when it names no place.
bool directory_from_cache(const char* dos_path, HostPath& out, std::vector<std::string>& wanted, HostEntry& cur,
                          std::string& last, bool check_place, bool names, int& rc) {
  rc = DOS_OK;
  if (const LastWay* w = remembered_way(dos_path, cur, last, check_place)) {
    out.drive = w->drive;
    out.root = w->root;
    if (names) {
      out.parts = w->parts;
      out.host.reserve(cur.dir->host().size() + 1 + last.size());
      out.host = cur.dir->host();
    }
    return true;
  }
  if ((rc = dos_components(dos_path, out, wanted))) return false;
  if (wanted.size() < 2 || !cached_way(out, wanted, cur, check_place)) return false;
  last = wanted.back();
  remember_way(dos_path, out, cur.dir);
  return true;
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

bool has_wildcard(std::string_view name) {
  // One scan of the name (find_first_of would search its set for every character).
  for (char ch : name)
    if (ch == '*' || ch == '?') return true;
  return false;
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

bool name_before(std::string_view a, std::string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    char x = ascii_lower(a[i]), y = ascii_lower(b[i]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;  // names that differ only in case keep a fixed order
}

bool device_name(std::string_view name, std::string& device) {
  static const std::string_view DEVICES[] = {"NUL",  "CON",  "PRN",  "AUX",  "COM1", "COM2",  "COM3",
                                             "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
  const std::string_view base = name.substr(0, name.find('.'));
  // Names of another length or first letter, nearly all, are told at once.
  if (base.size() < 3 || base.size() > 6 || !std::strchr("ncpalNCPAL", base[0])) return false;
  for (std::string_view dev : DEVICES) {
    if (same_name(base, dev)) {
      device = dev;
      return true;
    }
  }
  return false;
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

bool cached_directory_of(const char* dos_path, HostPath& out, std::string& last, bool check_place) {
  out = HostPath{};
  std::vector<std::string> wanted;
  HostEntry dir;
  int rc = DOS_OK;
  if (!directory_from_cache(dos_path, out, wanted, dir, last, check_place, false, rc) || has_wildcard(last))
    return false;
  out.is_device = device_name(last, out.device);
  out.exists = true;
  out.at = out.named = HostEntry{dir.dir, dir.dir_seen, ".", dir.dir_seen};
  return true;
}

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

int confine_changes(const char* dos_dir) {
  Confinement& c = confinement();
  c = Confinement{};
  if (!dos_dir) return DOS_OK;
  if (on_image(dos_dir)) {
    // Names in an image lead nowhere else; a run confined to an image changes nothing on the host.
    c.set = true;
    return DOS_OK;
  }
  HostPath p;
  if (int rc = locate(dos_dir, p)) return rc;
  if (p.is_device || !p.exists || !S_ISDIR(p.at.st.st_mode)) return DOS_PATH_NOT_FOUND;
  c.set = true;
  c.root = p.at.dir->root;
  c.path = place_of(p.at);
  return DOS_OK;
}

int check_change(const HostEntry& entry) {
  const Confinement& c = confinement();
  if (!c.set) return DOS_OK;
  return entry.dir->root == c.root && entry_within(entry, c.path) ? DOS_OK : DOS_ACCESS_DENIED;
}

int path_within_confinement(const char* dos_path) {
  if (on_image(dos_path)) return DOS_OK;  // an image holds no links
  // A path in the directory of the last one, its last component missing or no link: at once.
  HostEntry dir;
  std::string last;
  if (remembered_way(dos_path, dir, last, false) && !has_wildcard(last) && fstat(dir.dir->fd, &dir.dir_seen) == 0) {
    HostEntry entry{dir.dir, dir.dir_seen, "", {}};
    const int error = lookup(dir, last, entry.name, entry.st);
    if (error == ENOENT) return check_change(HostEntry{dir.dir, {}, ".", {}});
    if (error == 0 && !S_ISLNK(entry.st.st_mode)) return check_change(entry);
  }
  HostPath p;
  int rc = walk(dos_path, p, true, true);
  if (rc == LINK_OUT) return DOS_ACCESS_DENIED;
  if (rc) return rc;
  return p.exists ? check_change(p.at) : check_change(HostEntry{p.at.dir, {}, ".", {}});
}

}  // namespace pc
