// Test support for FAT images: the peers (dosfstools, mtools) found and run, and a volume's whole
// tree read through the driver.
#pragma once
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "drives/fat/fat_volume.h"
#include "support/run_program.h"

namespace fattest {

// A peer program's path, empty when it is not installed.
inline std::string peer(const std::string& name) {
  std::string dirs = getenv("PATH") ? getenv("PATH") : "";
  dirs += ":/usr/sbin:/sbin:/usr/bin:/bin";
  std::stringstream in(dirs);
  for (std::string dir; std::getline(in, dir, ':');)
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
  return {};
}

#define SKIP_WITHOUT_PEERS(...)                                                                   \
  for (const char* tool : {__VA_ARGS__}) {                                                        \
    if (fattest::peer(tool).empty()) GTEST_SKIP() << tool << " is not installed (dosfstools, mtools)"; \
  }

// Runs a peer; mtools on an image file without its drive checks.
inline testsupport::RunResult run_peer(const std::string& name, const std::vector<std::string>& args) {
  testsupport::RunOptions options;
  options.env["MTOOLS_SKIP_CHECK"] = "1";
  options.env["MTOOLS_NO_VFAT"] = "1";
  options.env["TZ"] = getenv("TZ") ? getenv("TZ") : "";
  return testsupport::run_program(peer(name), args, options);
}

// A file's whole content through the driver: 0 or the first error.
inline int read_all(pc::fat::Volume& v, const std::string& path, std::string& out) {
  pc::fat::OpenFile f;
  if (int rc = v.open(path, pc::OPEN_READ, f)) return rc;
  out.clear();
  char buf[3000];  // not a multiple of a cluster: reads cross cluster bounds
  for (;;) {
    uint32_t done = 0;
    if (int rc = v.read(f, buf, sizeof buf, done)) return rc;
    if (done == 0) return 0;
    out.append(buf, done);
  }
}

// Every entry below a directory as "PATH" -> entry (directories too), "." and ".." left out.
inline void list_tree(pc::fat::Volume& v, const std::string& dir, std::map<std::string, pc::fat::Entry>& out,
                      int depth = 0) {
  pc::fat::Search s;
  pc::fat::Entry e;
  std::vector<std::string> subs;
  for (int rc = v.find_first(dir, "*.*", pc::ATTR_HIDDEN | pc::ATTR_SYSTEM | pc::ATTR_DIRECTORY, s, e); rc == 0;
       rc = v.find_next(s, e)) {
    std::string name = e.name;
    if (name == "." || name == "..") continue;
    std::string path = dir.empty() ? name : dir + "\\" + name;
    out[path] = e;
    if (e.attributes & pc::ATTR_DIRECTORY) subs.push_back(path);
  }
  if (depth < 40)
    for (const std::string& sub : subs) list_tree(v, sub, out, depth + 1);
}

}  // namespace fattest
