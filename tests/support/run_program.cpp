// Temporary directories and running the built programs for the tests.
#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Gives the tests throw-away directories, small file helpers and a way to run a built program to
// its end. run_program prepares the child's environment and arguments before the fork, then feeds
// its input and drains both outputs in one poll loop, and collects the exit status after both
// outputs have closed. A failed pipe or fork is thrown in the test's process, while a failed chdir
// or exec in the child shows as status 126 or 127.
extern char** environ;

namespace testsupport {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string templ = (fs::temp_directory_path() / "qvrtest-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable string.
  if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  path_ = templ;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Tests may leave read-only files and directories behind; make them removable first.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // Changing the mode of a symbolic link would reach its target, which may lie outside this
    // directory.
    if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(path_, ec);
}

std::string TempDir::sub(const std::string& name) const {
  std::string p = path_ + "/" + name;
  fs::create_directories(p);
  return p;
}

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const RunOptions& options) {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    // Split at the first '=', as a value may hold more: "A=b=c" gives A the value "b=c".
    if (eq) env[std::string(*e, static_cast<size_t>(eq - *e))] = eq + 1;
  }
  env.erase("QVR_PC_SHM");  // every program run by a test is the first of its own run
  // Removal comes before the additions, so a name in both unset and env ends up set.
  for (const auto& u : options.unset) env.erase(u);
  for (const auto& [k, v] : options.env) env[k] = v;
  std::vector<std::string> env_strings;
  for (const auto& [k, v] : env) env_strings.push_back(k + "=" + v);
  std::vector<char*> envp, argv;
  // envp and argv point into these strings, so both string vectors must be complete before their
  // pointers are taken.
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> arg_strings{program};
  arg_strings.insert(arg_strings.end(), args.begin(), args.end());
  for (auto& s : arg_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe(in_pipe) || pipe(out_pipe) || pipe(err_pipe)) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    setsid();  // no controlling terminal: the program runs as it would in CI
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    // If the child kept the write end of its own input, it would never see the end of that input.
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) close(fd);
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  // The read loop ends at end of file, which cannot come while this process still holds the write
  // ends.
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  // A child may exit without reading all its input; the write must then fail with -1 instead of
  // killing the test.
  signal(SIGPIPE, SIG_IGN);
  size_t written = 0;
  if (options.input.empty()) {
    close(in_pipe[1]);
    in_pipe[1] = -1;
  } else {
    // A blocking write of a long input could deadlock with a child that is itself stuck on a full
    // output pipe.
    fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);
  }
  RunResult result;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
  bool out_open = true, err_open = true, killed = false;
  char buf[65536];
  while (out_open || err_open) {
    pollfd fds[3];
    int n = 0;
    if (out_open) fds[n++] = {out_pipe[0], POLLIN, 0};
    if (err_open) fds[n++] = {err_pipe[0], POLLIN, 0};
    if (in_pipe[1] >= 0) fds[n++] = {in_pipe[1], POLLOUT, 0};
    int left_ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       deadline - std::chrono::steady_clock::now()).count());
    if (left_ms <= 0) {
      // The loop goes on after the kill, so output written before it is still collected.
      if (!killed) kill(pid, SIGKILL);
      killed = true;
      left_ms = 1000;
    }
    if (poll(fds, n, left_ms) < 0) continue;
    for (int i = 0; i < n; ++i) {
      if (!fds[i].revents) continue;
      if (fds[i].fd == in_pipe[1]) {
        // A write may be partial: if 65536 of 200000 bytes are taken, the next pass offers the
        // remaining 134464.
        ssize_t w = write(in_pipe[1], options.input.data() + written, options.input.size() - written);
        if (w > 0) written += static_cast<size_t>(w);
        if (w < 0 || written == options.input.size()) {
          close(in_pipe[1]);
          in_pipe[1] = -1;
        }
        continue;
      }
      ssize_t r = read(fds[i].fd, buf, sizeof buf);
      bool is_out = fds[i].fd == out_pipe[0];
      if (r <= 0) {
        (is_out ? out_open : err_open) = false;
      } else {
        (is_out ? result.out : result.err).append(buf, static_cast<size_t>(r));
      }
    }
  }
  if (in_pipe[1] >= 0) close(in_pipe[1]);
  close(out_pipe[0]);
  close(err_pipe[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  // A child killed at the deadline by SIGKILL, signal 9, gives 137.
  result.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  return result;
}

std::string built_program(const std::string& name) {
  for (const char* dir : {"/tests/", "/bin/"}) {
    std::string p = std::string(QVR_BUILD_DIR) + dir + name;
    if (access(p.c_str(), X_OK) == 0) return p;
  }
  throw std::runtime_error("program not built: " + name);
}

void write_file(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f) throw std::runtime_error("cannot write " + path);
}

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool file_exists(const std::string& path) {
  // lstat does not follow links, so a dangling symbolic link counts as existing.
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace testsupport
