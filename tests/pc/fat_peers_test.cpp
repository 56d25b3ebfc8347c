// The FAT image medium against the peers: images that mkfs.fat made and mcopy filled read back
// through the driver byte for byte with their attributes and times; images that the driver
// formatted and wrote pass fsck.fat and read back through mtools.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "fat_image_support.h"
#include "pc/dos.h"
#include "support/run_program.h"
#include "support/table_case.h"
#include "support/test_bytes.h"

using namespace pc::fat;
using testsupport::noise;
using testsupport::TempDir;

namespace {

// One row of the read test: mcopy puts `bytes` on the image under the host name, mattrib changes
// the attributes, and the driver must then show the file at `image` with exactly `attributes`. An
// empty `attrib` skips the mattrib call and leaves what mcopy set.
struct PeerFile {
  std::string host;   // name on the host and in mcopy's target
  std::string image;  // the driver's path
  std::string bytes;
  std::string attrib; // mattrib's arguments
  uint8_t attributes; // what the driver must show
};

int32_t local_time(int year, int month, int day, int hour, int minute, int second) {
  // struct tm counts years from 1900 and months from 0, so 2001-02-03 goes in as year 101, month
  // 1, day 3.
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  // A negative value lets mktime work out whether daylight saving applied on that date; a fixed 0
  // or 1 could shift the result by an hour in some zones.
  t.tm_isdst = -1;
  return static_cast<int32_t>(mktime(&t));
}

// Reports a failed mount without ending the test, because ASSERT needs a function that returns
// void. Callers must therefore check the pointer before they use it.
std::unique_ptr<Volume> mounted(const std::string& path) {
  std::unique_ptr<Volume> v;
  std::string why;
  EXPECT_EQ(Volume::mount(path, v, why), 0) << why;
  return v;
}

}  // namespace

