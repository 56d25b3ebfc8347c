// The restore side against damaged or cut archives, faults at its system calls, and names that
// would reach a device or a file outside the drive: nothing is lost, and no failure ends with 0.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>

#include "e2e/fault_injection.h"
#include "e2e/restore_archive.h"
#include "tav/archive_format.h"

namespace restore_test {
namespace {

using testsupport::read_file;
using testsupport::write_file;

// A set whose last volume was never closed (a killed backup): cut at every 2048-byte boundary
// and flagged 0, it gives back every entry that lies whole in what is left, and ends with 1.
TEST(RestoreFaults, AnUnclosedVolumeGivesBackEveryWholeEntry) {
  std::vector<Entry> entries = {{"/a.txt", std::string(3000, 'a')},   {"/b.bin", std::string(40000, 'b')},
                                {"/c.txt", std::string(10, 'c')},     {"/d.txt", std::string(20000, 'd')},
                                {"/e.txt", std::string(5000, 'e')}};
  std::vector<size_t> ends;
  std::string stream;
  for (const Entry& e : entries) ends.push_back((stream += entry_bytes(e)).size());
  const size_t block = 2048;
  for (size_t cut = block - DISK_HEADER_SIZE; cut < stream.size() + block; cut += block) {
    SCOPED_TRACE(cut);
    Pc pc;
    write_file(pc.c + "/bk.tav", disk_header(1, '\0') + stream.substr(0, cut));
    auto r = pc.qvrload({"x", "bk", "-q"});
    EXPECT_EQ(r.status, 1) << r.err;  // the disk after it is asked for, and not there
    for (size_t i = 0; i < entries.size(); ++i)
      if (ends[i] <= cut) {
        EXPECT_TRUE(c_file(pc, entries[i].name.substr(1)) == entries[i].data) << entries[i].name;
      }
  }
}

// A second volume that ends short is handed out too before the third is asked for.
TEST(RestoreFaults, AShortVolumeAfterADiskChangeIsHandedOut) {
  Pc pc;
  std::string stream = stream_of({{"/a.txt", std::string(30000, 'a')}, {"/b.txt", std::string(700, 'b')}});
  write_file(pc.a1 + "/tav.@@@", disk_header(1, 'N') + stream.substr(0, 20000));
  write_file(pc.a2 + "/tav.@@@", disk_header(2, 'N') + stream.substr(20000));
  auto r = pc.qvrload({"x", "a:", "-q"}, "{insert A 2}k");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(c_file(pc, "a.txt") == std::string(30000, 'a'));
  EXPECT_TRUE(c_file(pc, "b.txt") == std::string(700, 'b'));
}

// A copy whose sum is right but whose length is not the header's size is not taken as whole.
TEST(RestoreFaults, ALengthOtherThanTheHeadersSizeIsAnError) {
  for (bool compress : {false, true}) {
    for (const char* command : {"x", "t"}) {
      SCOPED_TRACE(std::string(command) + (compress ? " compressed" : " stored"));
      Pc pc;
      Entry cut{"/notes.txt", std::string(65536, '\0') + "1\n2\n"};
      cut.size = 348894;
      cut.compress = compress;
      write_set({pc.c}, stream_of({cut}), {}, "", "bk.tav");
      auto r = pc.qvrload({command, "bk", "-q"}, "k");
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find("LENGTH ERROR for file /notes.txt"), std::string::npos) << r.err;
      EXPECT_FALSE(testsupport::file_exists(pc.c + "/notes.txt"));
    }
  }
}

// Names of devices and names with wildcards are refused one by one; the run goes on.
TEST(RestoreFaults, DeviceAndWildcardNamesAreSkipped) {
  Pc pc;
  write_set({pc.c},
            stream_of({{"con", "x"}, {"/aux.txt", "x"}, {"/sub/lpt1/f", "x"}, {"/a*b.txt", "x"},
                       {"/q?.txt", "x"}, {"/ok.txt", "kept"}}),
            {}, "", "bk.tav");
  auto r = pc.qvrload({"x", "bk", "-q"});
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* name : {"con", "/aux.txt", "/sub/lpt1/f"})
    EXPECT_NE(r.err.find(std::string("* * * Not restored, the name is a device's: ") + name), std::string::npos) << r.err;
  for (const char* name : {"/a*b.txt", "/q?.txt"})
    EXPECT_NE(r.err.find(std::string("* * * Not restored, the name holds a wildcard: ") + name), std::string::npos) << r.err;
  EXPECT_EQ(c_file(pc, "ok.txt"), "kept");
  EXPECT_EQ(tree(pc.c), (std::vector<std::string>{"bk.tav", "ok.txt"}));
}

