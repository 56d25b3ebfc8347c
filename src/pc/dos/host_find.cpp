// The matching entries of a host directory for find first. A search takes them at find first,
// sorted by name without regard to case (so runs are reproducible), with "." and ".." first in a
// sub-directory as DOS gives them. Of host names that differ only in case, which DOS cannot tell
// apart, a search shows the one that a lookup of that name opens (the first in byte order) and
// names the others on standard error, once per run. Declared in host_medium.h.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/ascii_lower.h"
#include "dos/host_attributes.h"
#include "dos/host_medium.h"
#include "host/host_errors.h"
#include "drives/host_paths.h"
#include "pc/terminal.h"

namespace pc {
namespace {

// One field (name or extension): '*' matches any run of characters, '?' one character or none at
// the field's end.
bool field_match(const char* p, const char* s) {
  for (; *p; ++p) {
    if (*p == '*') {
      while (p[1] == '*') ++p;
      for (;; ++s) {
        if (field_match(p + 1, s)) return true;
        if (!*s) return false;
      }
    }
    if (*p == '?') {
      if (*s) ++s;
      continue;
    }
    if (ascii_lower(*p) != ascii_lower(*s)) return false;
    ++s;
  }
  return *s == '\0';
}

void split_name(const std::string& name, std::string& base, std::string& ext) {
  size_t dot = name.rfind('.');
  if (name == "." || name == ".." || dot == std::string::npos) {
    base = name;
    ext.clear();
  } else {
    base = name.substr(0, dot);
    ext = name.substr(dot + 1);
  }
}

// DOS wildcards: name and extension are matched apart; "*" and "*.*" match every name, with or
// without a dot; a pattern without a dot matches names without an extension.
bool wildcard_match(const std::string& pattern, const std::string& name) {
  if (pattern == "*" || pattern == "*.*") return true;
  std::string pb, pe, nb, ne;
  split_name(pattern, pb, pe);
  split_name(name, nb, ne);
  return field_match(pb.c_str(), nb.c_str()) && field_match(pe.c_str(), ne.c_str());
}

bool selected(uint16_t attributes, uint16_t mask) {
  if ((attributes & ATTR_DIRECTORY) && !(mask & ATTR_DIRECTORY)) return false;
  if ((attributes & ATTR_HIDDEN) && !(mask & ATTR_HIDDEN)) return false;
  if ((attributes & ATTR_SYSTEM) && !(mask & ATTR_SYSTEM)) return false;
  return true;
}

DosFind entry_of(const std::string& name, uint16_t attributes, const struct stat& st) {
  DosFind f{};
  f.attributes = static_cast<uint8_t>(attributes);
  f.size = S_ISDIR(st.st_mode) ? 0 : st.st_size > 0xffffffff ? 0xffffffffu : static_cast<uint32_t>(st.st_size);
  calendar_to_dos_time(static_cast<int32_t>(st.st_mtime), f.date, f.time);
  f.host_device = st.st_dev;
  f.host_inode = st.st_ino;
  size_t n = std::min(name.size(), sizeof f.name - 1);
  std::memcpy(f.name, name.data(), n);
  f.name[n] = '\0';
  return f;
}

// Drops from names those that another name of the directory hides (the index holds them all,
// each group of names that fold alike in byte order): each is reported the first time a search
// meets it in this run.
void drop_hidden_names(const HostDir& dir, std::vector<std::string>& names) {
  static std::set<std::string>& reported = *new std::set<std::string>;
  std::vector<std::string> shown;
  shown.reserve(dir.names.size());
  for (std::string& name : names) {
    auto group = dir.names.find(folded(name));
    const std::string& first = group == dir.names.end() ? name : group->second.front();
    if (first == name) {
      shown.push_back(std::move(name));
      continue;
    }
    std::string host = dir.host();
    append_name(host, name);
    if (reported.insert(host).second) plain_line("qvr: " + host + " is not shown: its DOS name is that of " + first + "\n");
  }
  names.swap(shown);
}

// The entries of a directory that match; 0, or the host's error when the directory cannot be
// read. The names are read afresh, which also brings the directory's index up to date.
int matching_entries(const DirRef& dir, const std::string& pattern, uint16_t mask, std::vector<DosFind>& found) {
  std::vector<DosFind> dots;
  std::vector<std::string> names;
  if (int error = read_names(*dir, names)) return error;
  if (dir->names.size() != names.size()) drop_hidden_names(*dir, names);
  found.reserve(names.size());
  for (const std::string& name : names) {
    if (!wildcard_match(pattern, name)) continue;
    HostEntry entry{dir, {}, name, {}};
    if (fstatat(dir->fd, name.c_str(), &entry.st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    HostEntry target = entry;
    if (S_ISLNK(entry.st.st_mode) && follow_link(entry, target) != DOS_OK) continue;  // not followed out of the drive
    if (!(S_ISREG(target.st.st_mode) || S_ISDIR(target.st.st_mode))) continue;
    DosFind f = entry_of(name, host_attributes(target), target.st);
    if (selected(f.attributes, mask)) found.push_back(f);
  }
  // Their names are sorted with the entries' places, not the entries themselves (some 300 bytes
  // each), which are then copied once into that order.
  std::vector<std::pair<std::string_view, uint32_t>> order;
  order.reserve(found.size());
  for (uint32_t i = 0; i < found.size(); ++i) order.emplace_back(found[i].name, i);
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return name_before(a.first, b.first); });
  std::vector<DosFind> sorted;
  sorted.reserve(found.size() + 2);
  for (const auto& entry : order) sorted.push_back(found[entry.second]);
  found.swap(sorted);
  // "." and ".." through the directory's own descriptor, without a walk of their host paths.
  if (!dir->path.empty() && (mask & ATTR_DIRECTORY)) {
    for (const char* name : {".", ".."}) {
      HostEntry entry{dir, {}, name, {}};
      if (wildcard_match(pattern, name) && fstatat(dir->fd, name, &entry.st, 0) == 0)
        dots.push_back(entry_of(name, host_attributes(entry), entry.st));
    }
  }
  found.insert(found.begin(), dots.begin(), dots.end());
  return 0;
}

}  // namespace

int HostMedium::find(const char* dir_part, const std::string& name_part, uint16_t mask, std::vector<DosFind>& entries) {
  HostPath p;
  if (int rc = locate(dir_part, p)) return rc == DOS_FILE_NOT_FOUND ? DOS_PATH_NOT_FOUND : rc;
  if (p.is_device || !p.exists || !S_ISDIR(p.at.st.st_mode)) return DOS_PATH_NOT_FOUND;
  DirRef dir = open_dir(p.at);
  if (!dir) return DOS_PATH_NOT_FOUND;
  // A search for the volume label alone finds nothing: host directories have none.
  if (name_part.empty() || mask == ATTR_VOLUME) return DOS_NO_MORE_FILES;
  if (int error = matching_entries(dir, name_part, mask, entries))
    return dos_error_from_errno(error, DOS_PATH_NOT_FOUND);
  return DOS_OK;
}

}  // namespace pc