TEST(FatPeers, ReadsImagesThatTheToolsMade) {
  SKIP_WITHOUT_PEERS("mkfs.fat", "mcopy", "mmd", "mattrib");
  // Each row holds mkfs.fat's arguments with the size in 1024-byte blocks last, and the FAT width
  // in bits that the size should lead to.
  const std::vector<Case<std::vector<std::string>, int>> formats = {
      {{"1440"}, 12}, {{"360"}, 12}, {{"-F", "16", "20000"}, 16}};
  // The sizes sit at or near sector bounds: nothing, 512 bytes for exactly one sector, 1025 for
  // one byte over two, and 100001 for a long cluster chain. The file with a long name is expected
  // under the 8.3 alias stored beside it, since that is the name the driver shows.
  const std::vector<PeerFile> files = {
      {"readme.txt", "README.TXT", "a readme\r\n", "+r", pc::ATTR_READ_ONLY | pc::ATTR_ARCHIVE},
      {"empty", "SUB\\EMPTY", "", "-a", 0},
      {"one.bin", "SUB\\ONE.BIN", noise(512, 2), "+h", pc::ATTR_HIDDEN | pc::ATTR_ARCHIVE},
      {"data.bin", "SUB\\DEEP\\DATA.BIN", noise(100001, 3), "+s", pc::ATTR_SYSTEM | pc::ATTR_ARCHIVE},
      {"Long File Name.txt", "LONGFI~1.TXT", noise(1025, 4), "", pc::ATTR_ARCHIVE},
      {"x", "SUB\\DEEP\\X", "x", "", pc::ATTR_ARCHIVE},
  };
  // DOS times count in steps of two seconds, so an even second is needed for the time to come back
  // unchanged.
  int32_t when = local_time(2001, 2, 3, 4, 5, 6);
  uint16_t want_date, want_time;
  pc::calendar_to_dos_time(when, want_date, want_time);
  for (const auto& c : formats) {
    TempDir dir;
    std::string img = dir.path() + "/disk.img";
    std::vector<std::string> args = {"-C", "-n", "QVRTEST"};
    // The image path must stand between the options and the size: the third row gives "-C -n
    // QVRTEST -F 16 <img> 20000". With -C mkfs.fat creates the image itself, which is why each
    // format has its own directory.
    args.insert(args.end(), c.in.begin(), c.in.end() - 1);
    args.push_back(img);
    args.push_back(c.in.back());
    ASSERT_EQ(fattest::run_peer("mkfs.fat", args).status, 0) << on_case(c);
    ASSERT_EQ(fattest::run_peer("mmd", {"-i", img, "::SUB", "::SUB/DEEP"}).status, 0);
    for (const PeerFile& f : files) {
      std::string host = dir.path() + "/" + f.host;
      testsupport::write_file(host, f.bytes);
      struct utimbuf times = {when, when};
      // mcopy's -m carries this modification time over to the image, so it has to be set before
      // the copy.
      utime(host.c_str(), &times);
      size_t cut = f.image.rfind('\\');
      // The target keeps the directory of the driver's path but takes the host's file name. For
      // "SUB\DEEP\DATA.BIN" the last backslash is at 8, so the first 9 characters plus "data.bin"
      // give "::SUB/DEEP/data.bin" once the slashes are turned.
      std::string target = "::" + (cut == std::string::npos ? "" : f.image.substr(0, cut + 1)) + f.host;
      for (char& ch : target) ch = ch == '\\' ? '/' : ch;
      ASSERT_EQ(fattest::run_peer("mcopy", {"-m", "-i", img, host, target}).status, 0) << f.host;
      if (!f.attrib.empty()) {
        testsupport::RunResult r = fattest::run_peer("mattrib", {"-i", img, f.attrib, target});
        ASSERT_EQ(r.status, 0) << r.err << target;
      }
    }
    // Mounted only after the tools have finished, so everything checked below was written by them
    // alone.
    std::unique_ptr<Volume> v = mounted(img);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->label(), "QVRTEST") << on_case(c);
    std::map<std::string, Entry> tree;
    fattest::list_tree(*v, "", tree);
    std::set<std::string> names;
    for (const auto& [path, e] : tree) names.insert(path);
    // The directories come back from the tree walk too, so they belong in the wanted set;
    // comparing whole sets also catches entries that should not be there.
    std::set<std::string> want = {"SUB", "SUB\\DEEP"};
    for (const PeerFile& f : files) want.insert(f.image);
    EXPECT_EQ(names, want) << on_case(c);
    for (const PeerFile& f : files) {
      std::string bytes;
      EXPECT_EQ(fattest::read_all(*v, f.image, bytes), 0) << f.image;
      // Compared as a truth value so that a failure does not print up to 100001 bytes of noise.
      EXPECT_TRUE(bytes == f.bytes) << f.image << " " << on_case(c);
      // A path missing from the tree gets a blank entry here, so the checks below fail on their
      // values and the loop goes on to the next file.
      const Entry& e = tree[f.image];
      EXPECT_EQ(e.size, f.bytes.size()) << f.image;
      EXPECT_EQ(e.attributes, f.attributes) << f.image;
      EXPECT_EQ(e.date, want_date) << f.image;
      EXPECT_EQ(e.time, want_time) << f.image;
      Entry looked;
      std::string lower = f.image;
      for (char& ch : lower) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
      EXPECT_EQ(v->lookup(lower, looked), 0) << lower;
      // The same place means that the lower-case path led to the very directory entry that the
      // search had found, not just to one with equal contents.
      EXPECT_EQ(looked.place, e.place);
    }
    Space space;
    ASSERT_EQ(v->space(space), 0);
    // FAT12 is defined by a cluster count below 4085, so the count must fall on the side that the
    // row's width asks for.
    EXPECT_EQ(c.want == 12, space.total_clusters < 4085) << on_case(c);
  }
}