// A directory entry over a file of its name (here a hard link to a file outside the drive)
// leaves that file as it was.
TEST(RestoreFaults, ADirectoryEntryOverAFileLeavesTheFileAlone) {
  Pc pc;
  std::string outside = pc.dir.path() + "/outside.txt";
  write_file(outside, "outside");
  chmod(outside.c_str(), 0644);
  ASSERT_EQ(link(outside.c_str(), (pc.c + "/d").c_str()), 0);
  Entry dir{"/d", ""};
  dir.directory = true;
  dir.attributes = 0x07;
  write_set({pc.c}, stream_of({dir, {"/after.txt", "after"}}), {}, "", "bk.tav");
  auto r = pc.qvrload({"x", "bk", "-q"});
  EXPECT_NE(r.err.find("* * * Not restored, a file has the directory's name: /d"), std::string::npos) << r.err;
  EXPECT_EQ(dos_attributes(outside), 0x20);
  EXPECT_EQ(read_file(outside), "outside");
  EXPECT_EQ(c_file(pc, "after.txt"), "after");
}

std::vector<std::string> temporary_files(const std::string& dir) {
  std::vector<std::string> found;
  for (const std::string& name : tree(dir))
    if (name.find("~tav") != std::string::npos) found.push_back(name);
  return found;
}

// Replacing a file is one rename: a failed call, a kill or a break at any call on the way leaves
// the old or the new file whole at the name, and a file outside the drive that is a hard link to
// it keeps its contents and attributes.
TEST(RestoreFaults, AReplacedFileIsNeverMissing) {
  SKIP_WITHOUT_STRACE();
  const std::string old_bytes = "old contents", new_bytes = "new contents, longer";
  Pc pc;
  write_set({pc.c}, stream_of({{"/f.txt", new_bytes}}), {}, "", "bk.tav");
  std::string outside = pc.dir.path() + "/outside.txt", inside = pc.c + "/f.txt";
  auto reset = [&] {
    for (const std::string& name : temporary_files(pc.c)) std::filesystem::remove(pc.c + "/" + name);
    std::filesystem::remove(inside);
    std::filesystem::remove(outside);
    write_file(outside, old_bytes);
    chmod(outside.c_str(), 0444);
    ASSERT_EQ(link(outside.c_str(), inside.c_str()), 0);
  };
  testsupport::RunOptions o;
  o.cwd = pc.c;
  o.env = {{"QVR_DRIVES", pc.drives}, {"QVR_TERMINAL", "none"}, {"QVR_KEYS", "k"}};
  const std::string program = testsupport::built_program("qvrload");
  const std::vector<std::string> args = {"x", "bk", "-q"};
  const std::string names = "unlink,unlinkat,rename,renameat,renameat2,chmod,fchmodat";
  reset();
  int calls = static_cast<int>(fault_test::traced_calls(program, args, o, names, pc.dir.path() + "/log").size());
  ASSERT_GT(calls, 0);
  for (const char* fault : {"error=EIO", "signal=KILL", "signal=INT"}) {
    for (int when = 1; when <= calls; ++when) {
      SCOPED_TRACE(std::string(fault) + " at call " + std::to_string(when));
      reset();
      auto r = fault_test::run_injected(program, args, o, names + ":" + fault + ":when=" + std::to_string(when));
      std::string now = testsupport::file_exists(inside) ? read_file(inside) : "(missing)";
      EXPECT_TRUE(now == old_bytes || now == new_bytes) << now << "\n" << r.err;
      EXPECT_EQ(read_file(outside), old_bytes);
      EXPECT_EQ(dos_attributes(outside), 0x21);
      if (std::string(fault) == "signal=INT") {
        EXPECT_EQ(temporary_files(pc.c), std::vector<std::string>{});
      }
      if (r.status == 0) {
        EXPECT_EQ(now, new_bytes);
      }
    }
  }
}

