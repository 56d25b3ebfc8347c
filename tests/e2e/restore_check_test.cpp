// The read-only commands on crafted archives: t, v, l and i, their lines and summaries.
#include <gtest/gtest.h>

#include "e2e/restore_archive.h"

using namespace restore_test;
using testsupport::write_file;

namespace {

// Fills n bytes with a step of 7 that wraps within a byte, and adds one more after each 256 bytes.
// With seed 'a', byte 0 is 'a' and byte 256 is 'b' (7 * 256 vanishes in the wrap, i >> 8 adds 1),
// so a block written at the wrong 256-byte offset shows up as a difference.
std::string pattern(size_t n, char seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i * 7 + (i >> 8));
  return s;
}

// Standard output without the bells of the disk prompts.
std::string without_bells(std::string out) {
  // The parameter is a copy, so the caller's captured output keeps its bells for other checks.
  std::erase(out, '\a');
  return out;
}

// Repeats one 33-character line and cuts it at exactly n bytes, usually in mid-line: 20000 bytes
// are 606 whole lines and 2 characters. The repetition gives the LZW form something to shorten.
std::string text(size_t n) {
  std::string s;
  while (s.size() < n) s += "line of text that repeats itself\n";
  return s.substr(0, n);
}

}  // namespace

// The directory /d gets no line and is not counted. The total adds the unpacked lengths, 5 + 20000
// + 3 = 20008, although /d/b.txt is stored compressed.
TEST(RestoreCheck, TestPrintsEachEntryAndTheSummary) {
  Pc pc;
  write_set({pc.a1},
            stream_of({{.name = "/d", .directory = true, .attributes = 0x10},
                       {.name = "/d/a.txt", .data = "hello"},
                       {.name = "/d/b.txt", .data = text(20000), .compress = true},
                       {.name = "/skip.txt", .data = "xyz"}}),
            {}, "Weekly");
  auto all = pc.qvrload({"t", "a:"});
  EXPECT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(all.out,
            "Name is Weekly\n"
            "Testing /d/a.txt (5)  OK.\n"
            "Testing /d/b.txt (20000)  OK.\n"
            "Testing /skip.txt (3)  OK.\n"
            "\nTotal files tested = 3 (20008 bytes)\n"
            "0 files with checksum errors were encountered.\n");
  EXPECT_NE(all.err.find("Copying Data Disk number 1\nPlease wait...\n"), std::string::npos) << all.err;

  // With -s the name selects what lies below /d, so /skip.txt drops out of both the lines and the
  // total: 20008 - 3 = 20005.
  auto named = pc.qvrload({"t", "a:", "-s", "/d"});
  EXPECT_EQ(named.out,
            "Name is Weekly\n"
            "Testing /d/a.txt (5)  OK.\n"
            "Testing /d/b.txt (20000)  OK.\n"
            "\nTotal files tested = 2 (20005 bytes)\n"
            "0 files with checksum errors were encountered.\n");

  auto quiet = pc.qvrload({"t", "a:", "-q"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.out, "");
}

// Even with -q a checksum error must reach standard error and the exit status, while standard
// output stays empty. The "k" is there for a key the program may wait for.
TEST(RestoreCheck, TestStopsAtAChecksumError) {
  Pc pc;
  write_set({pc.a1}, stream_of({{.name = "/bad", .data = "data", .wrong_checksum = true}}), {});
  auto r = pc.qvrload({"t", "a:", "-q"}, "k");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("CHECKSUM ERROR for file /bad\n"), std::string::npos) << r.err;
}