namespace {

// What the driver wrote, by path: the content of each file.
using Model = std::map<std::string, std::string>;

// Stores the bytes in pieces and relies on write to move the file position on: 5000 bytes in
// chunks of 4096 go out as 4096 and 904. Empty content makes no write call at all, which leaves
// the file as create made it.
void write_file(Volume& v, const std::string& path, const std::string& bytes, uint32_t chunk = 4096) {
  OpenFile f;
  ASSERT_EQ(v.create(path, 0, f), 0) << path;
  for (size_t at = 0; at < bytes.size(); at += chunk) {
    uint32_t n = static_cast<uint32_t>(std::min<size_t>(chunk, bytes.size() - at)), done = 0;
    ASSERT_EQ(v.write(f, bytes.data() + at, n, done), 0) << path;
    ASSERT_EQ(done, n) << path;
  }
  ASSERT_EQ(v.close(f), 0);
}

// The peers' view: fsck.fat finds nothing, and mtools lists and copies out what the model holds.
void expect_peers_agree(const std::string& img, const Model& model, const std::set<std::string>& dirs,
                        const std::string& scratch) {
  // With -n fsck.fat only checks and changes nothing, and it exits with 0 when it finds no errors.
  // The caller's volume is still mounted at this point, so the driver's changes must already be in
  // the image file.
  testsupport::RunResult fsck = fattest::run_peer("fsck.fat", {"-n", img});
  EXPECT_EQ(fsck.status, 0) << fsck.out << fsck.err;
  // The listing is recursive, gives one full path a line and includes hidden files, so nothing on
  // the disk escapes the comparison.
  testsupport::RunResult listing = fattest::run_peer("mdir", {"-i", img, "-/", "-b", "-a", "::"});
  ASSERT_EQ(listing.status, 0) << listing.err;
  std::set<std::string> listed, want;
  std::stringstream lines(listing.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("::/", 0) != 0) continue;
    std::string path = line.substr(3);
    // mdir ends a directory's path with a slash. Without it and in the model's spelling,
    // "::/SUB/DEEP/" becomes "SUB\DEEP".
    if (!path.empty() && path.back() == '/') path.pop_back();
    for (char& ch : path) ch = ch == '/' ? '\\' : static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    listed.insert(path);
  }
  for (const auto& [path, bytes] : model) want.insert(path);
  want.insert(dirs.begin(), dirs.end());
  EXPECT_EQ(listed, want);
  // The driver's own find shows the same tree.
  std::unique_ptr<Volume> v = mounted(img);
  ASSERT_TRUE(v);
  std::map<std::string, Entry> tree;
  fattest::list_tree(*v, "", tree);
  std::set<std::string> found;
  for (const auto& [path, e] : tree) found.insert(path);
  EXPECT_EQ(found, want);
  for (const auto& [path, bytes] : model) {
    std::string source = "::/" + path;
    for (char& ch : source) ch = ch == '\\' ? '/' : ch;
    std::string out = scratch + "/copy";
    // Removes the copy of the round before, so that the comparison can only see what mcopy wrote
    // for this path. In the first round there is nothing to remove, and the result is ignored.
    unlink(out.c_str());
    ASSERT_EQ(fattest::run_peer("mcopy", {"-n", "-i", img, source, out}).status, 0) << path;
    EXPECT_TRUE(testsupport::read_file(out) == bytes) << path;
  }
}

}  // namespace

