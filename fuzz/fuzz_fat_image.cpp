// FAT images from outside: mounted, every directory listed and every file read, then a few
// changes on the image (a file written and read back, a directory, a rename, a delete). Nothing
// may crash, hang, read past a file's size, or give back other bytes than were written.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "drives/fat/fat_volume.h"

namespace {

using pc::fat::Entry;
using pc::fat::OpenFile;
using pc::fat::Volume;

void read_through(Volume& v, const std::string& path, const Entry& e) {
  OpenFile f;
  if (v.open(path, pc::OPEN_READ, f) != 0) return;
  static char buffer[5000];
  uint64_t total = 0;
  for (int i = 0; i < 100000; ++i) {
    uint32_t done = 0;
    if (v.read(f, buffer, sizeof buffer, done) != 0 || done == 0) return;
    if (done > sizeof buffer) std::abort();
    total += done;
    if (total > e.size) std::abort();
  }
  std::abort();  // a read that never ends
}

// Lists a directory and everything below it; a bounded walk whatever the directories say.
void walk(Volume& v, const std::string& dir, int depth, int& budget, std::vector<std::string>& files) {
  pc::fat::Search s;
  Entry e;
  std::vector<std::string> subs;
  for (int rc = v.find_first(dir, "*.*", 0x16, s, e); rc == 0 && budget > 0; rc = v.find_next(s, e), --budget) {
    std::string name = e.name;
    if (name == "." || name == "..") continue;
    std::string path = dir.empty() ? name : dir + "\\" + name;
    Entry again;
    if (v.lookup(path, again) != 0) std::abort();  // every name listed can be looked up
    if (e.attributes & pc::ATTR_DIRECTORY) {
      subs.push_back(path);
    } else {
      files.push_back(path);
      read_through(v, path, e);
    }
  }
  if (depth < 8)
    for (const std::string& sub : subs) walk(v, sub, depth + 1, budget, files);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int fd = memfd_create("image", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (size && write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    return 0;
  }
  std::unique_ptr<Volume> v;
  std::string why;
  int rc = Volume::mount(fd, v, why);
  close(fd);
  if (rc != 0) {
    if (why.empty()) std::abort();
    return 0;
  }
  int budget = 2000;
  std::vector<std::string> files;
  walk(*v, "", 0, budget, files);
  v->label();
  pc::fat::Space space;
  v->space(space);

  // Changes: what the driver says it wrote reads back the same.
  std::string bytes(3000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + size);
  OpenFile f;
  if (v->create("NEW.TXT", 0, f) == 0) {
    uint32_t done = 0;
    if (v->write(f, bytes.data(), static_cast<uint32_t>(bytes.size()), done) == 0 && v->close(f) == 0) {
      OpenFile g;
      std::string back(bytes.size(), '\0');
      uint32_t got = 0;
      if (v->open("NEW.TXT", pc::OPEN_READ, g) == 0 && v->read(g, back.data(), done, got) == 0 &&
          (got != done || back.compare(0, got, bytes, 0, got) != 0))
        std::abort();
    }
  }
  v->mkdir("NEWDIR");
  v->rename("NEW.TXT", "NEWDIR\\MOVED.TXT");
  if (!files.empty()) {
    v->remove(files.front());
    v->rename(files.back(), "RENAMED");
  }
  budget = 2000;
  files.clear();
  walk(*v, "", 0, budget, files);
  return 0;
}
