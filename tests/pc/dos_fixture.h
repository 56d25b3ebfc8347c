// A throw-away drive map for tests of the PC's DOS services: C: is a fixed drive, A: a 720K
// drive with two media, all under one temporary directory.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "pc/dos.h"
#include "pc/drives.h"
#include "pc/shared_state.h"
#include "support/run_program.h"

// Reads a DOS file whole into bytes; the DOS error of opening it, else 0.
inline int read_dos_file(const char* path, std::string& bytes) {
  bytes.clear();
  int h = -1;
  if (int rc = pc::dos_open(path, pc::OPEN_READ, h)) return rc;
  char chunk[4096];
  uint32_t done = 0;
  while (pc::dos_read(h, chunk, sizeof chunk, done) == 0 && done > 0) bytes.append(chunk, done);
  pc::dos_close(h);
  return 0;
}

class DosFixture : public ::testing::Test {
 protected:
  testsupport::TempDir tmp;
  std::string c = tmp.sub("c"), a1 = tmp.sub("a1"), a2 = tmp.sub("a2");

  void SetUp() override { use_map("C=" + c + ";A=720K:" + a1 + "," + a2); }

  // Makes `text` the run's map, with every medium as the map says.
  void use_map(const std::string& text) {
    pc::DriveMap map;
    std::string error;
    ASSERT_TRUE(pc::parse_drive_map(text, map, error)) << error;
    pc::use_drive_map(map);
    for (auto& m : pc::shared_state().inserted) m = pc::MEDIUM_FROM_MAP;
  }

  // Creates a DOS file holding `bytes`; the DOS error of the first call that fails.
  static int make_file(const char* path, const std::string& bytes, uint16_t attributes = 0) {
    int h = -1;
    if (int rc = pc::dos_create(path, attributes, h)) return rc;
    uint32_t done = 0;
    int rc = pc::dos_write(h, bytes.data(), static_cast<uint32_t>(bytes.size()), done);
    pc::dos_close(h);
    return rc ? rc : done == bytes.size() ? 0 : -1;
  }
};
