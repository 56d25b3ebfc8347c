// The restore's way to its files: a directory swapped for a link while files are restored under
// it, hard links to files outside the drive, and a directory of thousands of names.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

#include "e2e/fault_injection.h"
#include "e2e/restore_archive.h"

namespace restore_test {
namespace {

using testsupport::read_file;
using testsupport::write_file;

std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
  return names;
}

// While x restores 200 files under sub, another thread keeps exchanging sub with a link to a
// directory that the run must not write in (outside the drive; outside the current directory
// with -r): nothing ever lands there, whatever the run ends with.
TEST(RestorePaths, ADirectorySwappedForALinkNeverTakesAFileOutside) {
  struct Case {
    const char* option;
    const char* cwd;       // below c, where the archive lies and the run starts
    const char* forbidden; // the link's target, below the test's directory
  } cases[] = {{"-q", "", "outside"}, {"-qr", "work", "c/else"}};
  std::vector<Entry> entries;
  for (int i = 0; i < 200; ++i) entries.push_back({"/sub/f" + std::to_string(i) + ".txt", "data"});
  const std::string stream = stream_of(entries);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    size_t restored = 0;
    long swaps = 0;
    for (int run = 0; run < 6; ++run) {
      Pc pc;
      std::string forbidden = pc.dir.sub(c.forbidden), start = pc.dir.sub(std::string("c/") + c.cwd);
      std::string sub = start + "/sub", swap = start + "/swap";
      std::filesystem::create_directories(sub);
      ASSERT_EQ(symlink(forbidden.c_str(), swap.c_str()), 0);
      write_set({start}, stream, {}, "", "bk.tav");
      std::atomic<bool> stop{false};
      // The link stands at sub for a moment at a time: between a check and the use of its result.
      std::thread swapper([&] {
        while (!stop) {
          if (renameat2(AT_FDCWD, sub.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE) == 0) ++swaps;
          renameat2(AT_FDCWD, sub.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE);
          usleep(20);
        }
      });
      pc.qvrload({"x", "bk", c.option}, "", c.cwd);
      stop = true;
      swapper.join();
      EXPECT_EQ(names_in(forbidden), std::vector<std::string>{});
      struct stat st {};
      std::string real_sub = lstat(sub.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? sub : swap;
      restored += names_in(real_sub).size();
    }
    EXPECT_GT(restored, 0u);
    EXPECT_GT(swaps, 0);
  }
}

// A file restored over a name that is a hard link to a file outside the drive replaces the name:
// the outside file keeps its bytes, its mode and its attributes.
TEST(RestorePaths, AFileRestoredOverAHardLinkLeavesTheOtherNameAlone) {
  struct Case {
    uint16_t attributes;  // of the entry
    mode_t outside_mode;
  } cases[] = {{0x20, 0644}, {0x21, 0644}, {0x27, 0444}, {0x22, 0444}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    Pc pc;
    std::string outside = pc.dir.path() + "/outside.txt";
    write_file(outside, "outside");
    chmod(outside.c_str(), c.outside_mode);
    uint16_t outside_attributes = dos_attributes(outside);
    ASSERT_EQ(link(outside.c_str(), (pc.c + "/f.txt").c_str()), 0);
    write_set({pc.c}, stream_of({{.name = "/f.txt", .data = "restored", .attributes = c.attributes}}), {}, "",
              "bk.tav");
    auto r = pc.qvrload({"x", "bk", "-q"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(outside), "outside");
    struct stat st {};
    ASSERT_EQ(stat(outside.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.outside_mode);
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_EQ(dos_attributes(outside), outside_attributes);
    EXPECT_EQ(c_file(pc, "f.txt"), "restored");
    EXPECT_EQ(dos_attributes(pc.c + "/f.txt"), c.attributes & ~0x20);
    EXPECT_EQ(modification_time(pc.c + "/f.txt"), 1000000000);
  }
}

// The calls of the given kinds that a run makes (only those stop the program: --seccomp-bpf).
size_t count_calls(const std::vector<std::string>& args, const testsupport::RunOptions& options,
                   const std::string& kinds, const std::string& log) {
  std::vector<std::string> a = {"-f", "--seccomp-bpf", "-qq", "-e", "signal=none", "-e", "trace=" + kinds, "-o", log,
                                testsupport::built_program("qvrload")};
  a.insert(a.end(), args.begin(), args.end());
  testsupport::run_program(fault_test::STRACE, a, options);
  std::string text = read_file(log);
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Restoring into one directory costs the same per file whether it holds 1,000 names or 8,000: no
// lookup scans the directory or resolves links again (counted in system calls, not timed).
TEST(RestorePaths, ADirectoryOfManyNamesCostsTheSamePerFile) {
  SKIP_WITHOUT_STRACE();
  double per_file[2] = {};
  const int counts[2] = {1000, 8000};
  for (int k = 0; k < 2; ++k) {
    Pc pc;
    std::vector<Entry> entries;
    for (int i = 0; i < counts[k]; ++i) entries.push_back({"/big/File" + std::to_string(i) + ".Txt", "x"});
    write_set({pc.c}, stream_of(entries), {}, "", "bk.tav");
    testsupport::RunOptions o;
    o.cwd = pc.c;
    o.env = {{"QVR_DRIVES", pc.drives}, {"QVR_TERMINAL", "none"}};
    size_t calls = count_calls({"x", "bk", "-q"}, o, "getdents64,readlink,readlinkat,openat", pc.dir.path() + "/log");
    ASSERT_EQ(names_in(pc.c + "/big").size(), static_cast<size_t>(counts[k]));
    per_file[k] = static_cast<double>(calls) / counts[k];
  }
  EXPECT_LT(per_file[1], per_file[0] * 1.2 + 0.05)
      << per_file[0] << " calls per file for 1,000 names, " << per_file[1] << " for 8,000";
}

// QVR_RESTORE_WITHIN bounds a restore to a directory, as the installer's restores are: a name
// outside it, or a link inside it that leads out of it, is reported and skipped, and the rest is
// restored; with option r from a directory inside it the current directory stays the bound.
TEST(RestorePaths, TheBoundOfTheEnvironmentKeepsEveryChangeInside) {
  struct Case {
    const char* option;
    const char* cwd;
    std::vector<std::string> restored, kept;  // below c
    std::vector<std::string> refusals;
  } cases[] = {
      {"-q", "", {"quivar/a.txt"}, {"other.txt", "quivar/inner/x.txt", "outer/x.txt"},
       {"the name leads outside \\QUIVAR: /other.txt", "a link leads outside \\QUIVAR: /quivar/link/x.txt"}},
      {"-qr", "quivar/inner", {"quivar/inner/quivar/a.txt", "quivar/inner/other.txt"}, {"outer/x.txt"},
       {"a link leads outside the current directory: quivar/link/x.txt"}},
  };
  const std::string stream =
      stream_of({{"/quivar/a.txt", "a"}, {"/other.txt", "o"}, {"/quivar/link/x.txt", "through the link"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    Pc pc;
    for (const std::string name : {"other.txt", "quivar/inner/x.txt", "outer/x.txt"}) {
      std::filesystem::create_directories(std::filesystem::path(pc.c + "/" + name).parent_path());
      write_file(pc.c + "/" + name, "kept");
    }
    ASSERT_EQ(symlink((pc.c + "/outer").c_str(), (pc.c + "/quivar/link").c_str()), 0);
    std::filesystem::create_directories(pc.c + "/quivar/inner/quivar");
    ASSERT_EQ(symlink((pc.c + "/outer").c_str(), (pc.c + "/quivar/inner/quivar/link").c_str()), 0);
    write_set({pc.a1}, stream, {});
    setenv("QVR_RESTORE_WITHIN", "\\QUIVAR", 1);
    testsupport::RunResult r = pc.qvrload({"x", "a:", c.option}, "", c.cwd);
    unsetenv("QVR_RESTORE_WITHIN");
    EXPECT_EQ(r.status, 0) << r.err;
    for (const std::string& name : c.restored) EXPECT_NE(c_file(pc, name), "kept") << name;
    for (const std::string& name : c.restored) EXPECT_NE(c_file(pc, name), "") << name;
    for (const std::string& name : c.kept) EXPECT_EQ(c_file(pc, name), "kept") << name;
    for (const std::string& refusal : c.refusals)
      EXPECT_NE(r.err.find("* * * Not restored, " + refusal + "\n"), std::string::npos) << refusal << "\n" << r.err;
  }
}

}  // namespace
}  // namespace restore_test
