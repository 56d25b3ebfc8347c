// Compression ahead of the backup on worker threads. The workers touch nothing of the PC but the
// read of a file at an offset: the backup's thread opens each file and hands it over (FileAt); a
// worker reads it from its start and compresses it into memory with its own coder tables.
#include "tav/compress_ahead.h"


#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "pc/dos.h"
#include "pc/file_handles.h"
#include "pc/process.h"
#include "tav/archive_format.h"
#include "tav/lzw.h"
#include "tav/staging.h"

namespace {

constexpr int32_t MAX_AHEAD_SIZE = 4 << 20;  // larger files stream through the temporary file as before
constexpr size_t MEMORY_BUDGET = 48u << 20;  // for the compressed forms held or being made
constexpr int MAX_WORKERS = 64;
// Jobs handed over at most: 48 a core, so that the workers find the next ones while the backup's
// thread is held by a large file (it hands jobs out only between files). Each holds one of the
// PC's 255 file handles: at most 192 of them, so that the program's own files always find one.
constexpr size_t JOBS_PER_CORE = 48, MAX_JOBS = 192;

enum class JobState { queued, running, done, failed };

struct Job {
  std::string path;
  int32_t size = 0;
  int handle = -1;  // the file, opened by the backup's thread, which takes the handle over
  pc::FileAt file;  // the file, that the worker reads
  size_t reserved = 0;
  JobState state = JobState::queued;
  std::vector<uint8_t> form;
  uint16_t sum = 0;
};

struct Planned {
  std::string path;
  int32_t size;
};

struct Ahead {
  std::mutex lock;
  std::condition_variable work, finished;
  std::deque<std::shared_ptr<Job>> jobs;  // handed to the workers and not taken yet
  std::deque<Planned> plan;               // to be handed over, in the order of the backup
  size_t held = 0;                        // memory reserved by the jobs
  size_t window = 0;                      // jobs at most
  bool stopping = false;
  std::vector<std::thread> workers;
};

Ahead& ahead() {
  // Never destroyed: the workers are stopped by a handler at the end of the process.
  static Ahead& a = *new Ahead;
  return a;
}

// The most that a compressed form of n bytes can take: 12 bits a byte, and the header.
size_t reserve_for(int32_t n) { return static_cast<size_t>(n) * 3 / 2 + 64; }

// The file being compressed, read from its start, summed as the backup sums it.
struct FileSource {
  pc::FileAt file;
  int32_t left;
  int64_t offset = 0;
  uint16_t sum = 0;
  bool failed = false;
  long read(uint8_t* buffer, long max) {
    if (left == 0 || failed) return -1;
    if (max > left) max = left;
    long n = pc::read_at(file, buffer, static_cast<size_t>(max), offset);
    if (n <= 0) {
      failed = true;  // an error, or a file shorter than its size: the backup reads it itself
      return -1;
    }
    offset += n;
    left -= static_cast<int32_t>(n);
    sum = checksum_add(sum, buffer, static_cast<size_t>(n));
    return static_cast<long>(n);
  }
};

// The first job that no thread has begun.
std::shared_ptr<Job> next_queued(const Ahead& a) {
  for (const auto& j : a.jobs)
    if (j->state == JobState::queued) return j;
  return {};
}

// Compresses a job that the calling thread has marked running (the lock not held), and marks it
// finished.
void compress_job(LzwCompressTables& tables, Job& job) {
  FileSource source{job.file, job.size};
  FormSink sink{job.form};
  job.form.reserve(static_cast<size_t>(job.size) / 2);
  lzw_compress(tables, source, sink);
  Ahead& a = ahead();
  std::lock_guard<std::mutex> hold(a.lock);
  job.sum = source.sum;
  job.state = source.failed || source.left != 0 ? JobState::failed : JobState::done;
  a.finished.notify_all();
}

void run_worker() {
  Ahead& a = ahead();
  auto tables = std::make_unique<LzwCompressTables>();
  for (;;) {
    std::shared_ptr<Job> job;
    {
      std::unique_lock<std::mutex> hold(a.lock);
      a.work.wait(hold, [&] { return a.stopping || (job = next_queued(a)); });
      if (a.stopping) return;
      job->state = JobState::running;
    }
    compress_job(*tables, *job);
  }
}

// Waits for a job that a worker is compressing; meanwhile the backup's thread compresses jobs
// further on itself, with tables of its own, rather than stand idle.
void wait_for(std::unique_lock<std::mutex>& hold, const std::shared_ptr<Job>& job) {
  static std::unique_ptr<LzwCompressTables> tables;
  Ahead& a = ahead();
  while (job->state == JobState::running) {
    std::shared_ptr<Job> other = next_queued(a);
    if (!other) {
      a.finished.wait(hold);
      continue;
    }
    other->state = JobState::running;
    hold.unlock();
    if (!tables) tables = std::make_unique<LzwCompressTables>();
    compress_job(*tables, *other);
    hold.lock();
  }
}

// Takes a handed-over job back from the workers, the lock held: one not begun is begun by none
// now, one at work is waited for; its memory is no longer reserved.
std::shared_ptr<Job> withdraw(std::unique_lock<std::mutex>& hold, std::deque<std::shared_ptr<Job>>::iterator it) {
  Ahead& a = ahead();
  std::shared_ptr<Job> job = *it;
  if (job->state == JobState::queued) job->state = JobState::failed;
  wait_for(hold, job);
  a.held -= job->reserved;
  a.jobs.erase(std::find(a.jobs.begin(), a.jobs.end(), job));
  return job;
}

void stop_workers() {
  Ahead& a = ahead();
  {
    std::lock_guard<std::mutex> hold(a.lock);
    a.stopping = true;
  }
  a.work.notify_all();
  for (std::thread& t : a.workers) t.join();
  a.workers.clear();
}

int cores_to_use() {
  if (const char* text = std::getenv("QVR_WORKERS")) {
    char* end = nullptr;
    long n = std::strtol(text, &end, 10);
    if (end != text && *end == '\0' && n >= 1 && n <= MAX_WORKERS) return static_cast<int>(n);
  }
  int n = pc::processors_available();
  return n > MAX_WORKERS ? MAX_WORKERS : n;
}

// Hands planned files to the workers while the window and the budget allow (the backup's thread:
// it opens the files through the PC).
void fill_window() {
  Ahead& a = ahead();
  if (a.workers.empty()) return;
  for (;;) {
    Planned next;
    {
      std::lock_guard<std::mutex> hold(a.lock);
      if (a.plan.empty() || a.jobs.size() >= a.window || a.held + reserve_for(a.plan.front().size) > MEMORY_BUDGET)
        return;
      next = a.plan.front();
      a.plan.pop_front();
    }
    int handle = -1;
    pc::FileAt file;
    if (pc::dos_open(next.path.c_str(), pc::OPEN_READ, handle) != 0) continue;
    if (pc::file_at(handle, file) != 0) {
      pc::dos_close(handle);
      continue;
    }
    auto job = std::make_shared<Job>();
    job->path = next.path;
    job->size = next.size;
    job->handle = handle;
    job->file = file;
    job->reserved = reserve_for(next.size);
    std::lock_guard<std::mutex> hold(a.lock);
    a.held += job->reserved;
    a.jobs.push_back(job);
    a.work.notify_one();
  }
}

}  // namespace

