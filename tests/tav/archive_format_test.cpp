// The archive's records at their offsets, header names, the entry checksum and stored names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tav/archive_format.h"
#include "support/table_case.h"

namespace {

FileHeader sample_file_header() {
  FileHeader h;
  std::strcpy(h.name, "/data/file.txt");
  h.stored_time = 0x01020304;
  h.attributes = 0x21;
  h.status.device = 2;
  h.status.mode = 0x8180;
  h.status.link_count = 1;
  h.status.raw_device = 2;
  h.status.size = 0x00123456;
  h.status.access_time = h.status.modification_time = h.status.change_time = -2;
  h.stored_length = 0x7FFFFFFF;
  h.compressed = 'Y';
  return h;
}

TEST(FileHeaderRecord, FieldsSitAtTheirOffsetsLittleEndian) {
  uint8_t raw[FILE_HEADER_SIZE];
  std::memset(raw, 0xAA, sizeof raw);
  encode_file_header(sample_file_header(), raw);

  EXPECT_EQ(std::string(reinterpret_cast<char*>(raw)), "/data/file.txt");
  for (int i = 14; i < 50; ++i) EXPECT_EQ(raw[i], 0) << "name padding at " << i;
  struct Field { int offset; std::string bytes; } fields[] = {
      {50, "\x04\x03\x02\x01"},             // stored time
      {54, std::string("\x21\x00", 2)},     // attributes
      {56, std::string("\x02\x00", 2)},     // device
      {58, std::string("\x00\x00", 2)},     // inode
      {60, "\x80\x81"},                     // mode
      {62, std::string("\x01\x00", 2)},     // link count
      {68, std::string("\x02\x00", 2)},     // raw device
      {70, std::string("\x56\x34\x12\x00", 4)},  // size
      {74, "\xFE\xFF\xFF\xFF"},             // access time
      {78, "\xFE\xFF\xFF\xFF"},             // modification time
      {82, "\xFE\xFF\xFF\xFF"},             // change time
      {86, "\xFF\xFF\xFF\x7F"},             // stored length
      {90, "Y"},                            // compressed flag
  };
  for (const Field& f : fields)
    EXPECT_EQ(std::string(reinterpret_cast<char*>(raw) + f.offset, f.bytes.size()), f.bytes)
        << "field at " << f.offset;
  EXPECT_EQ(get_u16(raw + FH_MODE), 0x8180);
  EXPECT_EQ(get_u32(raw + FH_SIZE), 0x00123456u);

  FileHeader back;
  decode_file_header(raw, back);
  uint8_t again[FILE_HEADER_SIZE];
  encode_file_header(back, again);
  EXPECT_EQ(std::memcmp(raw, again, FILE_HEADER_SIZE), 0);
  EXPECT_EQ(back.status.access_time, -2);
}

TEST(DiskHeaderRecord, RoundTripsWithFieldsAtTheirOffsets) {
  DiskHeader h;
  h.version = TAV_VERSION;
  h.disk_number = 3;
  h.first_header_offset = 78;
  h.last_disk = 'N';
  h.creation_time = 0x5F000001;
  std::strcpy(h.name, "Map set");
  uint8_t raw[DISK_HEADER_SIZE];
  std::memset(raw, 0xAA, sizeof raw);
  encode_disk_header(h, raw);
  const std::string expected_start("\x02\x00\x03\x00\x4E\x00\x00\x00N\x01\x00\x00\x5FMap set\0", 21);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(raw), expected_start.size()), expected_start);
  for (int i = 21; i < DISK_HEADER_SIZE; ++i) EXPECT_EQ(raw[i], 0) << "name padding at " << i;

  DiskHeader back;
  decode_disk_header(raw, back);
  EXPECT_EQ(back.version, 2);
  EXPECT_EQ(back.disk_number, 3);
  EXPECT_EQ(back.first_header_offset, 78);
  EXPECT_EQ(back.last_disk, 'N');
  EXPECT_EQ(back.creation_time, 0x5F000001);
  EXPECT_STREQ(back.name, "Map set");
}

