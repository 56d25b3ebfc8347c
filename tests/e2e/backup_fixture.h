// A throw-away PC for backup runs: drive C: and a 360K drive A: with three blank disks (host
// directories, or disk images that do not exist before the run writes them), the built qvrload
// run in C:'s root, and readers that take the volumes apart again.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/disk_media.h"
#include "support/run_program.h"
#include "support/test_bytes.h"
#include "tav/archive_format.h"

namespace backup_test {

using testsupport::RunResult;

struct Entry {
  FileHeader header;
  std::string data;       // the stored bytes
  uint16_t checksum = 0;  // files only
  int64_t offset = 0;     // of the header in the joined stream
  bool is_dir() const { return (header.status.mode & MODE_DIRECTORY) != 0; }
};

using testsupport::Disks;
using testsupport::disks_name;

struct Volume {
  DiskHeader header;
  std::string bytes;  // the whole volume file
  std::string stream() const { return bytes.substr(DISK_HEADER_SIZE); }
};

inline uint16_t sum_of(const std::string& bytes) {
  return checksum_add(0, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Bytes that LZW cannot shorten, and bytes that it shortens well.
using testsupport::noise;
inline std::string text(size_t n) {
  std::string s;
  while (s.size() < n) s += "the quick brown fox jumps over the lazy dog ";
  return s.substr(0, n);
}

class BackupFixture : public ::testing::Test {
 protected:
  testsupport::TempDir tmp;
  std::string c_dir = dir("c");
  std::vector<std::string> disks = {dir("d1"), dir("d2"), dir("d3")};
  std::string floppy = "360K";  // capacity of drive A:
  Disks kind = Disks::directories;

  // Makes the disks images of drive A:, none of which exists yet.
  void use_images() {
    kind = Disks::images;
    for (size_t i = 0; i < disks.size(); ++i) disks[i] = tmp.path() + "/d" + std::to_string(i + 1) + ".img";
  }

  std::string dir(const std::string& name) {
    std::string path = tmp.path() + "/" + name;
    std::filesystem::create_directories(path);
    return path;
  }

  std::string drive_map() const {
    std::string map = "C=" + c_dir + ";A=" + floppy + ":";
    for (size_t i = 0; i < disks.size(); ++i) map += (i ? "," : "") + disks[i];
    return map;
  }

  testsupport::RunOptions options(const std::string& keys = "", const std::string& cwd = "") const {
    testsupport::RunOptions o;
    o.cwd = cwd.empty() ? c_dir : cwd;
    o.env = {{"QVR_DRIVES", drive_map()}, {"QVR_KEYS", keys}, {"QVR_TERMINAL", "none"}, {"TZ", "UTC"}};
    o.unset = {"TMP"};
    return o;
  }

  RunResult run(const std::vector<std::string>& args, const std::string& keys = "",
                const std::string& cwd = "") {
    return testsupport::run_program(testsupport::built_program("qvrload"), args, options(keys, cwd));
  }

  // A file on C:, relative to its root.
  std::string put(const std::string& name, const std::string& bytes) {
    std::string path = c_dir + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    testsupport::write_file(path, bytes);
    return path;
  }

  static Volume volume_of(const std::string& bytes, const std::string& where) {
    Volume v;
    v.bytes = bytes;
    EXPECT_GE(v.bytes.size(), size_t{DISK_HEADER_SIZE}) << where;
    if (v.bytes.size() >= DISK_HEADER_SIZE)
      decode_disk_header(reinterpret_cast<const uint8_t*>(v.bytes.data()), v.header);
    return v;
  }
  static Volume read_volume(const std::string& path) { return volume_of(testsupport::read_file(path), path); }
  Volume disk(int number) const {
    return volume_of(testsupport::read_from_disk(kind, disks[number - 1], "tav.@@@"), disks[number - 1]);
  }

  // The stream, entry by entry; every entry must be complete.
  static std::vector<Entry> parse(const std::string& stream) {
    std::vector<Entry> entries;
    size_t pos = 0;
    while (pos < stream.size()) {
      Entry e;
      e.offset = static_cast<int64_t>(pos);
      if (stream.size() - pos < FILE_HEADER_SIZE) {
        ADD_FAILURE() << "stream ends inside a header at " << pos;
        break;
      }
      decode_file_header(reinterpret_cast<const uint8_t*>(stream.data() + pos), e.header);
      pos += FILE_HEADER_SIZE;
      size_t tail = e.is_dir() ? 0 : 2;
      if (stream.size() - pos < static_cast<size_t>(e.header.stored_length) + tail) {
        ADD_FAILURE() << "stream ends inside the entry " << e.header.name;
        break;
      }
      e.data = stream.substr(pos, static_cast<size_t>(e.header.stored_length));
      pos += e.data.size();
      if (!e.is_dir()) {
        e.checksum = get_u16(reinterpret_cast<const uint8_t*>(stream.data() + pos));
        pos += 2;
      }
      entries.push_back(e);
    }
    return entries;
  }

  // An LZW entry expanded by the peer gzip.
  std::string expand(const std::string& z) {
    std::string path = tmp.path() + "/entry.Z";
    testsupport::write_file(path, z);
    FILE* p = popen(("gzip -dc < '" + path + "'").c_str(), "r");
    EXPECT_NE(p, nullptr);
    if (!p) return "";
    std::string expanded;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) expanded.append(buf, n);
    EXPECT_EQ(pclose(p), 0);
    return expanded;
  }

  static std::vector<std::string> names(const std::vector<Entry>& entries) {
    std::vector<std::string> out;
    for (const Entry& e : entries) out.emplace_back(e.header.name);
    return out;
  }
};

}  // namespace backup_test
