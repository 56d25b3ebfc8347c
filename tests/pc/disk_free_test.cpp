// Drive capacity: a full floppy stores what fits; fixed drives report the host's space, clamped.
#include <gtest/gtest.h>

#include "dos_fixture.h"

namespace {

using DriveCapacity = DosFixture;

// Drives count from 1 for A here, and 0 means the current one. A failed call fails the test but
// still returns a number, worked out from the zeroed struct unless the call filled it.
int32_t free_bytes(int drive) {
  pc::DiskFree d{};
  EXPECT_EQ(pc::dos_get_disk_free(drive, d), 0);
  return pc::disk_free_bytes(d);
}

TEST_F(DriveCapacity, FullFloppyStoresWhatFitsAndHarmsNothing) {
  struct Case {
    const char* size;
    uint32_t clusters;
    uint16_t sectors_per_cluster;
    // Clusters times cluster size: 354 * 2 * 512 = 362496 and 2847 * 1 * 512 = 1457664.
    int32_t empty_bytes;
  } cases[] = {{"360K", 354, 2, 362496}, {"1.44M", 2847, 1, 1457664}};
  for (const Case& t : cases) {
    SCOPED_TRACE(t.size);
    std::string medium = tmp.sub(std::string("disk") + t.size);
    use_map("C=" + c + ";A=" + t.size + ":" + medium);
    const int32_t cluster = t.sectors_per_cluster * 512;
    pc::DiskFree d{};
    ASSERT_EQ(pc::dos_get_disk_free(1, d), 0);
    EXPECT_EQ(d.total_clusters, t.clusters);
    EXPECT_EQ(d.sectors_per_cluster, t.sectors_per_cluster);
    EXPECT_EQ(d.bytes_per_sector, 512);
    EXPECT_EQ(pc::disk_free_bytes(d), t.empty_bytes);

    ASSERT_EQ(make_file("A:\\SMALL.TXT", "s"), 0);  // one byte takes a whole cluster
    ASSERT_EQ(pc::dos_mkdir("A:\\DIR"), 0);         // and so does a directory
    // For 360K this leaves 362496 - 2 * 1024 = 360448 bytes.
    int32_t left = t.empty_bytes - 2 * cluster;
    EXPECT_EQ(free_bytes(1), left);

    // Larger than either disk, so the write below must come up short.
    std::string big(2000000, 'b');
    int h = -1;
    uint32_t done = 0;
    ASSERT_EQ(pc::dos_create("A:\\DIR\\BIG.DAT", 0, h), 0);
    ASSERT_EQ(pc::dos_write(h, big.data(), static_cast<uint32_t>(big.size()), done), 0);
    EXPECT_EQ(done, static_cast<uint32_t>(left));  // the short count, not an error
    EXPECT_EQ(free_bytes(1), 0);
    int32_t pos = 0;
    ASSERT_EQ(pc::dos_seek(h, 1000, pc::SEEK_FROM_START, pos), 0);
    ASSERT_EQ(pc::dos_write(h, "MIDDLE", 6, done), 0);  // overwriting needs no cluster
    EXPECT_EQ(done, 6u);
    // The file ends exactly on a cluster boundary, so a position 10 bytes past the end needs a new
    // cluster; nothing is written and the file must not grow.
    ASSERT_EQ(pc::dos_seek(h, 10, pc::SEEK_FROM_END, pos), 0);
    ASSERT_EQ(pc::dos_write(h, "past", 4, done), 0);
    EXPECT_EQ(done, 0u);
    pc::dos_close(h);
    std::string stored = testsupport::read_file(medium + "/DIR/BIG.DAT");
    EXPECT_EQ(stored.size(), static_cast<size_t>(left));
    EXPECT_EQ(stored.substr(998, 10), "bbMIDDLEbb");

    // The small file may still fill its own cluster, and nothing more.
    ASSERT_EQ(pc::dos_open("A:\\SMALL.TXT", pc::OPEN_READ_WRITE, h), 0);
    ASSERT_EQ(pc::dos_seek(h, 0, pc::SEEK_FROM_END, pos), 0);
    ASSERT_EQ(pc::dos_write(h, big.data(), 5000, done), 0);
    // One byte is already used: 1023 more fit on the 360K disk, 511 on the 1.44M one.
    EXPECT_EQ(done, static_cast<uint32_t>(cluster - 1));
    pc::dos_close(h);
    // An empty file takes no cluster, so creating it works on a full disk; its first byte does not
    // fit, and neither does a new directory.
    ASSERT_EQ(pc::dos_create("A:\\MORE.TXT", 0, h), 0);
    ASSERT_EQ(pc::dos_write(h, "x", 1, done), 0);
    EXPECT_EQ(done, 0u);
    pc::dos_close(h);
    EXPECT_EQ(pc::dos_mkdir("A:\\FULL"), pc::DOS_ACCESS_DENIED);
    EXPECT_EQ(testsupport::read_file(medium + "/SMALL.TXT").size(), static_cast<size_t>(cluster));

    ASSERT_EQ(pc::dos_delete("A:\\DIR\\BIG.DAT"), 0);
    // SMALL.TXT still fills one cluster, DIR another and the empty MORE.TXT none, so the count is
    // back where it was before BIG.DAT.
    EXPECT_EQ(free_bytes(1), left);
  }
}

TEST_F(DriveCapacity, FixedDrivesReportTheHostClamped) {
  pc::DiskFree d{};
  ASSERT_EQ(pc::dos_get_disk_free(3, d), 0);
  EXPECT_EQ(d.sectors_per_cluster, 64);
  EXPECT_EQ(d.bytes_per_sector, 512);
  EXPECT_LE(d.total_clusters, 65535u);
  EXPECT_LE(d.free_clusters, d.total_clusters);
  EXPECT_GT(pc::disk_free_bytes(d), 0);
  // Clusters of 64 * 512 = 32768 bytes times 65535 just fit a signed 32-bit number; the larger
  // free count below would overflow it and is held at the maximum.
  EXPECT_EQ(pc::disk_free_bytes({65535, 65535, 64, 512}), 2147450880);
  EXPECT_EQ(pc::disk_free_bytes({0, 0xffffffff, 64, 512}), 0x7fffffff);
  // Here and in dos_set_current_drive A is drive 0, whereas dos_get_disk_free calls it 1. The -1
  // leaves the drive empty.
  pc::insert_medium(0, -1);
  EXPECT_EQ(pc::dos_get_disk_free(1, d), pc::DOS_NOT_READY);
  ASSERT_EQ(pc::dos_set_current_drive(0), 26);
  EXPECT_EQ(pc::dos_get_disk_free(0, d), pc::DOS_NOT_READY);  // 0: the current drive
}

}  // namespace
