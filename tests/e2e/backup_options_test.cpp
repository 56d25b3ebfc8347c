// What a backup selects and does to the files it stores: options q, v, m, a, d, s, the names it
// refuses, and the archive that never stores itself.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>

#include "e2e/backup_fixture.h"

namespace backup_test {
namespace {

using testsupport::file_exists;

class BackupOptions : public BackupFixture {
 protected:
  std::vector<Entry> stored() { return parse(disk(1).stream()); }

  // The DOS attributes kept in the extended attribute, as the PC keeps them.
  static void set_attributes(const std::string& path, unsigned attributes) {
    char value[16];
    int n = std::snprintf(value, sizeof value, "0x%x", attributes);
    ASSERT_EQ(setxattr(path.c_str(), "user.DOSATTRIB", value, static_cast<size_t>(n), 0), 0);
  }
  static bool archive_bit(const std::string& path) {
    char value[32] = {};
    ssize_t n = getxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value - 1);
    return n <= 0 || (std::strtoul(value, nullptr, 16) & 0x20) != 0;
  }
};

TEST_F(BackupOptions, QuietWritesNothingToStandardOutput) {
  put("a.txt", text(500));
  RunResult r = run({"c", "a:", "-qc", "a.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  std::vector<Entry> entries = stored();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].header.compressed, 'Y');
}

// Option v asks before each name, before its status is read.
TEST_F(BackupOptions, AskEachStoresOnlyWhatIsConfirmed) {
  put("no.txt", "no");
  put("yes.txt", "yes");
  RunResult r = run({"c", "a:", "-v", "no.txt", "yes.txt", "gone.txt"}, "nYy");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(names(stored()), std::vector<std::string>{"yes.txt"});
  size_t asked = r.err.find("Backup gone.txt?");
  ASSERT_NE(asked, std::string::npos) << r.err;
  EXPECT_NE(r.err.find("\n* * * File not found: gone.txt\n\n", asked), std::string::npos);
}

// A missing name is reported and the run goes on; so are names too long for a stored name, typed
// or built by the walk, and files too large for a 32-bit size.
TEST_F(BackupOptions, RefusedNamesLeaveTheRunGoing) {
  const std::string long_name(48, 'n');
  put("dir/" + long_name, "long");
  put("dir/ok.txt", "fine");
  put("after.txt", "after");
  const std::string typed(50, 't');
  put(typed, "typed");
  {
    FILE* f = std::fopen((c_dir + "/huge.bin").c_str(), "w");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(ftruncate(fileno(f), off_t{1} << 31), 0);  // sparse: takes no room
    std::fclose(f);
  }
  RunResult r = run({"c", "a:", "-s", "missing.txt", typed, "huge.bin", "dir", "after.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("\n* * * File not found: missing.txt\n\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("\n* * * Name too long: " + typed + "\n\n"), std::string::npos);
  EXPECT_NE(r.err.find("\n* * * Name too long: dir/" + long_name + "\n\n"), std::string::npos);
  EXPECT_NE(r.err.find("\n* * * File too large: huge.bin\n\n"), std::string::npos);
  EXPECT_EQ(names(stored()), (std::vector<std::string>{"dir", "dir/ok.txt", "after.txt"}));
}

// Without option a a stored file's archive bit is cleared, so a later run with m skips it; with a
// it stays set. With m a directory whose bit is clear gets no entry, but its changed files do.
TEST_F(BackupOptions, ModifiedOnlyFollowsTheArchiveBit) {
  std::string kept = put("kept.txt", "kept");
  std::string cleared = put("cleared.txt", "cleared");
  std::string old = put("old.txt", "old");
  std::string sub_file = put("sub/new.txt", "new");
  set_attributes(old, 0);
  set_attributes(c_dir + "/sub", 0x10);

  ASSERT_EQ(run({"c", "a:", "-a", "kept.txt"}).status, 0);
  EXPECT_TRUE(archive_bit(kept));

  RunResult r = run({"c", "a:", "-ms", "kept.txt", "cleared.txt", "old.txt", "sub"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(names(stored()), (std::vector<std::string>{"kept.txt", "cleared.txt", "sub/new.txt"}));
  std::vector<Entry> entries = stored();
  EXPECT_EQ(entries[0].header.attributes & 0x20, 0x20) << "the header keeps the bit as it was";
  EXPECT_FALSE(archive_bit(kept));
  EXPECT_FALSE(archive_bit(cleared));
  EXPECT_FALSE(archive_bit(sub_file));

  r = run({"c", "a:", "-ms", "kept.txt", "cleared.txt", "old.txt", "sub"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(stored().empty());
  EXPECT_NE(r.out.find("\nTotal files stored = 0 (0 bytes)\n"), std::string::npos) << r.out;
}

// Option d deletes a file once its bytes and checksum are on a disk, and leaves its archive bit.
TEST_F(BackupOptions, DeleteAfterRemovesStoredFiles) {
  put("a.txt", "aaa");
  put("b.txt", "bbb");
  RunResult r = run({"c", "a:", "-d", "a.txt", "b.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(file_exists(c_dir + "/a.txt"));
  EXPECT_FALSE(file_exists(c_dir + "/b.txt"));
  std::vector<Entry> entries = stored();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].data, "bbb");
}

// A run that ends before its bytes reach a disk deletes nothing that is not on one.
TEST_F(BackupOptions, DeleteAfterKeepsWhatNeverReachedADisk) {
  put("first.txt", "first");
  put("second.txt", "second");
  RunResult r = run({"c", "a:", "-dv", "first.txt", "second.txt"}, "y");  // the script ends here
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(file_exists(c_dir + "/first.txt")) << "deleted while only in the buffer";

  // A set spanning disks, stopped at the prompt for the second: the files wholly on the first
  // disk are gone, the one cut by the disk's end and those after it are still there.
  for (int i = 1; i <= 5; ++i) put("f" + std::to_string(i), noise(100000, i));
  r = run({"c", "a:", "-d", "f1", "f2", "f3", "f4", "f5"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("About to start backup disk number 2"), std::string::npos) << r.err;
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(file_exists(c_dir + "/f" + std::to_string(i)), i >= 4) << "f" << i;
}

// Many small files wait at once for their bytes to reach the disk, more than the backup keeps
// open for them: each has its bit cleared, a read-only one staying read-only.
TEST_F(BackupOptions, ArchiveBitsOfManySmallFilesAreCleared) {
  std::vector<std::string> files;
  for (int i = 0; i < 100; ++i) files.push_back(put("many/f" + std::to_string(i), "x"));
  ASSERT_EQ(chmod(files[70].c_str(), 0444), 0);
  RunResult r = run({"c", "a:", "-sq", "many"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(stored().size(), 101u);
  for (const std::string& f : files) EXPECT_FALSE(archive_bit(f)) << f;
  struct stat st {};
  ASSERT_EQ(stat(files[70].c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0222, 0u);
}

// Like option d, the archive bit is cleared only once the file is on a disk: a run stopped before
// then leaves it set, so that a later backup with option m still takes the file.
TEST_F(BackupOptions, ArchiveBitStaysUntilTheFileReachedADisk) {
  std::string first = put("first.txt", "first");
  RunResult r = run({"c", "a:", "-v", "first.txt", "second.txt"}, "y");  // the script ends here
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(archive_bit(first));

  for (int i = 1; i <= 5; ++i) put("f" + std::to_string(i), noise(100000, i));
  r = run({"c", "a:", "f1", "f2", "f3", "f4", "f5"});  // stops at the prompt for disk 2
  EXPECT_EQ(r.status, 1);
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(archive_bit(c_dir + "/f" + std::to_string(i)), i >= 4) << "f" << i;
}

// Option s walks depth first, each directory's entry ahead of what it holds.
TEST_F(BackupOptions, SubdirectoriesDepthFirst) {
  for (const char* p : {"t/x.txt", "t/a/y.txt", "t/a/deep/z.txt", "t/b/w.txt"}) put(p, p);
  dir("c/t/empty");
  RunResult r = run({"c", "a:", "-s", "t"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\nGoing into sub-directory t\n\nStoring t\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nGoing into sub-directory t/a\n\n"), std::string::npos);

  std::vector<Entry> entries = stored();
  std::vector<std::string> order = names(entries);
  std::vector<std::string> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{"t", "t/a", "t/a/deep", "t/a/deep/z.txt", "t/a/y.txt",
                                              "t/b", "t/b/w.txt", "t/empty", "t/x.txt"}));
  // Depth first: a directory's entry comes first, and everything below it follows at once.
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].is_dir()) continue;
    std::string prefix = order[i] + "/";
    size_t j = i + 1;
    while (j < order.size() && order[j].rfind(prefix, 0) == 0) ++j;
    for (size_t k = j; k < order.size(); ++k) EXPECT_NE(order[k].rfind(prefix, 0), 0u) << order[k];
    for (size_t k = 0; k < i; ++k) EXPECT_NE(order[k].rfind(prefix, 0), 0u) << order[k];
  }
  // Without s a directory is skipped silently.
  r = run({"c", "a:", "t"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(stored().empty());
  EXPECT_EQ(r.err, "");
}

// In file mode the archive is never among the entries, whatever form its name takes.
TEST_F(BackupOptions, ArchiveNeverStoresItself) {
  put("keep.txt", "keep");
  RunResult r = run({"c", "backup.tav", "-s", "backup.tav", "BACKUP.TAV", "./backup.tav", "."});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<Entry> entries = parse(read_volume(c_dir + "/backup.tav").stream());
  std::vector<std::string> stored_names = names(entries);
  EXPECT_NE(std::find(stored_names.begin(), stored_names.end(), "./keep.txt"), stored_names.end());
  for (const std::string& n : stored_names) EXPECT_EQ(n.find("backup.tav"), std::string::npos) << n;
}

// Erasing and formatting need a drive: with an archive file both are refused before anything is
// written.
TEST_F(BackupOptions, EraseAndFormatRefusedForAnArchiveFile) {
  put("keep.txt", "keep");
  for (const char* option : {"-e", "-f"}) {
    SCOPED_TRACE(option);
    RunResult r = run({"c", "backup", option, "keep.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("needs a drive"), std::string::npos) << r.err;
    EXPECT_FALSE(file_exists(c_dir + "/backup.tav"));
    EXPECT_TRUE(file_exists(c_dir + "/keep.txt"));
  }
}

}  // namespace
}  // namespace backup_test
