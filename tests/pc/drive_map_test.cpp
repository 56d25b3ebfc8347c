// The drive map: parsing QVR_DRIVES, its refusals, and the media of removable drives.
#include <gtest/gtest.h>

#include "dos_fixture.h"
#include "support/table_case.h"

namespace {

// Feeds drive map texts to the parser and checks the drive fields, error messages and written-back
// text that come out, then changes media in a map that is in use. The parsing tests work on local
// DriveMap values. The refusal of a run's own map is checked in a child process, which gets its
// map from the environment. The media test takes its map of A: and C: from DosFixture, and its
// steps depend on their order, since each starts from the medium that the one before left in the
// drive.
struct MapCase {
  const char* text;
  char letter;
  bool removable;
  uint32_t capacity, clusters;
  uint16_t sectors_per_cluster;
  size_t media;
  // Index into the media, from 0, while the "@" number in the text counts from 1: "@2" gives 1,
  // and "@0" or an empty list gives -1.
  int inserted;
};

TEST(DriveMapParse, AcceptsFixedAndRemovableDrives) {
  // A named size brings its format's cluster count: 360K is 720 sectors, of which 12 go to the
  // system area, so 708 / 2 = 354. A plain byte count has nothing taken off: 100000 / 512 gives
  // 195.
  const MapCase cases[] = {
      {"C=/srv/c", 'C', false, 0, 0, 0, 0, 0},
      {"d=/srv/d", 'D', false, 0, 0, 0, 0, 0},
      {"A=360K:/m/1,/m/2", 'A', true, 368640, 354, 2, 2, 0},
      {"A=720k:/m/1", 'A', true, 737280, 713, 2, 1, 0},
      {"B=1.2M:/m/1", 'B', true, 1228800, 2371, 1, 1, 0},
      {"B=1.44m@2:/m/1,/m/2,/m/3", 'B', true, 1474560, 2847, 1, 3, 1},
      {"A=1.44M@0:/m/1", 'A', true, 1474560, 2847, 1, 1, -1},
      {"A=100000:/m/1", 'A', true, 100000, 195, 1, 1, 0},
      {"A=720K:", 'A', true, 737280, 713, 2, 0, -1},
  };
  for (const MapCase& c : cases) {
    pc::DriveMap map;
    std::string error;
    ASSERT_TRUE(pc::parse_drive_map(c.text, map, error)) << c.text << ": " << error;
    // Drives are indexed from A: as 0, so the lower-case "d=" entry has to turn up at index 3.
    const pc::Drive& d = map.drives[c.letter - 'A'];
    EXPECT_TRUE(d.mapped) << c.text;
    EXPECT_EQ(d.removable, c.removable) << c.text;
    EXPECT_EQ(d.capacity, c.capacity) << c.text;
    EXPECT_EQ(d.clusters, c.clusters) << c.text;
    EXPECT_EQ(d.sectors_per_cluster, c.sectors_per_cluster) << c.text;
    EXPECT_EQ(d.media.size(), c.media) << c.text;
    EXPECT_EQ(d.initially_inserted, c.inserted) << c.text;
  }
}

TEST(DriveMapParse, SeveralDrivesRelativeDirectoriesAndRoundTrip) {
  pc::DriveMap map, again;
  std::string error;
  // The doubled and the trailing ';' make empty entries, which are skipped, though a map of
  // nothing else is refused below.
  ASSERT_TRUE(pc::parse_drive_map("C=/srv/c;;A=720K@2:/m/a,rel/b;", map, error)) << error;
  EXPECT_EQ(map.drives[2].root, "/srv/c");
  ASSERT_EQ(map.drives[0].media.size(), 2u);
  EXPECT_EQ(map.drives[0].media[1][0], '/');  // made absolute for children started elsewhere
  std::string text = pc::format_drive_map(map);
  ASSERT_TRUE(pc::parse_drive_map(text, again, error)) << text << ": " << error;
  // Compared with the first formatted text, not the input, because formatting drops the empty
  // entries and writes "rel/b" as an absolute path.
  EXPECT_EQ(pc::format_drive_map(again), text);
  EXPECT_EQ(again.drives[0].initially_inserted, 1);
  EXPECT_EQ(again.drives[0].clusters, 713u);
}

TEST(DriveMapParse, RefusesMalformedMaps) {
  // The less obvious ones: the same letter in either case is one drive, "@3" is past a list of two
  // media, and 100 bytes do not fill one 512-byte sector.
  for (const char* text : {"", ";", "C", "C=", "=/x", "1=/x", "C:/x", "C=/x;c=/y", "A=720K@3:/a,/b",
                           "A=720K@x:/a", "A=100:/a", "A=2M:dir1,dir2", "A=720KB@2:/a,/b"}) {
    pc::DriveMap map;
    std::string error;
    EXPECT_FALSE(pc::parse_drive_map(text, map, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  pc::DriveMap map;
  std::string error;
  EXPECT_FALSE(pc::parse_drive_map("A=2M:dir1,dir2", map, error));
  EXPECT_NE(error.find("entry \"A=2M:dir1,dir2\": unknown size \"2M\""), std::string::npos) << error;
  // A fixed drive's directory may hold a colon after a '/'.
  ASSERT_TRUE(pc::parse_drive_map("C=/srv/a:b", map, error)) << error;
  EXPECT_EQ(map.drives[2].root, "/srv/a:b");
}

TEST(DriveMapParse, TheRunsMapKeepsItsErrorAndMapsNothing) {
  testsupport::RunOptions o;
  o.env = {{"QVR_DRIVES", "C=/srv;C=/x"}, {"QVR_TERMINAL", "none"}};
  testsupport::RunResult r = testsupport::run_program(testsupport::built_program("pc_probe"), {"drive", "C"}, o);
  EXPECT_EQ(r.status, 1);
  // The parser's own message names the second entry, the one that clashes; the program puts its
  // name and the variable in front.
  EXPECT_EQ(r.err, "qvr: QVR_DRIVES: entry \"C=/x\": drive C: is mapped twice\n");
  EXPECT_EQ(r.out, "");
}

TEST(MediumLabel, TheShortestTailThatNoOtherMediumEndsIn) {
  const Case<std::vector<std::string>, std::vector<std::string>> cases[] = {
      {{"/d/1", "/d/2"}, {"1", "2"}},
      {{"/d/program/disk1", "/d/program/disk2", "/d/maps/disk1"}, {"program/disk1", "disk2", "maps/disk1"}},
      {{"/x/a/disk1.img", "/y/a/disk1.img"}, {"x/a/disk1.img", "y/a/disk1.img"}},
      {{"/d/same/", "/d/same"}, {"/d/same", "/d/same"}},  // the same medium twice: its whole path
      {{"rel"}, {"rel"}},
  };
  for (const auto& c : cases) {
    // Only the media list is filled in, as the label is worked out from the paths alone. It grows
    // by whole path components: "disk1" ends two of the paths, so "program/" is added, while
    // "disk2" is enough by itself.
    pc::Drive d;
    d.media = c.in;
    for (size_t i = 0; i < c.in.size(); ++i) EXPECT_EQ(pc::medium_label(d, static_cast<int>(i)), c.want[i]) << on_case(c);
  }
}

using DriveMedia = DosFixture;

TEST_F(DriveMedia, InsertEjectAndCycleMedia) {
  // Drive numbers count from A: as 0. The fixture set every drive to MEDIUM_FROM_MAP, so the first
  // medium listed is in.
  EXPECT_EQ(pc::medium_inserted(0), 0);
  EXPECT_EQ(pc::drive_root(0), a1);
  EXPECT_EQ(pc::bios_disk_verify(0), 0);
  EXPECT_EQ(pc::bios_disk_verify(1), 0x80);  // B: is not mapped
  pc::next_media();
  EXPECT_EQ(pc::drive_root(0), a2);
  pc::next_media();
  EXPECT_EQ(pc::drive_root(0), a1);  // after the last medium the first again
  pc::insert_medium(0, 5);           // a medium the drive does not have changes nothing
  EXPECT_EQ(pc::medium_inserted(0), 0);
  pc::insert_medium(0, -1);
  EXPECT_EQ(pc::medium_inserted(0), -1);
  EXPECT_FALSE(pc::drive_ready(0));
  EXPECT_EQ(pc::bios_disk_verify(0), 0x80);
  int h = -1;
  EXPECT_EQ(pc::dos_open("A:\\X", pc::OPEN_READ, h), pc::DOS_NOT_READY);
  pc::next_media();  // an empty drive gets its first medium
  EXPECT_EQ(pc::medium_inserted(0), 0);
  EXPECT_TRUE(pc::drive_ready(2));
  EXPECT_EQ(pc::medium_inserted(2), -1);  // a fixed drive has no media
}

}  // namespace
