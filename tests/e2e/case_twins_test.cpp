// Host names that differ only in case, which DOS cannot tell apart: the PC shows the first of them
// in byte order, and every spelling opens that one; the others are named on standard error once.
// A backup stores the shown file whole under its one name, and a restore brings back exactly it.
#include <filesystem>
#include <map>

#include "e2e/backup_fixture.h"
#include "support/table_case.h"

namespace backup_test {
namespace {

using testsupport::read_file;

class CaseTwins : public BackupFixture {
 protected:
  size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  std::string hidden_notice(const std::string& host_path) { return "qvr: " + c_dir + "/" + host_path + " is not shown"; }
};

// Both length orders: the shorter file first in byte order, and the longer one. Before, the
// entries were two of one name with the size of one and the bytes of the other, or the backup
// stopped with a read error.
TEST_F(CaseTwins, ADirectoryBacksUpAndRestoresTheShownFile) {
  const Case<std::pair<std::string, std::string>, int> cases[] = {
      {{"UP\n", "a lower-case file of twenty"}, 0},
      {{"a longer upper-case file than the other", "low\n"}, 0},
  };
  for (const auto& c : cases) {
    const auto& [upper, lower] = c.in;
    std::filesystem::remove_all(c_dir);
    put("t/NOTE.txt", upper);
    put("t/note.txt", lower);
    put("t/other.txt", "other\n");
    RunResult r = run({"c", "bk", "-s", "/t"});
    ASSERT_EQ(r.status, 0) << on_case(c) << r.out << r.err;
    EXPECT_EQ(count(r.err, hidden_notice("t/note.txt")), 1u) << on_case(c) << r.err;
    std::vector<Entry> entries = parse(read_volume(c_dir + "/bk.tav").stream());
    ASSERT_EQ(names(entries), (std::vector<std::string>{"/t", "/t/note.txt", "/t/other.txt"})) << on_case(c);
    EXPECT_TRUE(entries[1].data == upper) << on_case(c);
    EXPECT_EQ(entries[1].header.status.size, static_cast<int32_t>(upper.size())) << on_case(c);
    EXPECT_EQ(run({"t", "bk"}).status, 0) << on_case(c);

    // Over the twins the shown file gets its bytes back and the other stays as it was.
    put("t/NOTE.txt", "changed");
    r = run({"x", "bk", "-s"});
    EXPECT_EQ(r.status, 0) << on_case(c) << r.out << r.err;
    EXPECT_EQ(read_file(c_dir + "/t/NOTE.txt"), upper) << on_case(c);
    EXPECT_EQ(read_file(c_dir + "/t/note.txt"), lower) << on_case(c);

    // Into an empty place it is the one file of that name.
    std::filesystem::remove_all(c_dir + "/t");
    r = run({"x", "bk", "-s"});
    EXPECT_EQ(r.status, 0) << on_case(c) << r.out << r.err;
    EXPECT_EQ(read_file(c_dir + "/t/note.txt"), upper) << on_case(c);
    EXPECT_EQ(read_file(c_dir + "/t/other.txt"), "other\n") << on_case(c);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(c_dir + "/t"), {}), 2) << on_case(c);
  }
}

// Twins deeper in a tree, files and directories: the shown one of each pair is stored and comes
// back whole, each other one is named once, and the files around them are untouched.
TEST_F(CaseTwins, ATreeKeepsEveryOtherFile) {
  const std::map<std::string, std::string> shown = {
      {"src/a/ECN.h", text(5000)}, {"src/a/plain.h", noise(3000, 1)}, {"src/a/b/Read.Me", "one\n"},
      {"src/a/b/deep.txt", text(200)}, {"src/Lib/x.c", noise(70000, 2)}, {"src/top.txt", "top\n"}};
  const std::map<std::string, std::string> hidden = {
      {"src/a/ecn.h", noise(9000, 3)}, {"src/a/b/read.me", "two, longer\n"}, {"src/lib/y.c", "y\n"}};
  for (const auto& [name, bytes] : shown) put(name, bytes);
  for (const auto& [name, bytes] : hidden) put(name, bytes);
  RunResult r = run({"c", "a:", "-s", "-c", "/src"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  for (const char* name : {"src/a/ecn.h", "src/a/b/read.me", "src/lib"})
    EXPECT_EQ(count(r.err, hidden_notice(name)), 1u) << name << "\n" << r.err;
  EXPECT_EQ(count(r.err, "is not shown"), 3u) << r.err;
  EXPECT_EQ(count(r.out, "Storing"), 10u) << r.out;  // 6 files and 4 directories

  std::filesystem::remove_all(c_dir + "/src");
  r = run({"x", "a:", "-s"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  for (const auto& [name, bytes] : shown) {
    std::string lower = name;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_TRUE(read_file(c_dir + "/" + lower) == bytes) << name;
  }
  size_t files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(c_dir + "/src")) files += e.is_regular_file();
  EXPECT_EQ(files, shown.size());
}

}  // namespace
}  // namespace backup_test
