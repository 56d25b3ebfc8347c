// The archiver's windows as plain lines on standard error without a terminal: prompts, messages
// and errors once each, and not the disk window's row that every entry rewrites.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/restore_archive.h"

namespace {

using restore_test::Entry;
using restore_test::Pc;

TEST(PopupLines, TheDiskWindowsEntryRowIsNoLine) {
  Pc pc;
  std::vector<Entry> entries;
  for (int i = 1; i <= 30; ++i) entries.push_back({.name = "/f" + std::to_string(i) + ".txt", .data = "data"});
  restore_test::write_set({pc.a1}, restore_test::stream_of(entries), {});
  auto all = pc.qvrload({"x", "a:"});
  EXPECT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(all.err, "Copying Data Disk number 1\nPlease wait...\n");

  // With a question for each entry, between the questions.
  auto asked = pc.qvrload({"x", "a:", "-v"}, "ynyn" + std::string(26, 'n'));
  EXPECT_EQ(asked.status, 0) << asked.err;
  EXPECT_EQ(asked.err.rfind("Copying Data Disk number 1\nPlease wait...\nRestore /f1.txt?\nRestore /f2.txt?\n", 0), 0u)
      << asked.err;
  EXPECT_EQ(asked.err.find("File:"), std::string::npos) << asked.err;
  EXPECT_NE(asked.err.find("Restore /f30.txt?\n"), std::string::npos);
}

}  // namespace