TEST(FatPeers, ImagesThatTheDriverWroteAreWhatTheToolsRead) {
  SKIP_WITHOUT_PEERS("fsck.fat", "mcopy", "mdir");
  TempDir dir;
  std::string img = dir.path() + "/disk.img";
  std::string why;
  ASSERT_EQ(format_image(img, 1474560, why), 0) << why;
  std::unique_ptr<Volume> v = mounted(img);
  ASSERT_TRUE(v);
  Model model;
  std::set<std::string> dirs = {"SUB", "SUB\\DEEP", "MOVED"};
  // The set iterates in sorted order, which puts "SUB" ahead of "SUB\DEEP", so a parent exists
  // before its child is made.
  for (const std::string& d : dirs) ASSERT_EQ(v->mkdir(d), 0) << d;
  // Many files: the sub-directory grows past one cluster; sizes around cluster bounds.
  for (int i = 0; i < 120; ++i) {
    // Every third file goes to the root, so 40 land there and 80 in SUB. With ".", ".." and DEEP,
    // SUB holds 83 entries of 32 bytes, or 2656 bytes, which needs six clusters of 512.
    std::string path = (i % 3 ? "SUB\\F" : "R") + std::to_string(i) + ".DAT";
    // File 0 is empty, file 1 has 97 + 511 = 608 bytes and file 5 has 485. Odd files are written
    // 700 bytes at a time, so their writes start and end inside sectors.
    std::string bytes = noise(static_cast<size_t>(i * 97 % 1500 + (i % 5 == 0 ? 0 : 511)), i + 10);
    write_file(*v, path, bytes, i % 2 ? 700 : 4096);
    model[path] = bytes;
  }
  write_file(*v, "sub\\deep\\lower.txt", "lower case given");
  model["SUB\\DEEP\\LOWER.TXT"] = "lower case given";
  // Deletes, renames within and across directories, a directory moved, a replace, a cut.
  for (int i = 0; i < 120; i += 7) {
    std::string path = (i % 3 ? "SUB\\F" : "R") + std::to_string(i) + ".DAT";
    ASSERT_EQ(v->remove(path), 0) << path;
    model.erase(path);
  }
  ASSERT_EQ(v->rename("R3.DAT", "R3.NEW"), 0);
  model["R3.NEW"] = model["R3.DAT"];
  model.erase("R3.DAT");
  ASSERT_EQ(v->rename("SUB\\F1.DAT", "MOVED\\F1.DAT"), 0);
  model["MOVED\\F1.DAT"] = model["SUB\\F1.DAT"];
  model.erase("SUB\\F1.DAT");
  // The file inside moves along with its directory, so the model changes the paths of both.
  ASSERT_EQ(v->rename("SUB\\DEEP", "MOVED\\DEEP"), 0);
  dirs.erase("SUB\\DEEP");
  dirs.insert("MOVED\\DEEP");
  model["MOVED\\DEEP\\LOWER.TXT"] = model["SUB\\DEEP\\LOWER.TXT"];
  model.erase("SUB\\DEEP\\LOWER.TXT");
  // A directory moved below itself would be cut off from the root, so the driver must refuse and
  // leave the tree as it was.
  EXPECT_EQ(v->rename("MOVED", "MOVED\\DEEP\\INSIDE"), pc::DOS_ACCESS_DENIED);
  // R6.DAT takes over the content of F2.DAT, and the name F2.DAT disappears.
  ASSERT_EQ(v->replace("SUB\\F2.DAT", "R6.DAT", false), 0);
  model["R6.DAT"] = model["SUB\\F2.DAT"];
  model.erase("SUB\\F2.DAT");
  {
    OpenFile f;
    ASSERT_EQ(v->open("SUB\\F4.DAT", pc::OPEN_READ_WRITE, f), 0);
    // File 4 was written with 388 + 511 = 899 bytes; the write of zero bytes at position 100 cuts
    // it there, as the resize does in the model.
    f.position = 100;
    uint32_t done = 1;
    ASSERT_EQ(v->write(f, "", 0, done), 0);
    ASSERT_EQ(v->close(f), 0);
    model["SUB\\F4.DAT"].resize(100);
  }
  // Neither the model nor the set of directories learns of GONE, so any trace of it fails the
  // comparison that follows.
  ASSERT_EQ(v->mkdir("GONE"), 0);
  ASSERT_EQ(v->rmdir("GONE"), 0);
  expect_peers_agree(img, model, dirs, dir.path());

  // A full disk: the write stores what fits and says so; the disk then passes again.
  Space space;
  ASSERT_EQ(v->space(space), 0);
  // Widened before the first multiplication so that the product is worked out in 64 bits.
  uint64_t room = uint64_t{space.free_clusters} * space.sectors_per_cluster * space.bytes_per_sector;
  std::string big = noise(room + 5000, 99);
  OpenFile f;
  // MOVED holds only ".", "..", F1.DAT and DEEP, and a 512-byte cluster has room for 16 entries.
  // Creating the file therefore takes no cluster, and all the room measured above is left for its
  // data.
  ASSERT_EQ(v->create("MOVED\\BIG.BIN", 0, f), 0);
  uint32_t done = 0;
  // A full disk is not an error here: write returns 0 and only `done` tells how much was stored.
  // The next write finds no space and reports 0 bytes in the same way.
  ASSERT_EQ(v->write(f, big.data(), static_cast<uint32_t>(big.size()), done), 0);
  EXPECT_EQ(done, room);
  ASSERT_EQ(v->write(f, big.data(), 10, done), 0);
  EXPECT_EQ(done, 0u);
  ASSERT_EQ(v->close(f), 0);
  ASSERT_EQ(v->space(space), 0);
  EXPECT_EQ(space.free_clusters, 0u);
  // A new directory needs a cluster for its own entries, and none is left.
  EXPECT_EQ(v->mkdir("NOROOM"), pc::DOS_ACCESS_DENIED);
  model["MOVED\\BIG.BIN"] = big.substr(0, room);
  expect_peers_agree(img, model, dirs, dir.path());
}