// A new file is linked in by its descriptor; where the kernel refuses that (as older kernels do
// for an unprivileged process) it is linked through /proc, and a link that fails otherwise ends
// the run without leaving the file or a temporary one behind.
TEST(RestoreFaults, ANewFileIsLinkedInOrNotAtAll) {
  SKIP_WITHOUT_STRACE();
  struct Case {
    const char* fault;
    int status;
  };
  for (const Case& k : {Case{"error=ENOENT", 0}, Case{"error=EPERM", 0}, Case{"error=EIO", 1}}) {
    SCOPED_TRACE(k.fault);
    Pc pc;
    write_set({pc.c}, stream_of({{"/a.txt", "first"}, {"/b.txt", "second"}}), {}, "", "bk.tav");
    testsupport::RunOptions o;
    o.cwd = pc.c;
    o.env = {{"QVR_DRIVES", pc.drives}, {"QVR_TERMINAL", "none"}, {"QVR_KEYS", "k"}};
    auto r = fault_test::run_injected(testsupport::built_program("qvrload"), {"x", "bk", "-q"}, o,
                                      std::string("linkat:") + k.fault + ":when=1");
    EXPECT_EQ(r.status, k.status) << r.err;
    EXPECT_EQ(temporary_files(pc.c), std::vector<std::string>{});
    if (k.status == 0) {
      EXPECT_EQ(c_file(pc, "a.txt"), "first");
      EXPECT_EQ(c_file(pc, "b.txt"), "second");
    } else {
      EXPECT_NE(r.err.find("Can't create /a.txt"), std::string::npos) << r.err;
      EXPECT_FALSE(testsupport::file_exists(pc.c + "/a.txt"));
    }
  }
}

// The descriptor of the archive, from the trace of its opening.
std::string archive_fd(const std::vector<fault_test::Call>& calls, const std::string& name) {
  for (const auto& c : calls)
    if (c.name.rfind("openat", 0) == 0 && c.args.find(name + "\"") != std::string::npos && c.result >= 0)
      return std::to_string(c.result);
  return "";
}

// A failed read of the archive, also where an entry would begin, is an error and never the end.
TEST(RestoreFaults, AReadErrorOfTheArchiveIsReported) {
  SKIP_WITHOUT_STRACE();
  for (const char* command : {"t", "x", "l"}) {
    SCOPED_TRACE(command);
    Pc pc;
    write_set({pc.c}, stream_of({{"/a.txt", "aaa"}, {"/b.txt", "bbb"}}), {}, "", "bk.tav");
    testsupport::RunOptions o;
    o.cwd = pc.c;
    o.env = {{"QVR_DRIVES", pc.drives}, {"QVR_TERMINAL", "none"}, {"QVR_KEYS", "k"}};
    const std::string program = testsupport::built_program("qvrload");
    auto calls = fault_test::traced_calls(program, {command, "bk"}, o, "openat,openat2,read", pc.dir.path() + "/log");
    std::string fd = archive_fd(calls, "bk.tav");
    ASSERT_FALSE(fd.empty());
    std::vector<fault_test::Call> reads;
    for (const auto& c : calls)
      if (c.name == "read") reads.push_back(c);
    // The read behind the disk header, where the first entry begins.
    auto data_reads = fault_test::positions(reads, [&](const fault_test::Call& c) { return c.args.rfind(fd + ",", 0) == 0; });
    ASSERT_GE(data_reads.size(), 2u);
    std::filesystem::remove(pc.c + "/a.txt");
    auto r = fault_test::run_injected(program, {command, "bk"}, o, "read:error=EIO:when=" + std::to_string(data_reads[1]));
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("Read error"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Total files tested = 0"), std::string::npos) << r.out;
  }
}

// A status that cannot be read while the way to a file is checked is not taken for a link.
TEST(RestoreFaults, AStatErrorIsNotReportedAsALink) {
  SKIP_WITHOUT_STRACE();
  Pc pc;
  std::filesystem::create_directories(pc.c + "/sub");
  write_set({pc.c}, stream_of({{"/sub/f.txt", "fff"}}), {}, "", "bk.tav");
  testsupport::RunOptions o;
  o.cwd = pc.c;
  o.env = {{"QVR_DRIVES", pc.drives}, {"QVR_TERMINAL", "none"}, {"QVR_KEYS", "k"}};
  const std::string program = testsupport::built_program("qvrload");
  const std::string kinds = "newfstatat,lstat,stat,statx";
  auto calls = fault_test::traced_calls(program, {"x", "bk"}, o, kinds, pc.dir.path() + "/log");
  auto on_sub = fault_test::positions(calls, [&](const fault_test::Call& c) {
    return c.args.find(pc.c + "/sub\"") != std::string::npos || c.args.find(", \"sub\"") != std::string::npos;
  });
  ASSERT_FALSE(on_sub.empty());
  bool examined = false;
  for (int when : on_sub) {
    SCOPED_TRACE(when);
    auto r = fault_test::run_injected(program, {"x", "bk"}, o, kinds + ":error=EIO:when=" + std::to_string(when));
    EXPECT_EQ(r.err.find("a link leads outside"), std::string::npos) << r.err;
    examined |= r.err.find("the way to the file cannot be examined: /sub/f.txt") != std::string::npos;
  }
  EXPECT_TRUE(examined);
}

}  // namespace
}  // namespace restore_test
