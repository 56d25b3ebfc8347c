// DOS paths on host paths: translation, links out of a drive, error codes, current directories.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "dos_fixture.h"
#include "pc/file_handles.h"
#include "drives/host_paths.h"
#include "support/table_case.h"

namespace {

// Checks where DOS paths lead on the host: names matched without regard to case, links, current
// directories and the bound set on changes. The set-up builds one tree below the temporary
// directory, with a file in Docs and three links, two of which leave the drive. The tests either
// compare the host path found with the expected one or with a fresh walk, or open and change files
// and then look at the host. Several change directories between two lookups, so that an answer
// remembered from the first would be wrong.
class DosPaths : public DosFixture {
 protected:
  void SetUp() override {
    // Must come first: it puts the map in use that the DOS calls of the tests go through.
    DosFixture::SetUp();
    // A sibling of c, so both an absolute link and one that climbs with ".." can reach it from the
    // drive.
    std::string outside = tmp.sub("outside");
    testsupport::write_file(outside + "/secret", "s");
    testsupport::write_file(tmp.sub("c/Docs") + "/Report.TXT", "r");
    testsupport::write_file(c + "/A rather long host file name.text", "l");
    ASSERT_EQ(symlink(outside.c_str(), (c + "/out").c_str()), 0);
    ASSERT_EQ(symlink((outside + "/secret").c_str(), (c + "/outfile").c_str()), 0);
    // The target is an absolute host path, yet it lies inside the drive, so this link has to work.
    ASSERT_EQ(symlink((c + "/Docs").c_str(), (c + "/inlink").c_str()), 0);
  }
};

// Existing names take the host's spelling and new ones keep what was written. ".." at the root
// stays there: "\..\..\..\docs\report.txt" still gives c/Docs/Report.TXT. A trailing dot is
// dropped, so "DOCS." finds Docs.
TEST_F(DosPaths, TranslatesDosPathsToHostPaths) {
  struct Case {
    const char* cwd;  // made current on C: first
    const char* dos;
    int rc;
    const char* host;  // below the temporary directory
  } cases[] = {
      {"\\", "C:\\DOCS\\REPORT.TXT", 0, "c/Docs/Report.TXT"},
      {"\\", "c:/docs/report.txt", 0, "c/Docs/Report.TXT"},
      {"\\", "C:\\Docs/Report.txt", 0, "c/Docs/Report.TXT"},
      {"\\", "docs\\report.txt", 0, "c/Docs/Report.TXT"},
      {"\\docs", "report.txt", 0, "c/Docs/Report.TXT"},
      {"\\docs", "C:report.txt", 0, "c/Docs/Report.TXT"},
      {"\\docs", "..\\DOCS\\.\\report.txt", 0, "c/Docs/Report.TXT"},
      {"\\docs", "\\..\\..\\..\\docs\\report.txt", 0, "c/Docs/Report.TXT"},
      {"\\", "..\\..", 0, "c"},
      {"\\", "C:\\New File.Txt", 0, "c/New File.Txt"},  // a new name keeps its case
      {"\\", "C:\\DOCS.\\REPORT.TXT", 0, "c/Docs/Report.TXT"},
      {"\\", "C:\\NEWNAME.", 0, "c/NEWNAME"},
      {"\\", "C:\\a rather LONG host file name.TEXT", 0, "c/A rather long host file name.text"},
      {"\\", "C:\\INLINK\\report.txt", 0, "c/inlink/Report.TXT"},
      {"\\", "A:\\NEW.DAT", 0, "a1/NEW.DAT"},
      {"\\", "C:\\OUT\\SECRET", pc::DOS_PATH_NOT_FOUND, ""},
      {"\\", "C:\\OUTFILE", pc::DOS_ACCESS_DENIED, ""},
      {"\\", "C:\\NODIR\\X.TXT", pc::DOS_PATH_NOT_FOUND, ""},
      {"\\", "C:\\DOCS\\REPORT.TXT\\X", pc::DOS_PATH_NOT_FOUND, ""},
      {"\\", "Q:\\X.TXT", pc::DOS_INVALID_DRIVE, ""},
      {"\\", "1:\\X.TXT", pc::DOS_INVALID_DRIVE, ""},
  };
  for (const Case& t : cases) {
    // Each row sets the directory itself, since the one of the row before would still be current.
    ASSERT_EQ(pc::dos_chdir(t.cwd), 0) << t.cwd;
    std::string host;
    EXPECT_EQ(pc::resolve_path(t.dos, host), t.rc) << t.dos;
    if (t.rc == 0) {
      EXPECT_EQ(host, tmp.path() + "/" + t.host) << t.dos;
    }
  }
}

// A name looked up beside another one (in the directory found for it) is what a walk from the
// root finds, whether the two share their directory as written or not.
TEST_F(DosPaths, ANameBesideAnotherIsFoundAsByAWalk) {
  // Gives the pairs without a full path, such as "report.txt" and "other", a directory other than
  // the root to start from.
  ASSERT_EQ(pc::dos_chdir("\\docs"), 0);
  const std::pair<const char*, const char*> pairs[] = {
      {"C:\\DOCS\\REPORT.TXT", "C:\\DOCS\\NEW."},      {"C:\\DOCS\\X", "C:\\DOCS\\report.txt"},
      {"C:\\DOCS\\X", "C:\\DOCS\\NUL"},               {"C:\\INLINK\\X", "C:\\INLINK\\REPORT.TXT"},
      {"C:\\X", "C:\\OUTFILE"},                          {"report.txt", "other"},
      {"C:report.txt", "C:x"},                           {"C:\\DOCS\\X", "C:\\DOCS\\*.TXT"},
      {"C:\\DOCS\\X", "C:\\DOCS\\.."},                {"C:\\DOCS\\X", "C:\\X"},
      {"C:\\X", "C:\\"},
  };
  for (const auto& [first, second] : pairs) {
    // New for each pair, so nothing left over from the pair before can make the two results agree.
    pc::HostPath a, b, walked;
    ASSERT_EQ(pc::locate(first, a, false), 0) << first;
    int rc = pc::locate(second, walked, false);
    // The walk gives the expected answer, errors included: C:\OUTFILE beside C:\X must fail with
    // the same code as it does alone.
    EXPECT_EQ(pc::locate_beside(first, a, second, b, false), rc) << second;
    if (rc != 0) continue;
    EXPECT_EQ(b.host, walked.host) << second;
    EXPECT_EQ(b.parts, walked.parts) << second;
    EXPECT_EQ(b.exists, walked.exists) << second;
    EXPECT_EQ(b.is_device, walked.is_device) << second;
    EXPECT_EQ(b.named.name, walked.named.name) << second;
    EXPECT_TRUE(b.named.dir == walked.named.dir) << second;
  }
}

// A directory looked up before is taken from the cache only while its path still leads to it, and
// a file opened by its name as written only when that name is the file itself.
TEST_F(DosPaths, ACachedDirectoryChangedByAnotherProcessIsLookedUpAgain) {
  namespace fs = std::filesystem;
  struct Change {
    const char* what;
    // A plain function pointer, so the lambdas cannot capture; the two directories are passed in
    // instead.
    void (*make)(const std::string& drive, const std::string& outside);
    int rc;            // of opening C:\Docs\Report.TXT afterwards
    const char* text;  // what it then reads
  } changes[] = {
      {"renamed, another made", [](const std::string& drive, const std::string&) {
         fs::rename(drive + "/Docs", drive + "/Old");
         testsupport::write_file(drive + "/Docs/Report.TXT", "new");
       }, 0, "new"},
      {"a link out of the drive", [](const std::string& drive, const std::string& outside) {
         fs::rename(drive + "/Docs", drive + "/Old");
         // With this file in place, following the link would succeed and read "outside", so the
         // expected error can come only from refusing the link.
         testsupport::write_file(outside + "/Report.TXT", "outside");
         fs::create_directory_symlink(outside, drive + "/Docs");
       }, pc::DOS_PATH_NOT_FOUND, ""},
      {"removed", [](const std::string& drive, const std::string&) { fs::remove_all(drive + "/Docs"); },
       pc::DOS_PATH_NOT_FOUND, ""},
      {"the file a link out", [](const std::string& drive, const std::string& outside) {
         // Docs itself is unchanged here, so a remembered directory is still right and the file's
         // own entry has to be checked.
         fs::remove(drive + "/Docs/Report.TXT");
         fs::create_symlink(outside + "/secret", drive + "/Docs/Report.TXT");
       }, pc::DOS_ACCESS_DENIED, ""},
      {"the file in other case", [](const std::string& drive, const std::string&) {
         // The exact name is gone, so the open has to fall back on the match without regard to
         // case.
         fs::rename(drive + "/Docs/Report.TXT", drive + "/Docs/REPORT.txt");
       }, 0, "r"},
  };
  for (const Change& change : changes) {
    fs::remove_all(c + "/Old");
    // The row before may have left Docs as a link. remove_all removes such a link itself and does
    // not go into its target, so the outside directory keeps its files.
    fs::remove_all(c + "/Docs");
    fs::remove(tmp.path() + "/outside/Report.TXT");
    testsupport::write_file(c + "/Docs/Report.TXT", "r");
    std::string bytes;
    // This first read makes the directory known before the change; without it the second read
    // would have nothing stale to trip over.
    ASSERT_EQ(read_dos_file("C:\\Docs\\Report.TXT", bytes), 0) << change.what;
    change.make(c, tmp.path() + "/outside");
    EXPECT_EQ(read_dos_file("C:\\Docs\\Report.TXT", bytes), change.rc) << change.what;
    if (change.rc != 0) continue;
    EXPECT_EQ(bytes, change.text) << change.what;
  }
}

// The files of one directory one after the other: each is found where a walk finds it, also when
// the path before named the directory itself, when the PC moved that directory and made another
// one at its name, and when a path without a drive letter follows a change of drive.
TEST_F(DosPaths, PathsInTheDirectoryOfTheLastOneAreFoundAsByAWalk) {
  testsupport::write_file(c + "/Docs/Sub/F.TXT", "f");
  pc::HostPath p;
  ASSERT_EQ(pc::locate("C:\\Docs\\Sub\\F.TXT", p), 0);
  // Names the directory itself. If this lookup left Docs as the directory of the last path, the
  // next one would look for F.TXT in the wrong place.
  ASSERT_EQ(pc::locate("C:\\Docs\\Sub\\", p), 0);
  ASSERT_EQ(pc::locate("C:\\Docs\\Sub\\F.TXT", p), 0);
  EXPECT_EQ(p.host, c + "/Docs/Sub/F.TXT");
  EXPECT_TRUE(p.exists);

  testsupport::write_file(c + "/Sub/F.TXT", "f");
  ASSERT_EQ(pc::locate("C:\\Sub\\F.TXT", p), 0);
  // Repeated so that the directory is remembered before it is moved.
  ASSERT_EQ(pc::locate("C:\\Sub\\F.TXT", p), 0);
  ASSERT_EQ(pc::dos_rename("C:\\Sub", "C:\\Old"), 0);
  ASSERT_EQ(pc::dos_mkdir("C:\\Sub"), 0);
  int h = -1;
  // A remembered directory would now lead to C:\Old, and the new file would land there; the check
  // on the host below tells the two apart.
  ASSERT_EQ(pc::dos_create_unnamed("C:\\Sub\\NEW.TXT", h), 0);
  EXPECT_EQ(pc::dos_name_unnamed(h, "NEW.TXT"), 0);
  pc::dos_close(h);
  EXPECT_TRUE(std::filesystem::exists(c + "/Sub/NEW.TXT"));

  // The names differ between the drives, so finding this one proves that "\Sub" was looked up on
  // A: after the change of drive.
  testsupport::write_file(a1 + "/Sub/ON-A.TXT", "a");
  ASSERT_EQ(pc::locate("\\Sub\\NEW.TXT", p), 0);
  ASSERT_EQ(pc::dos_set_current_drive(0), 26);
  ASSERT_EQ(pc::locate("\\Sub\\ON-A.TXT", p), 0);
  EXPECT_EQ(p.host, a1 + "/Sub/ON-A.TXT");
  EXPECT_TRUE(p.exists);
}

TEST_F(DosPaths, SymbolicLinksOutOfTheDriveAreNotFollowed) {
  int h = -1;
  EXPECT_EQ(pc::dos_open("C:\\OUTFILE", pc::OPEN_READ, h), pc::DOS_ACCESS_DENIED);
  // Following this link would empty the secret file outside, which is why its content is read back
  // below.
  EXPECT_EQ(pc::dos_create("C:\\OUTFILE", 0, h), pc::DOS_ACCESS_DENIED);
  EXPECT_EQ(pc::dos_create("C:\\OUT\\NEW", 0, h), pc::DOS_PATH_NOT_FOUND);
  EXPECT_EQ(pc::dos_chdir("C:\\OUT"), pc::DOS_PATH_NOT_FOUND);
  EXPECT_EQ(pc::dos_delete("C:\\OUT\\SECRET"), pc::DOS_PATH_NOT_FOUND);
  EXPECT_EQ(testsupport::read_file(tmp.path() + "/outside/secret"), "s");
  EXPECT_FALSE(testsupport::file_exists(tmp.path() + "/outside/NEW"));
  // A link that stays inside the drive is an ordinary path.
  EXPECT_EQ(pc::dos_open("C:\\INLINK\\REPORT.TXT", pc::OPEN_READ, h), 0);
  pc::dos_close(h);
}

// What a DOS path opens: the file's bytes, or the error.
std::string opened(const std::string& dos) {
  std::string bytes;
  if (int rc = read_dos_file(dos.c_str(), bytes)) return "error " + std::to_string(rc);
  return bytes;
}

TEST_F(DosPaths, LinksAreFollowedByThePcAndOnlyInsideTheDrive) {
  // Relative targets start from the directory that holds the link: "../../outside" in Docs climbs
  // out of c. The last one begins with the drive's own directory and then leaves it, so comparing
  // the start of the text is not enough.
  const std::pair<const char*, std::string> links[] = {
      {"rel", "Docs"},
      {"Docs/up", ".."},
      {"Docs/esc", "../../outside"},
      {"root", c},
      {"chain", "rel"},
      {"chainout", "out"},
      {"loop1", "loop2"},
      {"loop2", "loop1"},
      {"dangling", "nothing"},
      {"file", "Docs/./Report.TXT"},
      {"Docs/back", "../Docs/Report.TXT"},
      {"sneak", c + "/../outside/secret"},
  };
  for (const auto& [at, to] : links) ASSERT_EQ(symlink(to.c_str(), (c + "/" + at).c_str()), 0) << at;
  // The error depends on where the bad link stands: on the way to a name it is 3, path not found,
  // and as the last part it is 5, access denied. The loop shows both, as LOOP1\X and LOOP1.
  const Case<std::string, std::string> cases[] = {
      {"C:\\REL\\REPORT.TXT", "r"},
      {"C:\\DOCS\\UP\\DOCS\\REPORT.TXT", "r"},
      {"C:\\ROOT\\DOCS\\REPORT.TXT", "r"},
      {"C:\\CHAIN\\REPORT.TXT", "r"},
      {"C:\\FILE", "r"},
      {"C:\\DOCS\\BACK", "r"},
      {"C:\\DOCS\\ESC\\SECRET", "error 3"},
      {"C:\\CHAINOUT\\SECRET", "error 3"},
      {"C:\\LOOP1\\X", "error 3"},
      {"C:\\LOOP1", "error 5"},
      {"C:\\DANGLING", "error 5"},
      {"C:\\SNEAK", "error 5"},
  };
  for (const auto& row : cases) EXPECT_EQ(opened(row.in), row.want) << on_case(row);
}

// A directory on the way swapped for a link to outside the drive (and back) as fast as another
// thread can: the PC's creates, directories, renames and attributes never land outside.
TEST_F(DosPaths, ADirectorySwappedForALinkNeverTakesAChangeOutside) {
  std::string outside = tmp.path() + "/outside", sub = tmp.sub("c/sub"), swap = c + "/swap";
  ASSERT_EQ(symlink(outside.c_str(), swap.c_str()), 0);
  std::atomic<bool> stop{false};
  std::atomic<long> swaps{0};
  // From here to the join, nothing may leave the test early, as a failing ASSERT would: destroying
  // a thread that was not joined ends the whole process.
  std::thread swapper([&] {
    while (!stop) {
      // The exchange is one step on the host, so the name sub exists at every moment, either as
      // the directory or as the link.
      if (renameat2(AT_FDCWD, sub.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE) == 0) ++swaps;
    }
  });
  // Counts the calls that succeeded. Those that meet the link may fail, which is no error here, so
  // their codes are not checked.
  int changed = 0;
  for (int i = 0; i < 1000; ++i) {
    std::string n = std::to_string(i);
    int h = -1;
    if (pc::dos_create(("C:\\SUB\\F" + n).c_str(), 0, h) == 0) {
      ++changed;
      pc::dos_close(h);
    }
    if (pc::dos_mkdir(("C:\\SUB\\D" + n).c_str()) == 0) ++changed;
    if (pc::dos_rename(("C:\\SUB\\F" + n).c_str(), ("C:\\SUB\\G" + n).c_str()) == 0) ++changed;
    // While the link is in place, this name would lead to the secret file outside; inside the real
    // directory there is no such file. The results are ignored and the host is checked afterwards.
    pc::dos_set_attributes("C:\\SUB\\SECRET", pc::ATTR_READ_ONLY | pc::ATTR_HIDDEN);
    pc::dos_delete("C:\\SUB\\SECRET");
  }
  stop = true;
  // The outside directory is examined after the other thread has ended, so nothing moves under the
  // checks.
  swapper.join();
  // These two lower limits keep the test from passing when one side hardly ran and the race did
  // not take place.
  EXPECT_GT(changed, 100);
  EXPECT_GT(swaps, 100);
  EXPECT_EQ(testsupport::read_file(outside + "/secret"), "s");
  struct stat st {};
  ASSERT_EQ(stat((outside + "/secret").c_str(), &st), 0);
  // The owner's write permission would be gone if the read-only attribute had reached the file
  // outside.
  EXPECT_EQ(st.st_mode & 0200, 0200u);
  std::vector<std::string> there;
  for (const auto& e : std::filesystem::directory_iterator(outside)) there.push_back(e.path().filename());
  // No F, D or G entry from the loop may be here.
  EXPECT_EQ(there, std::vector<std::string>{"secret"});
}

TEST_F(DosPaths, ChangesConfinedToADirectory) {
  // Stays inside the drive but leaves C:\WORK, so the links that are allowed elsewhere must be
  // refused for changes under the bound.
  ASSERT_EQ(symlink("../Docs", (tmp.sub("c/work") + "/docs").c_str()), 0);
  ASSERT_EQ(pc::confine_changes("C:\\WORK"), 0);
  int h = -1;
  EXPECT_EQ(pc::dos_create("C:\\WORK\\NEW.TXT", 0, h), 0);
  pc::dos_close(h);
  EXPECT_EQ(pc::dos_create("C:\\OUTSIDE.TXT", 0, h), pc::DOS_ACCESS_DENIED);
  // The text of the path begins with the bound; what counts is that it leads to C:\Docs.
  EXPECT_EQ(pc::dos_create("C:\\WORK\\DOCS\\NEW.TXT", 0, h), pc::DOS_ACCESS_DENIED);
  EXPECT_EQ(pc::dos_delete("C:\\WORK\\DOCS\\REPORT.TXT"), pc::DOS_ACCESS_DENIED);
  EXPECT_EQ(pc::dos_set_attributes("C:\\DOCS\\REPORT.TXT", pc::ATTR_HIDDEN), pc::DOS_ACCESS_DENIED);
  // The source lies inside the bound, so the refusal comes from the target.
  EXPECT_EQ(pc::dos_rename("C:\\WORK\\NEW.TXT", "C:\\MOVED.TXT"), pc::DOS_ACCESS_DENIED);
  EXPECT_EQ(pc::dos_mkdir("A:\\SUB"), pc::DOS_ACCESS_DENIED);
  EXPECT_EQ(pc::dos_mkdir("C:\\WORKS"), pc::DOS_ACCESS_DENIED);  // the bound's name is only a prefix
  EXPECT_EQ(pc::dos_set_attributes("C:\\WORK", pc::ATTR_HIDDEN), 0);  // the bound itself
  EXPECT_EQ(opened("C:\\WORK\\DOCS\\REPORT.TXT"), "r");  // reading is not confined
  // NEW and DIRS do not exist: the question can be asked before the directories are made.
  EXPECT_EQ(pc::path_within_confinement("C:\\WORK\\NEW\\DIRS\\F.TXT"), 0);
  EXPECT_EQ(pc::path_within_confinement("C:\\WORK\\DOCS\\F.TXT"), pc::DOS_ACCESS_DENIED);
  EXPECT_EQ(pc::path_within_confinement("C:\\WORK\\..\\OUT\\F.TXT"), pc::DOS_ACCESS_DENIED);
  // Paths in one directory, one after the other, as a restore checks its files: each is decided
  // as by a walk, a link among them followed.
  const std::string sub = tmp.sub("c/work/sub");
  testsupport::write_file(sub + "/in.txt", "i");
  ASSERT_EQ(symlink((tmp.path() + "/outside/secret").c_str(), (sub + "/Out.txt").c_str()), 0);
  ASSERT_EQ(symlink("in.txt", (sub + "/link.txt").c_str()), 0);
  // The first path comes twice so that the second answer can use the directory just found. After
  // that the link out is asked for as written and in other case, and neither may pass on the
  // strength of its neighbours.
  const std::pair<const char*, int> in_turn[] = {
      {"C:\\work\\sub\\NEW.TXT", 0},
      {"C:\\work\\sub\\NEW.TXT", 0},
      {"C:\\work\\sub\\in.txt", 0},
      {"C:\\work\\sub\\Out.txt", pc::DOS_ACCESS_DENIED},
      {"C:\\work\\sub\\OUT.TXT", pc::DOS_ACCESS_DENIED},
      {"C:\\work\\sub\\link.txt", 0},
      {"C:\\work\\sub\\*.TXT", pc::DOS_FILE_NOT_FOUND},
  };
  for (const auto& [path, rc] : in_turn) EXPECT_EQ(pc::path_within_confinement(path), rc) << path;
  // Null lifts the bound, and the create refused above then succeeds.
  ASSERT_EQ(pc::confine_changes(nullptr), 0);
  EXPECT_EQ(pc::dos_create("C:\\OUTSIDE.TXT", 0, h), 0);
  pc::dos_close(h);
  EXPECT_EQ(pc::path_within_confinement("C:\\WORK\\DOCS\\F.TXT"), 0);
  // Even without a bound, a path that leads out of the drive is refused.
  EXPECT_EQ(pc::path_within_confinement("C:\\OUT\\F.TXT"), pc::DOS_ACCESS_DENIED);
}

// A link that another process puts in the directory of the last checked path after the PC last
// saw it passes that check as a missing name; the file made for it is refused the name, and
// replacing the link with it changes nothing outside.
TEST_F(DosPaths, ALinkMadeAfterTheCheckNeverTakesTheFileOutside) {
  const std::string sub = tmp.sub("c/work/sub");
  ASSERT_EQ(pc::confine_changes("C:\\WORK"), 0);
  for (const char* before : {"C:\\work\\sub\\FIRST.TXT", "C:\\work\\sub\\SECOND.TXT"})
    ASSERT_EQ(pc::path_within_confinement(before), 0);
  ASSERT_EQ(symlink((tmp.path() + "/outside/secret").c_str(), (sub + "/LATE.TXT").c_str()), 0);
  EXPECT_EQ(pc::path_within_confinement("C:\\work\\sub\\LATE.TXT"), 0);
  int h = -1;
  uint32_t done = 0;
  ASSERT_EQ(pc::dos_create_unnamed("C:\\work\\sub\\LATE.TXT", h), 0);
  ASSERT_EQ(pc::dos_write(h, "new", 3, done), 0);
  EXPECT_EQ(pc::dos_name_unnamed(h, "LATE.TXT"), pc::DOS_FILE_EXISTS);
  ASSERT_EQ(pc::dos_name_unnamed(h, "LATE.TMP"), 0);
  pc::dos_close(h);
  EXPECT_EQ(pc::dos_replace("C:\\work\\sub\\LATE.TMP", "C:\\work\\sub\\LATE.TXT", true), pc::DOS_ACCESS_DENIED);
  EXPECT_EQ(testsupport::read_file(tmp.path() + "/outside/secret"), "s");
  ASSERT_EQ(pc::confine_changes(nullptr), 0);
}

TEST_F(DosPaths, ErrorCodesForMissingFilesDirectoriesAndDrives) {
  int h = -1;
  pc::DiskFree d{};
  uint16_t attributes = 0;
  EXPECT_EQ(pc::dos_open("C:\\MISSING.TXT", pc::OPEN_READ, h), pc::DOS_FILE_NOT_FOUND);
  EXPECT_EQ(pc::dos_open("C:\\NODIR\\MISSING.TXT", pc::OPEN_READ, h), pc::DOS_PATH_NOT_FOUND);
  EXPECT_EQ(pc::dos_open("Q:\\MISSING.TXT", pc::OPEN_READ, h), pc::DOS_INVALID_DRIVE);
  EXPECT_EQ(pc::dos_get_attributes("C:\\MISSING.TXT", attributes), pc::DOS_FILE_NOT_FOUND);
  EXPECT_EQ(pc::dos_delete("C:\\MISSING.TXT"), pc::DOS_FILE_NOT_FOUND);
  EXPECT_EQ(pc::dos_chdir("C:\\NODIR"), pc::DOS_PATH_NOT_FOUND);
  EXPECT_EQ(pc::dos_rmdir("C:\\NODIR"), pc::DOS_PATH_NOT_FOUND);
  EXPECT_EQ(pc::dos_mkdir("C:\\NODIR\\SUB"), pc::DOS_PATH_NOT_FOUND);
  // Counts drives from 1, with 0 for the current one, so Q: is 17. dos_set_current_drive counts
  // from 0, where Q: is 16.
  EXPECT_EQ(pc::dos_get_disk_free(17, d), pc::DOS_INVALID_DRIVE);
  EXPECT_EQ(pc::dos_chdir("Q:\\"), pc::DOS_INVALID_DRIVE);
  char dir[64];
  EXPECT_EQ(pc::dos_get_current_dir(17, dir), pc::DOS_INVALID_DRIVE);
}

TEST_F(DosPaths, CurrentDirectoryPerDrive) {
  char dir[64];
  EXPECT_EQ(pc::dos_get_current_drive(), 2);
  ASSERT_EQ(pc::dos_chdir("docs"), 0);
  ASSERT_EQ(pc::dos_mkdir("A:\\Sub"), 0);
  ASSERT_EQ(pc::dos_chdir("A:\\SUB"), 0);  // another drive's directory; C: stays current
  EXPECT_EQ(pc::dos_get_current_drive(), 2);
  ASSERT_EQ(pc::dos_get_current_dir(0, dir), 0);
  EXPECT_STREQ(dir, "Docs");  // the host's spelling
  ASSERT_EQ(pc::dos_get_current_dir(1, dir), 0);
  EXPECT_STREQ(dir, "Sub");
  // Returns 26 whether or not the drive changed, so asking for the current drive is the way to
  // find out.
  EXPECT_EQ(pc::dos_set_current_drive(0), 26);
  EXPECT_EQ(pc::dos_get_current_drive(), 0);
  EXPECT_EQ(pc::dos_set_current_drive(16), 26);  // Q: is not mapped: nothing changes
  EXPECT_EQ(pc::dos_get_current_drive(), 0);
  // A: keeps \Sub as its current directory, and a directory in that role cannot be removed.
  EXPECT_EQ(pc::dos_rmdir("A:\\SUB"), pc::DOS_CURRENT_DIRECTORY);
  pc::next_media();  // a new disk: the drive's directory is its root again
  ASSERT_EQ(pc::dos_get_current_dir(1, dir), 0);
  EXPECT_STREQ(dir, "");
  EXPECT_EQ(pc::dos_chdir(std::string(70, 'x').c_str()), pc::DOS_PATH_NOT_FOUND);
}

TEST_F(DosPaths, StartsInTheHostDirectoryWhenItLiesInADrive) {
  std::string host;
  auto here = std::filesystem::current_path();
  // The host directory is looked at when the map is put in use, so it needs to lie in the drive
  // just for that call. It is set back at once, because it belongs to the whole process and not to
  // this test.
  std::filesystem::current_path(c + "/Docs");
  use_map("C=" + c + ";A=720K:" + a1);
  std::filesystem::current_path(here);
  EXPECT_EQ(pc::dos_get_current_drive(), 2);
  // A bare name, so it is found only if \Docs became the current directory of C:.
  ASSERT_EQ(pc::resolve_path("REPORT.TXT", host), 0);
  EXPECT_EQ(host, c + "/Docs/Report.TXT");
  use_map("D=" + tmp.sub("d"));  // outside every drive: the root of the first drive, C: absent
  EXPECT_EQ(pc::dos_get_current_drive(), 3);
}

}  // namespace