// Each entry stands for one outcome against the disk: other length, other last byte, no file,
// other byte in a compressed entry, and equal. The directory exists on the disk and gives no line.
// The data is enciphered, so the comparison also depends on the phrase given with -p.
TEST(RestoreCheck, VerifyCountsEveryKindOfDifference) {
  Pc pc;
  std::vector<Entry> entries = {
      {.name = "/v/longer.txt", .data = "abc"},
      {.name = "/v/last.txt", .data = pattern(40000, 'a')},
      {.name = "/v/missing.txt", .data = "gone"},
      {.name = "/v/packed.txt", .data = text(50000), .compress = true},
      {.name = "/v/same.txt", .data = pattern(3000, 'q')},
      {.name = "/v/dir", .directory = true, .attributes = 0x10},
  };
  write_set({pc.a1}, stream_of(entries, "key"), {});
  pc.dir.sub("c/v/dir");
  write_file(pc.c + "/v/longer.txt", "abcd");
  std::string last = entries[1].data;
  // Flips one bit in the last of 40000 bytes. The length stays the same, so only a comparison that
  // runs to the very end finds it.
  last.back() ^= 1;
  write_file(pc.c + "/v/last.txt", last);
  std::string packed = entries[3].data;
  // Turns the 'x' of "text" into '#', again without changing the length, so the compressed entry
  // must be unpacked to see the difference.
  packed[10] = '#';
  write_file(pc.c + "/v/packed.txt", packed);
  write_file(pc.c + "/v/same.txt", entries[4].data);
  auto r = pc.qvrload({"v", "a:", "-pkey"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The missing file has no result line here but still counts: longer, last, missing and packed
  // make the 4 errors. Its 4 bytes are in the total too, 3 + 40000 + 4 + 50000 + 3000 = 93007.
  // Differences leave the exit status at 0.
  EXPECT_EQ(without_bells(r.out),
            "Verifying /v/longer.txt (3)\n* * * Files different length.  (/v/longer.txt)\n\n"
            "Verifying /v/last.txt (40000)\n* * * Compare error for file /v/last.txt\n\n"
            "Verifying /v/missing.txt (4)\n"
            "Verifying /v/packed.txt (50000)\n* * * Compare error for file /v/packed.txt\n\n"
            "Verifying /v/same.txt (3000)\nVerified OK.\n\n"
            "\nTotal files verified = 5 (93007 bytes)\n"
            "4 errors found.\n");
  EXPECT_NE(r.err.find("Incorrect disk.\n"), std::string::npos) << r.err;
}

TEST(RestoreCheck, ListNumbersEntriesByTheDiskOfTheirHeader) {
  // /one takes stream bytes 0 to 40093; /two's header follows it.
  std::string stream = stream_of({{.name = "/one", .data = pattern(40000, 'x')},
                                  {.name = "/two", .data = "0123456789"},
                                  {.name = "/dd", .directory = true, .attributes = 0x10},
                                  {.name = "/three", .data = "abc"}});
  // /two's header starts at 40093. A cut at 40133 splits that header and one at 40000 falls into
  // /one's data, which moves /two to disk 2. A cut at exactly 40093 still counts as disk 1,
  // because the header is looked for there before the disk is changed. The entry ends at 40196, so
  // 40184 leaves only its tail for disk 2, and /dd follows there.
  struct Case {
    size_t cut;
    int disk_of_two;
  } cases[] = {{40133, 1}, {40093, 1}, {40000, 2}, {40184, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cut);
    Pc pc;
    write_set({pc.a1, pc.a2}, stream, {c.cut});
    auto r = pc.qvrload({"l", "a:"}, "{next}k");
    EXPECT_EQ(r.status, 0) << r.err;
    std::string two = std::to_string(c.disk_of_two);
    EXPECT_EQ(without_bells(r.out), "1 - /one (40000)\n" + two + " - /two (10)\n2 - /dd (0)\n2 - /three (3)\n"
                     "\nTotal number of files = 4 (40013 bytes)\n\n");
    EXPECT_NE(r.err.find("Please insert Data Disk number 2\nand press any key\n"), std::string::npos);

    // Testing reads all the data that listing may skip, so the same cut is crossed here by a
    // continuous read.
    auto test = pc.qvrload({"t", "a:", "-q"}, "{next}k");
    EXPECT_EQ(test.status, 0) << test.err;
    auto quiet = pc.qvrload({"l", "a:", "-q"}, "{next}k");
    EXPECT_EQ(quiet.out, "\a");  // the bell of the prompt for disk 2
  }
}

// The cut at 35000 leaves the last-disk flag to the second volume only. The command ignores -q,
// and with -w it waits for a key first, which gives the script time to put in disk 2 and get the
// other answer.
TEST(RestoreCheck, InfoTellsTheLastDiskFromTheOthers) {
  Pc pc;
  write_set({pc.a1, pc.a2}, stream_of({{.name = "/f", .data = pattern(40000, 'f')}}), {35000}, "Maps");
  struct Case {
    std::vector<std::string> args;
    const char* keys;
    int status;
    std::string out;
  } cases[] = {
      {{"i", "a:"}, "", 0, "Name is Maps\nThis is not the last disk in the set.\n\n"},
      {{"i", "a:", "-q"}, "", 0, "Name is Maps\nThis is not the last disk in the set.\n\n"},
      {{"i", "a:", "-w"}, "{next}k", 0, "Name is Maps\nThis is the last disk in the set.\n\n"},
  };
  for (const auto& c : cases) {
    auto r = pc.qvrload(c.args, c.keys);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(without_bells(r.out), c.out);
  }
  // Repeats the -w run to look at standard error: this prompt carries no disk number, since any
  // disk of a set may be asked about.
  auto prompt = pc.qvrload({"i", "a:", "-w"}, "{next}k");
  EXPECT_NE(prompt.err.find("Please insert Data Disk\n"), std::string::npos) << prompt.err;

  // The command takes no file names; one too many brings the usage text on standard output and
  // status 1.
  auto usage = pc.qvrload({"i", "a:", "/f"});
  EXPECT_EQ(usage.status, 1);
  EXPECT_NE(usage.out.find("\ti  to display information on a disk\n"), std::string::npos);
}

// A drive without the archive file and a volume of another format version fail differently. The
// second message names the version found in the header, here 1, where the other tests write 2.
TEST(RestoreCheck, InfoOnADiskWithoutAReadableSetFails) {
  Pc pc;
  auto missing = pc.qvrload({"i", "a:"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("Incorrect disk.\n"), std::string::npos) << missing.err;
  write_file(pc.a1 + "/tav.@@@", disk_header(1, 'Y', "", 1));
  auto old = pc.qvrload({"i", "a:"});
  EXPECT_EQ(old.status, 1);
  EXPECT_NE(old.err.find("This disk was created with version 1\n"), std::string::npos) << old.err;
}
