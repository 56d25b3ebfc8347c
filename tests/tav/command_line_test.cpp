// qvrload's command line, run through a probe program that does the start-up and the parsing
// and prints the settings: each argument vector's settings, output, message and exit status.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

using testsupport::run_program;
using testsupport::RunResult;
using Fields = std::map<std::string, std::string>;

// Each test starts the probe as a separate process with an argument vector and judges it from
// outside. The function probe() sets up a fixed environment, runs the program and splits its
// output into settings and file names. Accepted vectors are compared setting by setting, with the
// flags in this list expected to be 0 unless a row names them. The tests of refused vectors, usage
// text and invalid drives compare the raw exit status, standard output and standard error instead.
const char* const FLAGS[] = {
    "keep_archive_bit", "compress_files", "delete_after", "erase_disk", "format_disk",
    "write_log", "modified_only", "password_set", "quiet", "subdirs", "ask_each", "wait_first",
    "pause_on_error", "to_current_dir", "newer_only", "ask_overwrite", "relative", "unique",
};

// A setting printed twice keeps its last value in the map, while names keep their order and their
// duplicates.
struct Probe {
  RunResult result;
  Fields fields;
  std::vector<std::string> names;
};

Probe probe(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {},
            const std::string& keys = "") {
  // Made on the first call and shared by the later ones, so a file left by one run would still be
  // there for the next.
  static testsupport::TempDir dir;
  testsupport::RunOptions options;
  options.cwd = dir.path();
  options.env = env;
  // Set after the caller's environment is copied in, so these two values win over entries of the
  // same name in env.
  options.env["QVR_TERMINAL"] = "none";
  options.env["QVR_KEYS"] = keys;
  options.unset = {"QVR_DRIVES", "QVR_PC_SHM"};
  // A TMP inherited from the machine would change temp_file and could even cause a refusal, so it
  // is removed unless the case supplies its own.
  if (!env.count("TMP")) options.unset.push_back("TMP");
  options.timeout_seconds = 20;
  Probe p;
  p.result = run_program(testsupport::built_program("tav_entry_probe"), args, options);
  std::istringstream lines(p.result.out);
  for (std::string line; std::getline(lines, line);) {
    // Only the first equals sign splits a line, so a value may contain more of them. Lines without
    // one, such as usage text, are skipped.
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    // The comparison covers the whole key, so set_name and archive_name stay ordinary fields.
    if (line.compare(0, eq, "name") == 0)
      p.names.push_back(line.substr(eq + 1));
    else
      p.fields[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return p;
}

std::string repeat(char c, size_t n) { return std::string(n, c); }

// Settings other than flags are checked only when want names them. The names and the standard
// error are compared for every row, so leaving them out demands that they be empty.
struct Accepted {
  std::vector<std::string> args;
  Fields want;  // flags not named here must be 0
  std::vector<std::string> names = {};
  std::map<std::string, std::string> env = {};
  std::string err = "";  // the probe's prompt of option v and pause of option y
};

TEST(CommandLine, AcceptedArgumentVectors) {
  // Both are the longest accepted values: 64 characters for the set name, and 3 + 38 = 41 for the
  // directory, which makes a temporary file name of 41 + 8 = 49. The refused vectors use one
  // character more.
  const std::string n64 = repeat('n', 64), t41 = "C:\\" + repeat('t', 38);
  // One letter, with or without a colon, is a drive, while "ab" is an archive file and becomes
  // "ab.tav"; "..\archive" already has a dot and gains nothing. The suffix counts towards the
  // length, so 45 letters give 49 characters, the limit. Options with text take the rest of their
  // argument, so "-pq" sets a phrase and leaves quiet at 0. Format beats erase in either order.
  // After the first file name, "-q" and "-" are names too.
  const std::vector<Accepted> cases = {
      {{"X", "A:", "-S"}, {{"command", "x"}, {"drive", "A:"}, {"file_mode", "0"}, {"archive_name", "tav.@@@"}, {"subdirs", "1"}}},
      {{"-x", "a"}, {{"command", "x"}, {"drive", "a:"}, {"file_mode", "0"}}},
      {{"t", "ab"}, {{"command", "t"}, {"file_mode", "1"}, {"drive", ""}, {"archive_name", "ab.tav"}}},
      {{"l", "..\\archive"}, {{"file_mode", "1"}, {"archive_name", "..\\archive"}}},
      {{"i", "a:quivar"}, {{"file_mode", "1"}, {"archive_name", "a:quivar.tav"}}},
      {{"x", repeat('a', 45)}, {{"archive_name", repeat('a', 45) + ".tav"}}},
      {{"x", repeat('a', 45) + ".tav"}, {{"archive_name", repeat('a', 45) + ".tav"}}},
      {{"c", "a:", "-bFloppy", "f"}, {{"disk_label", "Floppy"}}, {"f"}},
      {{"c", "a:", "-b", "f"}, {{"disk_label", "backup"}}, {"f"}},
      {{"v", "a:", "-bDisk"}, {{"disk_label", "Disk"}}},
      {{"c", "a:", "-n" + n64, "f"}, {{"set_name", n64}}, {"f"}},
      {{"c", "a:", "-t" + t41, "f"}, {{"temp_dir", t41}, {"temp_file", t41 + "/tav.@@@"}}, {"f"}},
      {{"c", "a:", "-lm", "f"}, {{"write_log", "1"}, {"modified_only", "1"}}, {"f"}},
      {{"c", "a:", "-ptext", "f"}, {{"password_set", "1"}}, {"f"}},
      {{"c", "a:", "-pq", "f"}, {{"password_set", "1"}, {"quiet", "0"}}, {"f"}},
      {{"x", "a:", "-s", "-p"}, {{"password_set", "1"}, {"subdirs", "1"}}},
      {{"c", "a:", "-ef", "f"}, {{"format_disk", "1"}, {"erase_disk", "0"}}, {"f"}},
      {{"c", "a:", "-fe", "f"}, {{"format_disk", "1"}, {"erase_disk", "0"}}, {"f"}},
      {{"c", "a:", "-e", "f"}, {{"erase_disk", "1"}}, {"f"}},
      {{"c", "a:", "-acdlmqsvwy", "f"},
       {{"keep_archive_bit", "1"}, {"compress_files", "1"}, {"delete_after", "1"}, {"write_log", "1"},
        {"modified_only", "1"}, {"quiet", "1"}, {"subdirs", "1"}, {"ask_each", "1"}, {"wait_first", "1"},
        {"pause_on_error", "1"}},
       {"f"}, {}, "Backup f?\nPress any key to continue.\n"},
      {{"x", "a:", "-ACDKQRSUVWY"},
       {{"keep_archive_bit", "1"}, {"to_current_dir", "1"}, {"newer_only", "1"}, {"ask_overwrite", "1"},
        {"quiet", "1"}, {"relative", "1"}, {"subdirs", "1"}, {"unique", "1"}, {"ask_each", "1"},
        {"wait_first", "1"}, {"pause_on_error", "1"}}, {}, {}, "Press any key to continue.\n"},
      {{"c", "a:", "-s", "f1", "-q", "-"}, {{"subdirs", "1"}, {"quiet", "0"}}, {"f1", "-q", "-"}},
      {{"a", "a:", "-", "f"}, {{"command", "a"}}, {"f"}},
      {{"x", "a:"}, {}, {}},
      {{"x", "a:", "one", "two"}, {}, {"one", "two"}},
      // The temporary file: TMP, option t over it, and the default on the current drive, which
      // in drive mode on that very drive takes another name than the volume file.
      {{"c", "a:", "f"}, {{"temp_dir", ""}, {"temp_file", "/tav.@@@"}}, {"f"}},
      {{"c", "a:", "f"}, {{"temp_dir", "C:\\TEMP"}, {"temp_file", "C:\\TEMP/tav.@@@"}}, {"f"}, {{"TMP", "C:\\TEMP"}}},
      {{"c", "a:", "f"}, {{"temp_file", "C:\\TEMP\\tav.@@@"}}, {"f"}, {{"TMP", "C:\\TEMP\\"}}},
      {{"c", "a:", "f"}, {{"temp_file", "/tmp/tav.@@@"}}, {"f"}, {{"TMP", "/tmp/"}}},
      {{"c", "a:", "-tD:", "f"}, {{"temp_file", "D:/tav.@@@"}}, {"f"}, {{"TMP", "C:\\TEMP"}}},
      {{"c", "a:", "-tD:", "f"}, {{"temp_file", "D:/tav.@@@"}}, {"f"}, {{"TMP", "C:\\" + repeat('x', 60)}}},
      {{"c", "c:", "f"}, {{"temp_file", "/tav.$$$"}}, {"f"}},
      {{"x", "C:"}, {{"temp_file", "c:\\tav.$$$"}}, {}, {{"TMP", "c:\\"}}},
      {{"c", "/TAV.@@@", "f"}, {{"temp_file", "/tav.$$$"}}, {"f"}},
      {{"c", "c:tav.@@@", "-ta:", "f"}, {{"temp_file", "a:/tav.@@@"}}, {"f"}},
  };
  for (const Accepted& c : cases) {
    std::string trace;
    for (const auto& a : c.args) trace += a + " ";
    SCOPED_TRACE(trace);
    Probe p = probe(c.args, c.env, "yk");  // for the prompt of option v and the pause of y
    // A failed assertion here leaves the whole test, so the rows after it are not run.
    ASSERT_EQ(p.result.status, 0) << p.result.err;
    EXPECT_EQ(p.result.err, c.err);
    // A setting the probe did not print reads as an empty string, so an expected "0" or "1" fails
    // on it.
    for (const auto& [field, value] : c.want) EXPECT_EQ(p.fields[field], value) << field;
    for (const char* flag : FLAGS) {
      // Checking the unnamed flags catches a letter that switches on more than its own: the row
      // for "-e" wants erase_disk at 1 and the 17 others at 0.
      if (c.want.count(flag)) continue;
      EXPECT_EQ(p.fields[flag], "0") << flag;
    }
    EXPECT_EQ(p.names, c.names);
  }
}

// The capital P follows another letter in the same argument, and the rest, "secret99", is the
// phrase. Both output streams are searched in full.
TEST(CommandLine, PassPhraseIsNeverShown) {
  Probe p = probe({"c", "a:", "-sPsecret99", "f"});
  ASSERT_EQ(p.result.status, 0);
  EXPECT_EQ(p.fields["password_set"], "1");
  EXPECT_EQ(p.result.out.find("secret99"), std::string::npos);
  EXPECT_EQ(p.result.err.find("secret99"), std::string::npos);
}

struct Refused {
  std::vector<std::string> args;
  std::string err;
  int status;
  std::map<std::string, std::string> env = {};
};

TEST(CommandLine, RefusedArgumentVectors) {
  // The length rows are one character past the accepted limits: 65 for the set name, 3 + 39 = 42
  // for the directory and 46 + 4 = 50 for the archive name. TMP is measured like option t, even
  // for a restore. The message repeats the letter in the case it was typed.
  const std::vector<Refused> cases = {
      {{"c", "a:", "-n" + repeat('n', 65), "f"}, "Name too long\n", 1},
      {{"c", "a:", "-tC:\\" + repeat('t', 39), "f"}, "Temporary path too long.\n", 255},
      {{"c", "a:", "f"}, "Temporary path too long.\n", 255, {{"TMP", "C:\\" + repeat('t', 39)}}},
      {{"x", "a:"}, "Temporary path too long.\n", 255, {{"TMP", "C:\\" + repeat('t', 39)}}},
      {{"x", repeat('a', 46)}, "Archive name too long.\n", 1},
      {{"x", repeat('a', 46) + ".tav"}, "Archive name too long.\n", 1},
      {{"c", "a:", "-k", "f"}, "Unknown option k\n", 1},
      {{"c", "a:", "-sK", "f"}, "Unknown option K\n", 1},
      {{"x", "a:", "-e"}, "Unknown option e\n", 1},
      {{"x", "a:", "-qE"}, "Unknown option E\n", 1},
  };
  for (const Refused& c : cases) {
    // The first two arguments are read without a check, so each row needs at least two.
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + (c.args.size() > 2 ? c.args[2] : ""));
    Probe p = probe(c.args, c.env);
    EXPECT_EQ(p.result.status, c.status);
    EXPECT_EQ(p.result.err, c.err);
    EXPECT_EQ(p.result.out, "");
  }
  // Every letter outside a command's table, and one outside both.
  for (const auto& [command, letters] : {std::pair{"c", "krugz1"}, std::pair{"x", "eflmntgz1"}}) {
    // A refused letter ends the run, so each one needs a process of its own.
    for (const char* l = letters; *l; ++l) {
      SCOPED_TRACE(std::string(command) + " -" + *l);
      // The file name at the end matters for command c, which would print the usage text without
      // one.
      Probe p = probe({command, "a:", std::string("-") + *l, "f"});
      EXPECT_EQ(p.result.status, 1);
      EXPECT_EQ(p.result.err, std::string("Unknown option ") + *l + "\n");
    }
  }
}

TEST(CommandLine, UsageText) {
  // Commands c and a need a file name even when options are given, whereas x is content with a
  // drive alone.
  const std::vector<std::vector<std::string>> cases = {
      {}, {"q", "a:"}, {"x"}, {"-"}, {"", "a:"}, {"c", "a:"}, {"C", "a:", "-s"}, {"a", "a:", "-q"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.empty() ? "(none)" : args[0]);
    Probe p = probe(args);
    EXPECT_EQ(p.result.status, 1);
    // Usage goes to standard output and refusals to standard error, but both end with status 1.
    EXPECT_EQ(p.result.err, "");
    const std::string& out = p.result.out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 40);  // 38 lines, two begin with a blank line
    EXPECT_EQ(out.rfind("\tc  to create a new backup\n\ta  to append", 0), 0u);
    EXPECT_NE(out.find("\tt  to test the backup\n\nbackup options:\n\ta  don't modify archive bit\n"), std::string::npos);
    EXPECT_NE(out.find("\ty  pause on error\n\nrestore options:\n\ta  don't reset archive bit\n"), std::string::npos);
    EXPECT_NE(out.find("\tpx use password x (needed for verify modey also)\n"), std::string::npos);
    EXPECT_TRUE(out.ends_with("\tw  wait for first disk\n\ty  pause on error\n"));
  }
}

TEST(CommandLine, InvalidDriveShowsTheErrorPopup) {
  // These arguments are short enough, or end in a colon, to be taken as drives, and none starts
  // with a letter. An empty drive brings up this popup, while an empty command brings up the usage
  // text. The key "k" ends the pause.
  for (const char* arg : {"1", "1:", "", "?:"}) {
    SCOPED_TRACE(arg);
    Probe p = probe({"x", arg}, {}, "k");
    EXPECT_EQ(p.result.status, 1);
    EXPECT_EQ(p.result.err, "Invalid drive specification\nPress any key to continue.\n");
    EXPECT_EQ(p.result.out, "");
  }
}

}  // namespace