// Names from outside may fill their field without a terminator: decoding keeps the field's
// capacity less one and terminates; encoding an over-long name cuts it the same way.
TEST(HeaderNames, UnterminatedFieldsAreCutAndTerminated) {
  uint8_t fh[FILE_HEADER_SIZE];
  std::memset(fh, 'x', sizeof fh);
  FileHeader f;
  std::memset(f.name, '#', sizeof f.name);
  decode_file_header(fh, f);
  EXPECT_EQ(std::string(f.name), std::string(49, 'x'));

  uint8_t dh[DISK_HEADER_SIZE];
  std::memset(dh, 'y', sizeof dh);
  DiskHeader d;
  decode_disk_header(dh, d);
  EXPECT_EQ(std::string(d.name), std::string(64, 'y'));

  std::memset(d.name, 'z', sizeof d.name);  // no terminator at all
  encode_disk_header(d, dh);
  EXPECT_EQ(dh[13 + 64], 0);
  EXPECT_EQ(dh[13 + 63], 'z');
}

TEST(EntryChecksum, SumsBytesAsSigned) {
  const Case<std::string, uint16_t> cases[] = {
      {"", 0},
      {"abc", 0x0126},
      {"\xFF\x01", 0},
      {"\x80", 0xFF80},
      {std::string(600, '\xFF'), static_cast<uint16_t>(-600)},
      {std::string(1000, '\x7F'), static_cast<uint16_t>(127000 % 65536)},
      // Past the sums of 128 words at a time, and bytes left over after the words.
      {std::string(5000, '\xFF'), static_cast<uint16_t>(-5000)},
      {std::string(5000, '\x7F'), static_cast<uint16_t>(5000 * 127 % 65536)},
      {[] {
         std::string s;
         for (int i = 0; i < 413; ++i) s += "\x80\x01\xFE\x7F\x33";
         return s;
       }(),
       20237},
  };
  for (const auto& c : cases)
    EXPECT_EQ(checksum_add(0, reinterpret_cast<const uint8_t*>(c.in.data()), c.in.size()), c.want)
        << on_case(c);
  // The sum runs on across calls as one sum.
  const uint8_t ab[] = {'a', 'b'}, c[] = {'c'};
  EXPECT_EQ(checksum_add(checksum_add(0, ab, 2), c, 1), 0x0126);
  // Every length and alignment around the wide runs (64, 16 and 1 byte at a time) against the
  // plain sum.
  uint8_t bytes[300];
  for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<uint8_t>(i * 167 + 13);
  for (size_t start = 0; start < 4; ++start) {
    for (size_t n = 0; n + start <= sizeof bytes; ++n) {
      uint16_t plain = 7;
      for (size_t i = 0; i < n; ++i) plain = static_cast<uint16_t>(plain + static_cast<int8_t>(bytes[start + i]));
      ASSERT_EQ(checksum_add(7, bytes + start, n), plain) << start << " " << n;
    }
  }
}

TEST(StoredNames, NormalisedAndWithoutDrive) {
  // The name as typed; the entry's name and the header's.
  const Case<std::string, std::pair<std::string, std::string>> cases[] = {
      {"C:\\DATA\\FILE.TXT", {"c:/data/file.txt", "/data/file.txt"}},
      {"data\\File.Txt", {"data/file.txt", "data/file.txt"}},
      {"a:x", {"a:x", "x"}},
      {"/Root/ÄB", {"/root/Äb", "/root/Äb"}},
      {"", {"", ""}},
  };
  for (const auto& c : cases) {
    char out[STORED_NAME_SIZE];
    ASSERT_TRUE(normalise_name(c.in.c_str(), out)) << on_case(c);
    EXPECT_EQ(out, c.want.first) << on_case(c);
    EXPECT_EQ(header_name(out), c.want.second) << on_case(c);
  }
}

TEST(StoredNames, RefusesNamesLongerThan49) {
  char out[STORED_NAME_SIZE];
  EXPECT_TRUE(normalise_name(std::string(49, 'A').c_str(), out));
  EXPECT_EQ(std::string(out), std::string(49, 'a'));
  EXPECT_FALSE(normalise_name(std::string(50, 'A').c_str(), out));
  EXPECT_STREQ(out, "");
}

}  // namespace
