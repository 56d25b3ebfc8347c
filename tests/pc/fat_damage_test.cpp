// Damaged FAT images: each is refused at mount with why, or read without a crash, a hang, a
// change to the image, or a byte that is not the file's (a file is cut where its chain is).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>

#include "fat_image_support.h"
#include "pc/dos.h"
#include "support/run_program.h"
#include "support/table_case.h"
#include "support/test_bytes.h"

using namespace pc::fat;
using testsupport::noise;

namespace {

// A 360K image (2 FATs of 2 sectors at sector 1, the root at 5, clusters of 1024 bytes from
// sector 12) holding A.TXT (3 clusters), B.TXT (3) and SUB\C.TXT (1).
struct Image {
  // The whole disk as bytes. Damage is done here in memory and reaches the driver only once it is
  // written to the file and mounted.
  std::string bytes;
  std::map<std::string, std::string> files;
  // Looked up on the undamaged volume, so the first clusters and places stay those of the sound
  // image whatever a case does to the bytes.
  std::map<std::string, Entry> entries;

  // Reads the first FAT copy. Entries are 12 bits, so two share three bytes: cluster 2 is the low
  // 12 bits of the pair at 515, cluster 3 the high 12 bits of the pair at 516.
  uint32_t fat(uint32_t c) const {
    size_t at = 512 + c + c / 2;
    uint32_t pair = static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
    return c & 1 ? pair >> 4 : pair & 0xFFF;
  }
  // Changes both copies, so that a case tests a damaged chain and not two FATs that differ. The
  // mask keeps the 4 bits that belong to the neighbouring entry; v must fit in 12 bits, or an even
  // cluster's value would spill into them.
  void set_fat(uint32_t c, uint32_t v) {
    for (size_t base : {512, 1536}) {
      size_t at = base + c + c / 2;
      uint32_t pair = static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
      pair = c & 1 ? (pair & 0xF) | v << 4 : (pair & 0xF000) | v;
      bytes[at] = static_cast<char>(pair);
      bytes[at + 1] = static_cast<char>(pair >> 8);
    }
  }
  // Stores the low 16 bits, low byte first as FAT fields are. On a 4-byte field such as the file
  // size it leaves the upper half alone.
  void put16(size_t at, uint32_t v) {
    bytes[at] = static_cast<char>(v);
    bytes[at + 1] = static_cast<char>(v >> 8);
  }
  // Only for paths that sample() looked up: the map's [] adds an empty entry for any other, which
  // is also why this is not const.
  uint32_t first(const std::string& path) { return entries[path].first_cluster; }
  // Data clusters are numbered from 2, so cluster 2 is at sector 12, byte 6144, and cluster 3 at
  // byte 7168.
  size_t cluster_offset(uint32_t c) const { return (12 + (c - 2) * 2) * 512; }
  // A directory entry put into a directory cluster's slot.
  void put_entry(size_t at, const char raw[11], uint8_t attributes, uint32_t cluster) {
    // The name is 11 bytes, 8 and 3 padded with blanks and without a dot. The attributes follow at
    // 11 and the first cluster is at 26; the slot's other bytes stay as they were.
    bytes.replace(at, 11, raw, 11);
    bytes[at + 11] = static_cast<char>(attributes);
    put16(at + 26, cluster);
  }
};

Image sample(const std::string& path) {
  Image img;
  std::string why;
  EXPECT_EQ(format_image(path, 368640, why), 0);
  std::unique_ptr<Volume> v;
  EXPECT_EQ(Volume::mount(path, v, why), 0);
  // In clusters of 1024 bytes these take 3, 3 and 1. The damage cases count on each chain being
  // consecutive, so that first + 1 is a file's second cluster. Each file has its own noise, so
  // bytes taken from another file would show.
  img.files = {{"A.TXT", noise(3000, 1)}, {"B.TXT", noise(2500, 2)}, {"SUB\\C.TXT", noise(700, 3)}};
  EXPECT_EQ(v->mkdir("SUB"), 0);
  for (const auto& [name, bytes] : img.files) {
    OpenFile f;
    uint32_t done;
    EXPECT_EQ(v->create(name, 0, f), 0);
    EXPECT_EQ(v->write(f, bytes.data(), static_cast<uint32_t>(bytes.size()), done), 0);
    EXPECT_EQ(v->close(f), 0);
  }
  // Looked up after the files are written and closed, when their entries hold the first cluster
  // and the size.
  for (const char* name : {"A.TXT", "B.TXT", "SUB", "SUB\\C.TXT"}) EXPECT_EQ(v->lookup(name, img.entries[name]), 0);
  img.bytes = testsupport::read_file(path);
  return img;
}

struct Damage {
  std::function<void(Image&)> make;
  std::string why;                      // the mount's refusal; empty when the image mounts
  // Compared as a whole set, so both a missing path and an extra one fail the case.
  std::set<std::string> listed;         // every path the tree shows
  std::map<std::string, int> reads;     // the read's result for each file listed
  std::map<std::string, size_t> length; // where a file read with an error is cut
};

const std::set<std::string> ALL = {"A.TXT", "B.TXT", "SUB", "SUB\\C.TXT"};
const std::map<std::string, int> FINE = {{"A.TXT", 0}, {"B.TXT", 0}, {"SUB\\C.TXT", 0}};

// Works on its own copy, so FINE stays as it is and calls can be nested to change two files.
std::map<std::string, int> with(std::map<std::string, int> reads, const std::string& path, int rc) {
  reads[path] = rc;
  return reads;
}

}  // namespace

