// Paths inside a volume: components looked up in their directories, "." and ".." taken by the
// path walked, so that a directory entry can never lead back above itself.
#include <algorithm>
#include <cstring>

#include "drives/fat/volume_state.h"

namespace pc::fat {
namespace {

std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find_first_of("\\/", i);
    if (j == std::string_view::npos) j = path.size();
    if (j > i) out.push_back(path.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

}  // namespace

bool enterable(const uint8_t* slot, const std::vector<uint32_t>& ancestors, const Layout& l) {
  uint32_t c = slot_cluster(slot);
  return l.valid_cluster(c) && std::find(ancestors.begin(), ancestors.end(), c) == ancestors.end();
}

size_t find_slot(const Directory& dir, const uint8_t* name, const std::vector<uint32_t>& ancestors, const Layout& l) {
  for (size_t i = 0; i < dir.count(); ++i) {
    const uint8_t* s = dir.slot(i);
    SlotKind kind = slot_kind(s);
    if (kind == SlotKind::end) break;
    if (kind != SlotKind::entry || !name_matches(name, s)) continue;
    if (s[0] == '.') continue;  // "." and ".." are taken by the walk
    if ((s[11] & ATTR_DIRECTORY) && !enterable(s, ancestors, l)) continue;
    return i;
  }
  return dir.count();
}

int walk(VolumeState& v, std::string_view path, Walk& out) {
  const Layout& l = v.layout;
  std::vector<std::string_view> parts = components(path);
  // The directories walked: their first clusters and their own entries.
  std::vector<Entry> entries;
  out.ancestors.assign(1, 0);
  entries.push_back(Entry{});
  entries.back().attributes = ATTR_DIRECTORY;
  for (size_t k = 0; k < parts.size(); ++k) {
    bool last = k + 1 == parts.size();
    std::string_view part = parts[k];
    if (part == "." || part == "..") {
      if (part == ".." && out.ancestors.size() == 1) return DOS_PATH_NOT_FOUND;
      if (part == "..") {
        out.ancestors.pop_back();
        entries.pop_back();
      }
      continue;
    }
    RawName name;
    NameForm form = entry_name(part, name);
    if (form != NameForm::ok) {
      if (!last) return DOS_PATH_NOT_FOUND;
      if (!read_directory(v.image, l, v.fat, out.ancestors.back(), out.dir)) return DOS_READ_FAULT;
      std::memcpy(out.name, name, sizeof name);
      return DOS_FILE_NOT_FOUND;
    }
    if (!read_directory(v.image, l, v.fat, out.ancestors.back(), out.dir)) return DOS_READ_FAULT;
    size_t i = find_slot(out.dir, name, out.ancestors, l);
    if (last) {
      std::memcpy(out.name, name, sizeof name);
      out.root = false;
      out.exists = i < out.dir.count();
      if (out.exists) {
        out.index = i;
        out.entry = entry_of(out.dir.slot(i), out.dir.place(l, i));
      }
      return DOS_OK;
    }
    if (i == out.dir.count() || !(out.dir.slot(i)[11] & ATTR_DIRECTORY) || out.ancestors.size() > MAX_DIRECTORY_DEPTH)
      return DOS_PATH_NOT_FOUND;
    entries.push_back(entry_of(out.dir.slot(i), out.dir.place(l, i)));
    out.ancestors.push_back(slot_cluster(out.dir.slot(i)));
  }
  // The path ends in a directory walked to (the root, or one reached with "." or "..").
  out.exists = true;
  out.entry = entries.back();
  out.root = out.ancestors.size() == 1;
  uint32_t self = out.ancestors.back();
  if (out.root) {
    if (!read_directory(v.image, l, v.fat, 0, out.dir)) return DOS_READ_FAULT;
    return DOS_OK;
  }
  // Its slot in its parent, for the services that change it.
  out.ancestors.pop_back();
  if (!read_directory(v.image, l, v.fat, out.ancestors.back(), out.dir)) return DOS_READ_FAULT;
  for (size_t i = 0; i < out.dir.count(); ++i) {
    if (out.dir.place(l, i) == out.entry.place) {
      out.index = i;
      std::memcpy(out.name, out.dir.slot(i), sizeof out.name);
      return slot_cluster(out.dir.slot(i)) == self ? DOS_OK : DOS_READ_FAULT;
    }
  }
  return DOS_READ_FAULT;
}

}  // namespace pc::fat
