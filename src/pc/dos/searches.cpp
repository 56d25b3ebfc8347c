// Find first and next. A search takes its directory's matching entries at find first, in the
// order that the medium gives them (medium.h); find next hands them out one by one. Declared in
// dos.h.
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dos/medium.h"
#include "pc/break_key.h"
#include "pc/dos.h"

namespace pc {
namespace {

// Searches that programs leave unfinished are dropped, oldest first, beyond this many.
constexpr size_t MAX_SEARCHES = 256;

struct Search {
  std::vector<DosFind> entries;
  size_t next = 0;
  uint64_t last_used = 0;
};

struct Searches {
  std::map<int, Search> open;
  int next_id = 1;
  uint64_t clock = 0;
};

Searches& searches() {
  // Never destroyed, like the other tables of the PC that end-of-process handlers may use.
  static Searches& s = *new Searches;
  return s;
}

}  // namespace

int dos_find_first(const char* pattern, uint16_t mask, DosFind& found) {
  poll_break();
  found.search = 0;
  std::string text = pattern ? pattern : "";
  size_t cut = text.find_last_of("\\/");
  std::string dir_part, name_part;
  if (cut != std::string::npos) {
    dir_part = text.substr(0, cut + 1);
    name_part = text.substr(cut + 1);
  } else if (text.size() >= 2 && text[1] == ':') {
    dir_part = text.substr(0, 2);
    name_part = text.substr(2);
  } else {
    // GCC 12 at -O2 with the sanitizers takes this copy of two bytes for one that may overlap by
    // exabytes: a known false -Wrestrict of its inlined string code.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
    dir_part = ".";
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    name_part = text;
  }
  std::vector<DosFind> entries;
  if (int rc = medium_of(dir_part.c_str()).find(dir_part.c_str(), name_part, mask, entries)) return rc;
  if (entries.empty()) return DOS_NO_MORE_FILES;
  found = entries.front();
  found.search = 0;
  if (entries.size() == 1) return DOS_OK;
  Searches& s = searches();
  if (s.open.size() >= MAX_SEARCHES) {
    auto oldest = std::min_element(s.open.begin(), s.open.end(), [](const auto& a, const auto& b) {
      return a.second.last_used < b.second.last_used;
    });
    s.open.erase(oldest);
  }
  int id = s.next_id++;
  if (s.next_id <= 0) s.next_id = 1;
  s.open[id] = Search{std::move(entries), 1, ++s.clock};
  found.search = id;
  return DOS_OK;
}

int dos_find_next(DosFind& found) {
  poll_break();
  Searches& s = searches();
  auto it = s.open.find(found.search);
  if (found.search == 0 || it == s.open.end()) {
    found.search = 0;
    return DOS_NO_MORE_FILES;
  }
  Search& search = it->second;
  int id = found.search;
  found = search.entries[search.next++];
  found.search = id;
  search.last_used = ++s.clock;
  if (search.next == search.entries.size()) {
    s.open.erase(it);
    found.search = 0;
  }
  return DOS_OK;
}

void dos_find_close(DosFind& found) {
  if (found.search) searches().open.erase(found.search);
  found.search = 0;
}

}  // namespace pc