TEST(FatDamage, BadImagesAreRefusedOrReadOnlyAsFarAsTheyAreWhole) {
  const int RF = pc::DOS_READ_FAULT;
  const std::vector<Case<std::string, Damage>> cases = {
      {"truncated", {[](Image& i) { i.bytes.resize(200000); }, "the image is truncated (200000 of 368640 bytes)"}},
      {"empty", {[](Image& i) { i.bytes.clear(); }, "the image is empty"}},
      {"no cluster size", {[](Image& i) { i.bytes[13] = 0; }, "the boot sector gives 0 sectors per cluster"}},
      {"odd cluster size", {[](Image& i) { i.bytes[13] = 3; }, "the boot sector gives 3 sectors per cluster"}},
      {"no sector size", {[](Image& i) { i.put16(11, 0); }, "the boot sector gives 0 bytes per sector"}},
      {"FAT past the disk", {[](Image& i) { i.put16(22, 2000); }, "the FAT is larger than the disk"}},
      {"root past the disk", {[](Image& i) { i.put16(17, 0xFFF0); }, "more root directory entries than fit on the disk"}},
      {"no FAT copy", {[](Image& i) { i.bytes[16] = 0; }, "the boot sector gives 0 copies of the FAT"}},
      {"old disk without a parameter block",
       {[](Image& i) { std::fill(i.bytes.begin(), i.bytes.begin() + 512, '\0'); }, "", ALL, FINE}},
      {"no parameter block, no standard size",
       {[](Image& i) {
          // The same blank boot sector mounts in the case above, where the image has a standard
          // size. One sector more, 369152 bytes, matches none, and nothing is left to tell the
          // layout.
          std::fill(i.bytes.begin(), i.bytes.begin() + 512, '\0');
          i.bytes.resize(368640 + 512);
        },
        "the boot sector holds no DOS parameter block"}},
      {"a loop back to the first cluster",
       {[](Image& i) { i.set_fat(i.first("A.TXT") + 2, i.first("A.TXT")); }, "", ALL, with(FINE, "A.TXT", RF),
        {{"A.TXT", 0}}}},
      {"a loop inside the chain",
       {[](Image& i) { i.set_fat(i.first("A.TXT") + 2, i.first("A.TXT") + 1); }, "", ALL, with(FINE, "A.TXT", RF),
        {{"A.TXT", 1024}}}},
      {"a chain that joins another",
       {[](Image& i) { i.set_fat(i.first("B.TXT"), i.first("A.TXT") + 1); }, "", ALL,
        with(with(FINE, "A.TXT", RF), "B.TXT", RF), {{"A.TXT", 1024}, {"B.TXT", 1024}}}},
      {"a pointer past the last cluster",
       {[](Image& i) { i.set_fat(i.first("A.TXT"), 0xF00); }, "", ALL, with(FINE, "A.TXT", RF), {{"A.TXT", 1024}}}},
      {"a chain that ends early",
       {[](Image& i) { i.set_fat(i.first("A.TXT") + 1, 0); }, "", ALL, with(FINE, "A.TXT", RF), {{"A.TXT", 1024}}}},
      {"a bad cluster in the chain",
       {[](Image& i) { i.set_fat(i.first("A.TXT") + 2, 0xFF7); }, "", ALL, with(FINE, "A.TXT", RF), {{"A.TXT", 2048}}}},
      {"a size past the chain",
       {[](Image& i) { i.put16(i.entries["A.TXT"].place + 28, 50000); }, "", ALL, with(FINE, "A.TXT", RF),
        {{"A.TXT", 3072}}}},
      {"a first cluster past the disk",
       {[](Image& i) { i.put16(i.entries["B.TXT"].place + 26, 4000); }, "", ALL, with(FINE, "B.TXT", RF),
        {{"B.TXT", 0}}}},
      {"directories that lead back up",
       {[](Image& i) {
          // SUB's first three slots hold ".", ".." and C.TXT, so the new entries go into slots 3
          // to 5.
          size_t sub = i.cluster_offset(i.first("SUB"));
          i.put_entry(sub + 3 * 32, "SELF       ", pc::ATTR_DIRECTORY, i.first("SUB"));
          // Cluster 0 in a directory entry means the root, so following this one would list the
          // whole tree again below SUB. The case expects none of the three added entries to be
          // listed.
          i.put_entry(sub + 4 * 32, "ROOT       ", pc::ATTR_DIRECTORY, 0);
          // The disk has 354 clusters, numbered 2 to 355, so 4000 is past its end.
          i.put_entry(sub + 5 * 32, "FAR        ", pc::ATTR_DIRECTORY, 4000);
        },
        "", ALL, FINE}},
      {"a directory whose chain loops",
       {[](Image& i) { i.set_fat(i.first("SUB"), i.first("SUB")); }, "", {"A.TXT", "B.TXT", "SUB"},
        {{"A.TXT", 0}, {"B.TXT", 0}}}},
      {"names with control characters",
       {[](Image& i) {
          i.bytes[i.entries["B.TXT"].place + 1] = '\x07';
          // Byte 9 of an entry is the second letter of the extension. A control character there
          // hides the file just as one in the name does.
          i.bytes[i.entries["A.TXT"].place + 9] = '\x1b';
        },
        "", {"SUB", "SUB\\C.TXT"}, {{"SUB\\C.TXT", 0}}}},
  };
  for (const auto& c : cases) {
    testsupport::TempDir dir;
    std::string path = dir.path() + "/disk.img";
    // Every case starts from a newly made image. sample() has unmounted its volume by the time the
    // damaged bytes replace the file.
    Image img = sample(path);
    c.want.make(img);
    testsupport::write_file(path, img.bytes);
    std::unique_ptr<Volume> v;
    std::string why;
    int rc = Volume::mount(path, v, why);
    if (!c.want.why.empty()) {
      // Every refusal gives the same DOS error, so only the text tells that the image was refused
      // for the damage made and not for something else.
      EXPECT_EQ(rc, pc::DOS_GENERAL_FAILURE) << on_case(c);
      EXPECT_EQ(why, c.want.why) << on_case(c);
      continue;
    }
    ASSERT_EQ(rc, 0) << on_case(c) << why;
    std::map<std::string, Entry> tree;
    fattest::list_tree(*v, "", tree);
    std::set<std::string> listed;
    for (const auto& [p, e] : tree) listed.insert(p);
    EXPECT_EQ(listed, c.want.listed) << on_case(c);
    for (const auto& [p, e] : tree) {
      if (e.attributes & pc::ATTR_DIRECTORY) continue;
      std::string bytes;
      int read = fattest::read_all(*v, p, bytes);
      auto want = c.want.reads.find(p);
      // A file with no expected result is compared with -1, so that it fails the case instead of
      // being passed over.
      EXPECT_EQ(read, want == c.want.reads.end() ? -1 : want->second) << p << " " << on_case(c);
      // The comparison below stops at the shorter length, because a read may give more than the
      // file had: with the size set to 50000, A.TXT yields its three whole clusters, 3072 bytes
      // for a file of 3000.
      const std::string& original = img.files[p];
      // Never a byte that is not the file's: what was read is the file's own start.
      EXPECT_TRUE(original.compare(0, std::min(bytes.size(), original.size()), bytes, 0,
                                   std::min(bytes.size(), original.size())) == 0)
          << p << " " << on_case(c);
      // A read that reports success must have given the whole file; a shortened one has to come
      // with an error.
      if (read == 0) {
        EXPECT_EQ(bytes.size(), original.size()) << p << " " << on_case(c);
      }
      auto cut = c.want.length.find(p);
      // The cut falls before the first cluster that is not clearly the file's. When A's third
      // cluster points back to its second, two pointers lead to the second, so only the first
      // counts and 1024 bytes are read.
      if (cut != c.want.length.end()) {
        EXPECT_EQ(bytes.size(), cut->second) << p << " " << on_case(c);
      }
    }
    EXPECT_TRUE(testsupport::read_file(path) == img.bytes) << "reading changed the image, " << on_case(c);
  }
}