void start_workers() {
  Ahead& a = ahead();
  int cores = cores_to_use();
  if (cores <= 1 || !a.workers.empty()) return;
  std::atexit(stop_workers);
  a.window = std::min(static_cast<size_t>(cores) * JOBS_PER_CORE, MAX_JOBS);
  for (int i = 1; i < cores; ++i) a.workers.emplace_back(run_worker);
}

void plan_ahead(const std::vector<std::string>& dos_paths, const std::vector<int32_t>& sizes,
                const std::vector<std::string>& behind) {
  Ahead& a = ahead();
  if (a.workers.empty()) return;
  {
    // A sub-directory's files come before the rest of its parent's; the next directory's after
    // those of the one before it, which lead the plan while that one is walked.
    std::lock_guard<std::mutex> hold(a.lock);
    const std::unordered_set<std::string> before(behind.begin(), behind.end());
    auto at = a.plan.begin();
    while (at != a.plan.end() && before.count(at->path) != 0) ++at;
    std::vector<Planned> files;
    for (size_t i = 0; i < dos_paths.size(); ++i)
      if (sizes[i] <= MAX_AHEAD_SIZE) files.push_back({dos_paths[i], sizes[i]});
    a.plan.insert(at, files.begin(), files.end());
  }
  fill_window();
}

void forget_ahead(const std::vector<std::string>& dos_paths) {
  Ahead& a = ahead();
  if (a.workers.empty()) return;
  std::unique_lock<std::mutex> hold(a.lock);
  for (const std::string& path : dos_paths) {
    auto planned = std::find_if(a.plan.begin(), a.plan.end(), [&](const Planned& p) { return p.path == path; });
    if (planned != a.plan.end()) {
      a.plan.erase(planned);
      continue;
    }
    auto it = std::find_if(a.jobs.begin(), a.jobs.end(), [&](const auto& j) { return j->path == path; });
    if (it != a.jobs.end()) pc::dos_close(withdraw(hold, it)->handle);
  }
}

bool workers_started() { return !ahead().workers.empty(); }

bool take_ahead(const char* dos_path, int32_t size, std::vector<uint8_t>& form, uint16_t& sum, int& handle) {
  Ahead& a = ahead();
  handle = -1;
  if (a.workers.empty()) return false;
  bool taken = false;
  {
    std::unique_lock<std::mutex> hold(a.lock);
    auto it = a.jobs.begin();
    while (it != a.jobs.end() && (*it)->path != dos_path) ++it;
    if (it != a.jobs.end()) {
      // One not begun is compressed by the backup now itself, from the handle opened for it.
      std::shared_ptr<Job> job = withdraw(hold, it);
      if (job->state == JobState::done && job->size == size) {
        form = std::move(job->form);
        sum = job->sum;
        taken = true;
      }
      handle = job->handle;
    }
  }
  fill_window();
  return taken;
}
