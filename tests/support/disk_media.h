// Test support: the disks of a removable drive as host directories or as disk images, reached by
// the peers mtools and dosfstools where they are images, so that one test runs on both.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace testsupport {

// What the disks of a drive are.
enum class Disks { directories, images };
// The name of a test's parameter of this kind.
inline std::string disks_name(const testing::TestParamInfo<Disks>& info) {
  return info.param == Disks::images ? "images" : "directories";
}


// A peer tool of the images (mcopy, mdel, mdir, mkfs.fat, fsck.fat); mtools without its
// geometry check, which the odd sizes of test images would fail.
inline RunResult disk_tool(const std::string& tool, const std::vector<std::string>& args) {
  RunOptions o;
  o.env = {{"MTOOLS_SKIP_CHECK", "1"}};
  o.unset = {"MTOOLSRC"};
  for (const char* dir : {"/usr/bin/", "/usr/sbin/", "/sbin/"})
    if (file_exists(dir + tool)) return run_program(dir + tool, args, o);
  return RunResult{};
}

// Puts a file into a disk's root; an image that does not exist is made first, an empty FAT12
// floppy of `kilobytes` (mkfs.fat).
inline void put_on_disk(Disks kind, const std::string& disk, const std::string& name, const std::string& bytes,
                        int kilobytes = 720) {
  if (kind == Disks::directories) {
    write_file(disk + "/" + name, bytes);
    return;
  }
  if (!file_exists(disk)) disk_tool("mkfs.fat", {"-C", disk, std::to_string(kilobytes)});
  std::string staged = disk + ".put";
  write_file(staged, bytes);
  disk_tool("mcopy", {"-o", "-i", disk, staged, "::" + name});
  std::filesystem::remove(staged);
}

inline void remove_from_disk(Disks kind, const std::string& disk, const std::string& name) {
  if (kind == Disks::directories) std::filesystem::remove(disk + "/" + name);
  else disk_tool("mdel", {"-i", disk, "::" + name});
}

// A file of a disk's root read whole; "" when the disk lacks it.
inline std::string read_from_disk(Disks kind, const std::string& disk, const std::string& name) {
  if (kind == Disks::directories) return file_exists(disk + "/" + name) ? read_file(disk + "/" + name) : "";
  std::string staged = disk + ".got";
  std::filesystem::remove(staged);
  disk_tool("mcopy", {"-n", "-i", disk, "::" + name, staged});
  std::string bytes = file_exists(staged) ? read_file(staged) : "";
  std::filesystem::remove(staged);
  return bytes;
}

// fsck.fat's verdict on an image that it must not change: its output, status 0 when clean.
inline RunResult check_image(const std::string& image) { return disk_tool("fsck.fat", {"-n", image}); }

}  // namespace testsupport
