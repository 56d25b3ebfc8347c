// Starting programs: spawn and wait, and exec in place. The child gets the drive map (always
// written out in full, so that its C: is the parent's), the current drive and directories
// (QVR_CURDIR), the run's shared state (QVR_PC_SHM, whose descriptor stays open across exec) and
// the host working directory of its current DOS directory.
#include "pc/process.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "pc/break_key.h"
#include "pc/console.h"
#include "drives/current_dir.h"
#include "pc/dos.h"
#include "pc/drives.h"
#include "drives/host_paths.h"
#include "pc/shared_state.h"
#include "pc/terminal.h"

extern char** environ;

namespace pc {
namespace {

// Moves to the child's working directory. Failing that, the program still starts: its DOS
// directory travels in QVR_CURDIR.
void enter_directory(const std::string& dir) { [[maybe_unused]] int moved = chdir(dir.c_str()); }

bool dos_program_name(const std::string& name) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = name.substr(dot);
  return same_name(ext, ".exe") || same_name(ext, ".com");
}

// Whether an open file is an ELF program or a script with "#!".
bool host_executable(int fd) {
  char magic[4] = {};
  ssize_t n = ::pread(fd, magic, sizeof magic, 0);
  return (n == 4 && std::memcmp(magic, "\x7f" "ELF", 4) == 0) || (n >= 2 && magic[0] == '#' && magic[1] == '!');
}

// The host file of a program named by a DOS path, made executable when DOS would run it.
int program_file(const char* program, std::string& host) {
  HostPath p;
  int rc = locate(program, p);
  if (rc == DOS_OK && !p.exists && !p.parts.empty() && p.parts.back().find('.') == std::string::npos) {
    for (const char* ext : {".com", ".exe"}) {
      HostPath q;
      if (locate((std::string(program) + ext).c_str(), q) == DOS_OK && q.exists) {
        p = q;
        break;
      }
    }
  }
  if (rc != DOS_OK) return rc;
  if (p.is_device || !p.exists) return DOS_FILE_NOT_FOUND;
  if (!S_ISREG(p.at.st.st_mode)) return DOS_ACCESS_DENIED;
  // Checked and made executable through its descriptor; started by its place with links resolved.
  int fd = open_beneath(p.at.dir->fd, p.at.name, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return DOS_FILE_NOT_FOUND;
  struct stat st {};
  rc = fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ? DOS_ACCESS_DENIED : host_executable(fd) ? DOS_OK : DOS_INVALID_FORMAT;
  if (rc == DOS_OK && !(st.st_mode & S_IXUSR)) {
    mode_t mode = st.st_mode | S_IXUSR | (st.st_mode & S_IRGRP ? S_IXGRP : 0) | (st.st_mode & S_IROTH ? S_IXOTH : 0);
    if (!dos_program_name(p.parts.back()) || fchmod(fd, mode & 07777) != 0) rc = DOS_ACCESS_DENIED;
  }
  ::close(fd);
  if (rc != DOS_OK) return rc;
  host = p.at.dir->host();
  append_name(host, p.at.name);
  return DOS_OK;
}

int dos_error_of_exec(int error) {
  switch (error) {
    case ENOENT: return DOS_FILE_NOT_FOUND;
    case ENOEXEC: return DOS_INVALID_FORMAT;
    case ENOMEM:
    case E2BIG: return DOS_INSUFFICIENT_MEMORY;
    default: return DOS_ACCESS_DENIED;
  }
}

// Everything a child is started with, prepared before the fork.
struct ChildStart {
  std::string program;
  std::vector<std::string> arg_strings, env_strings;
  std::vector<char*> argv, envp;
  std::string cwd;

  ChildStart(std::string host, const char* const args[], const char* const added[]) : program(std::move(host)) {
    if (args)
      for (const char* const* a = args; *a; ++a) arg_strings.emplace_back(*a);
    if (arg_strings.empty()) arg_strings.push_back(program);
    shared_state();  // the run's shared memory exists, and QVR_PC_SHM names it
    std::vector<std::string> replaced = {"QVR_DRIVES=", "QVR_CURDIR="};
    for (const char* const* a = added; a && *a; ++a) replaced.emplace_back(*a, std::strcspn(*a, "=") + 1);
    for (char** e = environ; *e; ++e)
      if (std::none_of(replaced.begin(), replaced.end(), [e](const std::string& name) {
            return std::strncmp(*e, name.c_str(), name.size()) == 0;
          }))
        env_strings.emplace_back(*e);
    env_strings.push_back("QVR_DRIVES=" + format_drive_map(drive_map()));
    env_strings.push_back("QVR_CURDIR=" + current_dirs_for_child());
    for (const char* const* a = added; a && *a; ++a) env_strings.emplace_back(*a);
    for (auto& s : arg_strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    for (auto& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    HostPath here;
    cwd = locate(".", here) == DOS_OK && here.exists ? here.host : drive_root(current_drive_index());
  }
};

// Whether the map survives its way to a child: a directory whose name holds the map's own
// separators (';', ',') cannot be written in QVR_DRIVES.
bool map_expressible(const DriveMap& map) {
  DriveMap again;
  std::string error;
  if (!parse_drive_map(format_drive_map(map), again, error)) return false;
  for (int d = 0; d < 26; ++d) {
    const Drive &a = map.drives[d], &b = again.drives[d];
    if (a.mapped != b.mapped || a.root != b.root || a.media != b.media) return false;
  }
  return true;
}

// What both ways of starting a program do first: the program file is checked, the child's
// arguments and environment made, and output flushed and the terminal brought up to date.
int prepare_start(const char* program, const char* const argv[], const char* const added_environment[],
                  std::unique_ptr<ChildStart>& start) {
  poll_break();
  std::string host;
  if (int rc = program_file(program, host)) return rc;
  if (!map_expressible(drive_map())) return DOS_GENERAL_FAILURE;
  start = std::make_unique<ChildStart>(host, argv, added_environment);
  flush_all();
  screen_update();
  return DOS_OK;
}

// Ignores the interrupt signal while a child runs (the child gets Ctrl-C), as a DOS parent does
// not see the child's breaks.
class InterruptsToChild {
 public:
  const struct sigaction& before() const { return saved_; }
  InterruptsToChild() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &saved_);
  }
  ~InterruptsToChild() { sigaction(SIGINT, &saved_, nullptr); }
  InterruptsToChild(const InterruptsToChild&) = delete;
  InterruptsToChild& operator=(const InterruptsToChild&) = delete;
  bool ignored_before() const { return saved_.sa_handler == SIG_IGN; }

 private:
  struct sigaction saved_ {};
};

// While a child runs, a signal that ends this program (SIGTERM, SIGHUP, and SIGINT sent to it
// alone where it handles no breaks; Ctrl-C at the terminal reaches the child itself) ends the
// child first: the child gets the signal (SIGTERM for SIGINT, which a child that handles breaks
// would take as a break), is waited for (killed after two seconds that it does not end), and only
// then does the signal end this program as it would have, the terminal restored after the child
// has given it back. The signals are blocked from before the fork until the child is known, so
// that none slips between.
constexpr int CHILD_ENDING[] = {SIGTERM, SIGHUP, SIGINT};
volatile sig_atomic_t running_child = 0;
volatile sig_atomic_t child_waited = 0;
int child_status = 0;
struct sigaction ending_before[3];

void end_child_first(int sig, siginfo_t* info, void*) {
  if (sig == SIGINT && info && info->si_code == SI_KERNEL) return;  // the terminal's Ctrl-C
  pid_t child = running_child;
  if (child > 0 && !child_waited) {
    kill(child, sig == SIGINT ? SIGTERM : sig);
    const timespec step{0, 10 * 1000 * 1000};
    int ended = 0;
    for (int i = 0; i < 200 && (ended = waitpid(child, &child_status, WNOHANG)) == 0; ++i) nanosleep(&step, nullptr);
    if (ended == 0) {
      kill(child, SIGKILL);
      while (waitpid(child, &child_status, 0) < 0 && errno == EINTR) {
      }
    }
    child_waited = 1;
  }
  for (int i = 0; i < 3; ++i)
    if (CHILD_ENDING[i] == sig) sigaction(sig, &ending_before[i], nullptr);
  raise(sig);  // taken as before once this handler returns
}

class ChildEndsFirst {
 public:
  explicit ChildEndsFirst(const struct sigaction& interrupt_before) {
    sigemptyset(&blocked_);
    for (int i = 0; i < 3; ++i) {
      int sig = CHILD_ENDING[i];
      struct sigaction current {};
      sigaction(sig, nullptr, &current);
      ending_before[i] = sig == SIGINT ? interrupt_before : current;
      // A signal that would not end the program is left as it is.
      bool ends = ending_before[i].sa_handler != SIG_IGN && (sig != SIGINT || !break_handler_installed());
      if (!ends) continue;
      struct sigaction sa {};
      sa.sa_sigaction = end_child_first;
      sa.sa_flags = SA_SIGINFO | SA_RESTART;
      sigemptyset(&sa.sa_mask);
      for (int other : CHILD_ENDING) sigaddset(&sa.sa_mask, other);
      sigaction(sig, &sa, nullptr);
      sigaddset(&blocked_, sig);
      saved_[i] = current;
      set_[i] = true;
    }
    child_waited = 0;
    sigprocmask(SIG_BLOCK, &blocked_, &mask_before_);
  }
  // In the parent once the child is known.
  void started(pid_t child) {
    running_child = child;
    sigprocmask(SIG_SETMASK, &mask_before_, nullptr);
  }
  // In the child before it starts its program: the actions and the mask as they were.
  void in_child() {
    for (int i = 0; i < 3; ++i)
      if (set_[i]) sigaction(CHILD_ENDING[i], &saved_[i], nullptr);
    sigprocmask(SIG_SETMASK, &mask_before_, nullptr);
  }
  ~ChildEndsFirst() {
    sigprocmask(SIG_BLOCK, &blocked_, nullptr);
    running_child = 0;
    for (int i = 0; i < 3; ++i)
      if (set_[i]) sigaction(CHILD_ENDING[i], &saved_[i], nullptr);
    sigprocmask(SIG_SETMASK, &mask_before_, nullptr);
  }
  ChildEndsFirst(const ChildEndsFirst&) = delete;
  ChildEndsFirst& operator=(const ChildEndsFirst&) = delete;

 private:
  sigset_t blocked_, mask_before_;
  struct sigaction saved_[3] {};
  bool set_[3] = {};
};

}  // namespace


int spawn_wait(const char* program, const char* const argv[], int& exit_status,
               const char* const added_environment[]) {
  std::unique_ptr<ChildStart> prepared;
  if (int rc = prepare_start(program, argv, added_environment, prepared)) return rc;
  const ChildStart& start = *prepared;
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return DOS_INSUFFICIENT_MEMORY;
  InterruptsToChild interrupts;
  ChildEndsFirst child_first(interrupts.before());
  pid_t pid = fork();
  if (pid < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return DOS_INSUFFICIENT_MEMORY;
  }
  if (pid == 0) {
    child_first.in_child();
    signal(SIGINT, interrupts.ignored_before() ? SIG_IGN : SIG_DFL);
    enter_directory(start.cwd);
    execve(start.program.c_str(), start.argv.data(), start.envp.data());
    int error = errno;
    ssize_t ignored = ::write(report[1], &error, sizeof error);
    (void)ignored;
    _exit(127);
  }
  child_first.started(pid);
  ::close(report[1]);
  int error = 0;
  ssize_t n;
  do n = ::read(report[0], &error, sizeof error);
  while (n < 0 && errno == EINTR);
  ::close(report[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (child_waited) status = child_status;  // waited for by a signal that ends this program
  if (n == static_cast<ssize_t>(sizeof error)) return dos_error_of_exec(error);
  exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return DOS_OK;
}

int process_number() { return static_cast<int>(getpid()); }

int processors_available() {
  cpu_set_t set;
  CPU_ZERO(&set);
  int n = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
  return n < 1 ? 1 : n;
}

int exec_program(const char* program, const char* const argv[]) {
  std::unique_ptr<ChildStart> prepared;
  if (int rc = prepare_start(program, argv, nullptr, prepared)) return rc;
  ChildStart& start = *prepared;
  int here = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  terminal_before_exec();
  enter_directory(start.cwd);
  execve(start.program.c_str(), start.argv.data(), start.envp.data());
  int error = errno;
  if (here >= 0) {
    [[maybe_unused]] int back = fchdir(here);  // DOS paths do not depend on it
    ::close(here);
  }
  return dos_error_of_exec(error);
}

}  // namespace pc
