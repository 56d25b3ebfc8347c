// Faults placed at one exact system call of a program: its calls as strace sees them, and a run
// in which the n-th call of a kind fails or brings a signal (strace -e inject).
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "support/run_program.h"

namespace fault_test {

struct Call {
  std::string name;  // the system call
  std::string args;  // its arguments as strace prints them (strings cut short)
  long result = 0;
};

inline const char* STRACE = "/usr/bin/strace";

// strace is there and may trace (a container can forbid it).
inline bool strace_usable() {
  static const int usable = [] {
    if (access(STRACE, X_OK) != 0) return 0;
    return testsupport::run_program(STRACE, {"-qq", "-o", "/dev/null", "/bin/true"}).status == 0 ? 1 : 0;
  }();
  return usable == 1;
}

// The leak check of a sanitised build cannot run under a tracer: it would end every traced run
// with status 1, whatever the program did.
inline testsupport::RunOptions untraceable_checks_off(testsupport::RunOptions options) {
  options.env["ASAN_OPTIONS"] = "detect_leaks=0";
  return options;
}

// The calls of the given kinds (a strace list such as "openat,read") that the program makes.
inline std::vector<Call> traced_calls(const std::string& program, const std::vector<std::string>& args,
                                      const testsupport::RunOptions& options, const std::string& kinds,
                                      const std::string& log) {
  std::vector<std::string> a = {"-qq", "-s", "0", "-e", "signal=none", "-e", "trace=" + kinds, "-o", log,
                                program};
  a.insert(a.end(), args.begin(), args.end());
  testsupport::run_program(STRACE, a, untraceable_checks_off(options));
  std::vector<Call> calls;
  std::string text = testsupport::read_file(log), line;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    line = text.substr(pos, end - pos);
    pos = end + 1;
    size_t open = line.find('('), eq = line.rfind(" = ");
    size_t close = eq == std::string::npos ? eq : line.rfind(')', eq);
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    Call c{line.substr(0, open), line.substr(open + 1, close - open - 1), std::atol(line.c_str() + eq + 3)};
    calls.push_back(c);
  }
  return calls;
}

// The 1-based positions, among the calls of their kinds, of those that pass the test.
template <class Test>
std::vector<int> positions(const std::vector<Call>& calls, Test test) {
  std::vector<int> out;
  for (size_t i = 0; i < calls.size(); ++i)
    if (test(calls[i])) out.push_back(static_cast<int>(i) + 1);
  return out;
}

// The program run with one call changed: inject is "KINDS:error=EIO:when=N" or
// "KINDS:signal=KILL:when=N" (N counts the calls of those kinds).
inline testsupport::RunResult run_injected(const std::string& program, const std::vector<std::string>& args,
                                           const testsupport::RunOptions& options, const std::string& inject) {
  std::string kinds = inject.substr(0, inject.find(':'));
  std::vector<std::string> a = {"-qq", "-e", "signal=none", "-e", "trace=" + kinds, "-e", "inject=" + inject,
                                "-o", "/dev/null", program};
  a.insert(a.end(), args.begin(), args.end());
  return testsupport::run_program(STRACE, a, untraceable_checks_off(options));
}

}  // namespace fault_test

#define SKIP_WITHOUT_STRACE() \
  if (!fault_test::strace_usable()) GTEST_SKIP() << "strace is missing or may not trace"
