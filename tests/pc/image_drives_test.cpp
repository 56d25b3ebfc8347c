// Drives whose disks are images, through the PC's DOS services: the map's image media, what a
// program sees of an image that the peers made, what the peers see of one that the PC wrote, the
// image made at the first change, and a file that is no image left alone.
#include <gtest/gtest.h>

#include <set>

#include "dos_fixture.h"
#include "pc/keyboard.h"
#include "pc/process.h"
#include "support/disk_media.h"
#include "support/table_case.h"

namespace {

using testsupport::Disks;
using testsupport::disk_tool;

class ImageDrives : public DosFixture {
 protected:
  std::string img = tmp.path() + "/a.img";
  void SetUp() override {
    if (disk_tool("mkfs.fat", {"--help"}).status < 0) GTEST_SKIP() << "dosfstools is not installed";
  }
  void use_image_map(const std::string& media) { use_map("C=" + c + ";A=" + media); }
  // The names and sizes that a search of the pattern finds, "NAME size" each.
  static std::set<std::string> found(const char* pattern, uint16_t mask = pc::ATTR_DIRECTORY) {
    std::set<std::string> names;
    pc::DosFind f{};
    for (int rc = pc::dos_find_first(pattern, mask, f); rc == 0; rc = pc::dos_find_next(f))
      names.insert(std::string(f.name) + " " + std::to_string(f.size));
    return names;
  }
};

TEST_F(ImageDrives, TheMapTellsImagesFromDirectoriesAndTakesTheSizeOfAnImage) {
  std::string plain = tmp.path() + "/plain";  // an existing regular file without the extension
  disk_tool("mkfs.fat", {"-C", plain, "720"});
  std::string dir = tmp.sub("dir");
  const Case<std::string, std::vector<bool>> cases[] = {
      {"A=1.44M:" + tmp.path() + "/x.img," + dir + "," + tmp.path() + "/y.IMA", {true, false, true}},
      {"A=" + plain + "," + tmp.path() + "/new.img", {true, true}},
  };
  for (const auto& k : cases) {
    pc::DriveMap map;
    std::string error;
    ASSERT_TRUE(pc::parse_drive_map(k.in, map, error)) << error << " " << on_case(k);
    EXPECT_TRUE(map.drives[0].removable) << on_case(k);
    EXPECT_EQ(map.drives[0].images, k.want) << on_case(k);
  }
  pc::DriveMap map;
  std::string error;
  ASSERT_TRUE(pc::parse_drive_map("A=" + plain, map, error));
  EXPECT_EQ(map.drives[0].capacity, 737280u);  // the size of the image
  EXPECT_EQ(map.drives[0].clusters, 713u);
  EXPECT_EQ(map.drives[0].sectors_per_cluster, 2u);
  EXPECT_FALSE(pc::parse_drive_map("A=" + tmp.path() + "/none.img", map, error));
  EXPECT_EQ(error, "entry \"A=" + tmp.path() + "/none.img\": no image of the list exists yet to give the drive's size: "
                   "give it (A=1.44M:...)");
  // A directory without a size stays a fixed drive, as before.
  ASSERT_TRUE(pc::parse_drive_map("A=" + dir, map, error));
  EXPECT_FALSE(map.drives[0].removable);
}

TEST_F(ImageDrives, AProgramSeesWhatThePeersPutOnAnImage) {
  disk_tool("mkfs.fat", {"-C", img, "1440"});
  testsupport::put_on_disk(Disks::images, img, "README.TXT", "read me");
  disk_tool("mmd", {"-i", img, "::sub"});
  testsupport::put_on_disk(Disks::images, img, "sub/data.bin", std::string(5000, 'd'));
  disk_tool("mattrib", {"-i", img, "+r", "+h", "::README.TXT"});
  use_image_map("1.44M:" + img);
  std::string bytes;
  ASSERT_EQ(read_dos_file("a:\\readme.txt", bytes), 0);
  EXPECT_EQ(bytes, "read me");
  uint16_t attributes = 0;
  ASSERT_EQ(pc::dos_get_attributes("A:README.TXT", attributes), 0);
  EXPECT_EQ(attributes, pc::ATTR_READ_ONLY | pc::ATTR_HIDDEN | pc::ATTR_ARCHIVE);
  EXPECT_EQ(found("A:\\*.*"), (std::set<std::string>{"SUB 0"}));  // hidden files only when asked
  EXPECT_EQ(found("A:\\*.*", pc::ATTR_HIDDEN), (std::set<std::string>{"README.TXT 7"}));
  ASSERT_EQ(pc::dos_chdir("A:\\SUB"), 0);
  EXPECT_EQ(found("A:*.*"), (std::set<std::string>{". 0", ".. 0", "DATA.BIN 5000"}));
  ASSERT_EQ(read_dos_file("A:data.bin", bytes), 0);
  EXPECT_EQ(bytes.size(), 5000u);
  char dir[64] = "";
  ASSERT_EQ(pc::dos_get_current_dir(1, dir), 0);
  EXPECT_STREQ(dir, "SUB");
  pc::DosStat st{};
  ASSERT_EQ(pc::dos_stat("A:..\\README.TXT", st), 0);
  EXPECT_EQ(st.size, 7u);
  int h = -1;
  EXPECT_EQ(pc::dos_open("A:\\README.TXT", pc::OPEN_WRITE, h), pc::DOS_ACCESS_DENIED);  // read-only
  pc::DiskFree free{};
  ASSERT_EQ(pc::dos_get_disk_free(1, free), 0);
  EXPECT_EQ(free.total_clusters, 2847u);
  EXPECT_EQ(free.free_clusters, 2847u - 1 - 10 - 1);  // the directory, the file's clusters, the text
}

TEST_F(ImageDrives, TheImageIsMadeAtTheFirstChangeAndThePeersReadWhatThePcWrote) {
  use_image_map("720K:" + img + "," + a1);
  pc::DiskFree free{};
  ASSERT_EQ(pc::dos_get_disk_free(1, free), 0);  // a missing image reads as an empty disk
  EXPECT_EQ(free.free_clusters, 713u);
  EXPECT_EQ(found("A:\\*.*"), std::set<std::string>{});
  EXPECT_FALSE(testsupport::file_exists(img));
  ASSERT_EQ(pc::dos_mkdir("A:\\DIR"), 0);
  ASSERT_TRUE(testsupport::file_exists(img));
  ASSERT_EQ(make_file("A:\\dir\\one.txt", "one"), 0);
  ASSERT_EQ(make_file("A:\\two.dat", std::string(3000, 't')), 0);
  ASSERT_EQ(make_file("A:\\gone.txt", "gone"), 0);
  ASSERT_EQ(make_file("A:\\new.txt", "new"), 0);
  ASSERT_EQ(pc::dos_rename("A:\\two.dat", "A:\\dir\\three.dat"), 0);
  ASSERT_EQ(pc::dos_delete("A:\\gone.txt"), 0);
  ASSERT_EQ(pc::dos_replace("A:\\new.txt", "A:\\dir\\one.txt"), 0);
  ASSERT_EQ(pc::dos_set_attributes("A:\\dir\\one.txt", pc::ATTR_READ_ONLY), 0);
  EXPECT_EQ(pc::dos_rename("A:\\dir\\one.txt", "C:\\one.txt"), pc::DOS_NOT_SAME_DEVICE);
  testsupport::RunResult fsck = testsupport::check_image(img);
  EXPECT_EQ(fsck.status, 0) << fsck.out;
  EXPECT_EQ(disk_tool("mdir", {"-i", img, "-b", "-/", "::"}).out, "::/DIR/\n::/DIR/ONE.TXT\n::/DIR/THREE.DAT\n");
  EXPECT_EQ(testsupport::read_from_disk(Disks::images, img, "DIR/ONE.TXT"), "new");
  EXPECT_EQ(testsupport::read_from_disk(Disks::images, img, "DIR/THREE.DAT"), std::string(3000, 't'));
  EXPECT_NE(disk_tool("mattrib", {"-i", img, "::DIR/ONE.TXT"}).out.find("R"), std::string::npos);

  // The next disk is a directory again, then the image with what it holds.
  pc::next_media();
  EXPECT_EQ(found("A:\\*.*"), std::set<std::string>{});
  pc::next_media();
  EXPECT_EQ(found("A:\\DIR\\T*.*"), (std::set<std::string>{"THREE.DAT 3000"}));
}

TEST_F(ImageDrives, AFileThatIsNoDosDiskIsNeverWritten) {
  testsupport::write_file(img, "my notes");
  use_image_map("720K:" + img);
  int h = -1;
  EXPECT_EQ(pc::dos_create("A:\\X.TXT", 0, h), pc::DOS_NOT_READY);
  EXPECT_FALSE(pc::drive_ready(0));
  setenv("QVR_KEYS", "{Enter}", 1);
  std::string error;
  ASSERT_TRUE(pc::use_key_script("{Enter}", error)) << error;
  EXPECT_EQ(pc::run_command("format a: > nul"), 1);
  EXPECT_EQ(testsupport::read_file(img), "my notes");
  unsetenv("QVR_KEYS");
}

TEST_F(ImageDrives, FormatMakesAFreshDisk) {
  use_image_map("360K:" + img);
  ASSERT_EQ(make_file("A:\\OLD.TXT", "old"), 0);
  std::string error;
  ASSERT_TRUE(pc::use_key_script("{Enter}", error)) << error;
  EXPECT_EQ(pc::run_command("format a: > nul"), 0);
  EXPECT_EQ(found("A:\\*.*"), std::set<std::string>{});
  testsupport::RunResult fsck = testsupport::check_image(img);
  EXPECT_EQ(fsck.status, 0) << fsck.out;
  EXPECT_NE(fsck.out.find("0 files, 0/354 clusters"), std::string::npos) << fsck.out;
}

// A child process sees the image as its parent left it, and the parent sees the child's changes,
// also through a handle it kept open meanwhile.
TEST_F(ImageDrives, ParentAndChildShareTheImage) {
  use_image_map("720K:" + img);
  testsupport::write_file(c + "/PROBE.EXE", testsupport::read_file(testsupport::built_program("pc_probe")));
  ASSERT_EQ(make_file("A:\\PARENT.TXT", "from the parent"), 0);
  ASSERT_EQ(make_file("A:\\KEPT.TXT", "kept open"), 0);
  int kept = -1;
  ASSERT_EQ(pc::dos_open("A:\\KEPT.TXT", pc::OPEN_READ, kept), 0);
  const char* args[] = {"C:\\PROBE.EXE", "command", "erase a:\\parent.txt > nul", "exit", "0", nullptr};
  int status = -1;
  ASSERT_EQ(pc::spawn_wait("C:\\PROBE.EXE", args, status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(found("A:\\*.*"), (std::set<std::string>{"KEPT.TXT 9"}));  // the child found and erased it
  char bytes[16] = {};
  uint32_t done = 0;
  EXPECT_EQ(pc::dos_read(kept, bytes, sizeof bytes, done), 0);
  EXPECT_EQ(std::string(bytes, done), "kept open");
  pc::dos_close(kept);
}

}  // namespace