TEST(FatDamage, ChangesOnDamagedChainsTouchNoOtherFile) {
  testsupport::TempDir dir;
  std::string path = dir.path() + "/disk.img";
  Image img = sample(path);
  // A's chain runs into B's second cluster: A owns only its first. A lost cluster points to the
  // first free one, which is then no longer given out.
  img.set_fat(img.first("A.TXT"), img.first("B.TXT") + 1);
  // C.TXT was written last and has one cluster, so the next one is the first free; the assertion
  // below makes sure of it.
  uint32_t pointed_to = img.first("SUB\\C.TXT") + 1;
  ASSERT_EQ(img.fat(pointed_to), 0u);
  // Cluster 300 belongs to no file. Its pointer makes the free cluster look like part of a chain,
  // though that cluster's own entry is still 0.
  img.set_fat(300, pointed_to);
  testsupport::write_file(path, img.bytes);
  std::unique_ptr<Volume> v;
  std::string why;
  ASSERT_EQ(Volume::mount(path, v, why), 0);
  OpenFile f;
  ASSERT_EQ(v->open("A.TXT", pc::OPEN_READ_WRITE, f), 0);
  // Starts at a value other than 0, so the check below shows that the refused write set it.
  uint32_t done = 7;
  EXPECT_EQ(v->write(f, "xyz", 3, done), pc::DOS_WRITE_FAULT);
  EXPECT_EQ(done, 0u);
  EXPECT_TRUE(testsupport::read_file(path) == img.bytes);
  ASSERT_EQ(v->remove("A.TXT"), 0);
  // Only its bytes are filled in, so first clusters must still be asked of img.
  Image after;
  after.bytes = testsupport::read_file(path);
  EXPECT_EQ(after.fat(img.first("A.TXT")), 0u);  // its own cluster freed
  // Removing A must not follow its pointer into B: all three of B's FAT entries have to be as they
  // were.
  for (uint32_t c = img.first("B.TXT"); c < img.first("B.TXT") + 3; ++c) EXPECT_EQ(after.fat(c), img.fat(c)) << c;
  // With A's pointer gone B's chain is its own again, and whole.
  std::string bytes;
  EXPECT_EQ(fattest::read_all(*v, "B.TXT", bytes), 0);
  EXPECT_TRUE(bytes == img.files["B.TXT"]);
  // Creating over B, and a new file, take only free clusters.
  for (const char* name : {"B.TXT", "NEW.TXT"}) {
    ASSERT_EQ(v->create(name, 0, f), 0);
    // 5000 bytes take 5 clusters, so the two files need 10. Removing A and emptying B gave back
    // only 4, and the rest must come from elsewhere on the disk.
    std::string data = noise(5000, 9);
    ASSERT_EQ(v->write(f, data.data(), 5000, done), 0);
    ASSERT_EQ(v->close(f), 0);
    ASSERT_EQ(fattest::read_all(*v, name, bytes), 0);
    EXPECT_TRUE(bytes == data);
  }
  ASSERT_EQ(fattest::read_all(*v, "SUB\\C.TXT", bytes), 0);
  EXPECT_TRUE(bytes == img.files["SUB\\C.TXT"]);
  after.bytes = testsupport::read_file(path);
  // Still free after all that writing: handing it out would have tied the new file's data to the
  // lost chain from cluster 300.
  EXPECT_EQ(after.fat(pointed_to), 0u);
}