TEST(FatPeers, FormatsEveryFloppySizeAsDosDoes) {
  SKIP_WITHOUT_PEERS("fsck.fat", "mdir");
  // size, clusters, sectors a cluster, root entries
  const std::vector<Case<uint32_t, std::tuple<uint32_t, uint16_t, uint16_t>>> sizes = {
      {163840, {313, 1, 64}},    {184320, {351, 1, 64}},     {327680, {315, 2, 112}},
      {368640, {354, 2, 112}},   {737280, {713, 2, 112}},    {1228800, {2371, 1, 224}},
      {1474560, {2847, 1, 224}}, {2949120, {2863, 2, 240}},
  };
  for (const auto& c : sizes) {
    TempDir dir;
    std::string img = dir.path() + "/f.img";
    testsupport::write_file(img, std::string(3000000, 'x'));  // longer than any: the format cuts it
    std::string why;
    ASSERT_EQ(format_image(img, c.in, why), 0) << why;
    struct stat st {};
    stat(img.c_str(), &st);
    EXPECT_EQ(static_cast<uint64_t>(st.st_size), c.in) << on_case(c);
    // A new file, given its size and only the sectors that are not zeros, gets the same bytes
    // (but the serial number, which is the time).
    std::string fresh = dir.path() + "/g.img";
    ASSERT_EQ(format_image(fresh, c.in, why), 0) << why;
    std::string a = testsupport::read_file(img), b = testsupport::read_file(fresh);
    ASSERT_EQ(a.size(), b.size()) << on_case(c);
    // Both serial numbers are blanked without changing the length, since the two formats may run
    // in different seconds.
    a.replace(39, 4, 4, '\0');
    b.replace(39, 4, 4, '\0');
    // The first image was full of 'x' and the second did not exist, so any sector that the format
    // left unwritten in the old file would show up here.
    EXPECT_TRUE(a == b) << on_case(c);
    testsupport::RunResult fsck = fattest::run_peer("fsck.fat", {"-n", img});
    EXPECT_EQ(fsck.status, 0) << on_case(c) << fsck.out;
    std::unique_ptr<Volume> v = mounted(img);
    ASSERT_TRUE(v);
    Space space;
    ASSERT_EQ(v->space(space), 0);
    EXPECT_EQ(space.total_clusters, std::get<0>(c.want)) << on_case(c);
    EXPECT_EQ(space.free_clusters, std::get<0>(c.want)) << on_case(c);
    EXPECT_EQ(space.sectors_per_cluster, std::get<1>(c.want)) << on_case(c);
    // The root takes as many entries as the format gives it, and not one more.
    for (uint16_t i = 0; i < std::get<2>(c.want); ++i) {
      OpenFile f;
      ASSERT_EQ(v->create("F" + std::to_string(i), 0, f), 0) << i << on_case(c);
    }
    OpenFile f;
    EXPECT_EQ(v->create("ONEMORE", 0, f), pc::DOS_ACCESS_DENIED) << on_case(c);
    EXPECT_EQ(fattest::run_peer("fsck.fat", {"-n", img}).status, 0) << on_case(c);
  }
  std::string why;
  EXPECT_EQ(format_image("/nonexistent-dir/x.img", 1474560, why), pc::DOS_PATH_NOT_FOUND);
  // 1000 bytes is not one of the floppy sizes in the table above, so the format has no layout for
  // it.
  EXPECT_EQ(format_image("/tmp/x.img", 1000, why), pc::DOS_GENERAL_FAILURE);
}

TEST(FatPeers, WritesIntoImagesThatTheToolsMade) {
  SKIP_WITHOUT_PEERS("mkfs.fat", "fsck.fat", "mcopy", "mdir");
  // The last row asks for 8 sectors a cluster, so clusters of 4096 bytes are tried on a
  // floppy-sized FAT12 image as well.
  const std::vector<Case<std::vector<std::string>, int>> formats = {
      {{"720"}, 12}, {{"-F", "16", "20000"}, 16}, {{"-s", "8", "1440"}, 12}};
  for (const auto& c : formats) {
    TempDir dir;
    std::string img = dir.path() + "/disk.img";
    std::vector<std::string> args = {"-C"};
    args.insert(args.end(), c.in.begin(), c.in.end() - 1);
    args.push_back(img);
    args.push_back(c.in.back());
    ASSERT_EQ(fattest::run_peer("mkfs.fat", args).status, 0) << on_case(c);
    std::unique_ptr<Volume> v = mounted(img);
    ASSERT_TRUE(v);
    Model model;
    std::set<std::string> dirs = {"DATA"};
    ASSERT_EQ(v->mkdir("DATA"), 0);
    for (int i = 0; i < 60; ++i) {
      std::string path = std::string(i % 2 ? "DATA\\" : "") + "FILE" + std::to_string(i) + ".BIN";
      std::string bytes = noise(static_cast<size_t>(i * 1237 % 9000), i + 1);
      write_file(*v, path, bytes, 1000);
      model[path] = bytes;
    }
    // Steps of four reach only even numbers, so the deletes fall in the root and leave free
    // clusters between the files that stay. The large file written next has such gaps to deal
    // with.
    for (int i = 0; i < 60; i += 4) {
      std::string path = std::string(i % 2 ? "DATA\\" : "") + "FILE" + std::to_string(i) + ".BIN";
      ASSERT_EQ(v->remove(path), 0);
      model.erase(path);
    }
    write_file(*v, "DATA\\LAST.BIN", noise(30000, 77), 3000);
    // The content is generated a second time, which relies on noise giving the same bytes for the
    // same size and seed.
    model["DATA\\LAST.BIN"] = noise(30000, 77);
    expect_peers_agree(img, model, dirs, dir.path());
    Space space;
    ASSERT_EQ(v->space(space), 0);
    EXPECT_EQ(c.want == 16, space.total_clusters >= 4085) << on_case(c);
  }
}
