// Test support: throw-away directories and running a built program with its own environment,
// standard input and working directory, capturing what it writes.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string sub(const std::string& name) const;  // path/name, its directories made
 private:
  std::string path_;
};

struct RunResult {
  int status = -1;         // exit status, or 128 + signal
  std::string out, err;
};

struct RunOptions {
  std::string cwd;                           // empty: the test's own
  std::map<std::string, std::string> env;    // added to (and overriding) the test's environment
  std::vector<std::string> unset;            // removed from it
  std::string input;                         // standard input
  int timeout_seconds = 60;                  // then the program is killed (status 128 + 9)
};

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const RunOptions& options = {});

// The path of a program built in this build tree (by target name).
std::string built_program(const std::string& name);

void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);

}  // namespace testsupport
