// Expansion ahead on worker threads: a restore on several cores writes the files, the lines and
// the messages of a run on one, across disks, past entries that it skips and up to a damaged one.
#include <filesystem>
#include <functional>
#include <map>

#include "e2e/backup_fixture.h"

namespace backup_test {
namespace {

class ExpandAhead : public BackupFixture {
 protected:
  struct Restored {
    RunResult run;
    std::map<std::string, std::string> files;  // under C:\data, by path
  };

  // Restores into C:\data as `prepare` leaves it, on `workers` cores.
  Restored restore(const char* workers, const std::vector<std::string>& args, const std::string& keys,
                   const std::function<void()>& prepare) {
    std::filesystem::remove_all(c_dir + "/data");
    prepare();
    testsupport::RunOptions o = options(keys);
    o.env["QVR_WORKERS"] = workers;
    Restored out{testsupport::run_program(testsupport::built_program("qvrload"), args, o), {}};
    if (std::filesystem::exists(c_dir + "/data"))
      for (const auto& e : std::filesystem::recursive_directory_iterator(c_dir + "/data"))
        if (e.is_regular_file()) out.files[e.path().string()] = testsupport::read_file(e.path().string());
    return out;
  }

  void expect_as_on_one_core(const std::vector<std::string>& args, const std::string& keys,
                             const std::function<void()>& prepare) {
    const Restored one = restore("1", args, keys, prepare);
    for (const char* workers : {"4", "64"}) {
      SCOPED_TRACE(workers);
      const Restored more = restore(workers, args, keys, prepare);
      EXPECT_EQ(more.run.status, one.run.status);
      EXPECT_EQ(more.run.out, one.run.out);
      EXPECT_EQ(more.run.err, one.run.err);
      EXPECT_TRUE(more.files == one.files) << more.files.size() << " files against " << one.files.size();
    }
  }
};

TEST_F(ExpandAhead, TheFilesAndTheLinesAreThoseOfOneCoreAcrossDisks) {
  std::map<std::string, std::string> files;
  for (int i = 0; i < 60; ++i) files["data/f" + std::to_string(i) + ".txt"] = text(100 + 1543 * i);
  files["data/sub/inner.txt"] = text(30000);
  files["data/sub/small.txt"] = "under fifty bytes: stored as it is";
  files["data/c.bin"] = noise(70000);  // longer once compressed: stored as it is
  for (int i = 0; i < 40; ++i) files["data/more/m" + std::to_string(i) + ".txt"] = text(3000 + 4001 * i);
  for (const auto& [name, bytes] : files) put(name, bytes);
  RunResult b = run({"c", "a:", "-sc", "-q", "/data"}, "{insert A 2}k{insert A 3}k");
  ASSERT_EQ(b.status, 0) << b.err;
  ASSERT_TRUE(testsupport::file_exists(disks[1] + "/tav.@@@"));  // the set spans disks
  std::string keys = "{insert A 1}";
  for (int d = 2; d <= 3; ++d)
    if (testsupport::file_exists(disks[d - 1] + "/tav.@@@")) keys += "{insert A " + std::to_string(d) + "}k";
  expect_as_on_one_core({"x", "a:", "-s"}, keys, [] {});
  // Every third file there already: option u skips its entry.
  expect_as_on_one_core({"x", "a:", "-s", "-u"}, keys, [&] {
    for (int i = 0; i < 60; i += 3) put("data/f" + std::to_string(i) + ".txt", "kept");
  });
}

TEST_F(ExpandAhead, ADamagedEntryEndsTheRunAsOnOneCore) {
  for (int i = 0; i < 30; ++i) put("data/f" + std::to_string(i) + ".txt", text(2000 + 997 * i));
  ASSERT_EQ(run({"c", "bk", "-sc", "-q", "/data"}).status, 0);
  const std::string archive = testsupport::read_file(c_dir + "/bk.tav");
  const std::vector<Entry> entries = parse(archive.substr(DISK_HEADER_SIZE));
  ASSERT_GT(entries.size(), 20u);
  struct Damage {
    const char* label;
    size_t entry;
    size_t at;  // in the entry's stored bytes, from their end when above their length
  } damages[] = {{"the codes", 12, 40}, {"the header of the codes", 15, 0}, {"the last code", 18, SIZE_MAX}};
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.label);
    const Entry& e = entries[d.entry];
    ASSERT_EQ(e.header.compressed, 'Y');
    size_t at = DISK_HEADER_SIZE + static_cast<size_t>(e.offset) + FILE_HEADER_SIZE +
                (d.at == SIZE_MAX ? e.data.size() - 1 : d.at);
    std::string damaged = archive;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
    testsupport::write_file(c_dir + "/bk.tav", damaged);
    expect_as_on_one_core({"x", "bk", "-s"}, "k", [] {});
  }
}

}  // namespace
}  // namespace backup_test
