// The workers: a bounded ring of jobs with one producer (the program's thread) and any number of
// takers, a count of the jobs handed over, and a wait on the job itself.
#include "tav/worker_pool.h"

#include <cstdlib>
#include <thread>
#include <vector>

#include "pc/process.h"

namespace {

// Each cell holds a job while its sequence says so: a cell at position p is free for the job of
// position p when its sequence is p, and holds it when its sequence is p + 1 (a bounded queue in
// the manner of D. Vyukov's).
class JobRing {
 public:
  JobRing() {
    for (size_t i = 0; i < SIZE; ++i) cells_[i].sequence.store(i, std::memory_order_relaxed);
  }
  // The one producer's side.
  bool push(const std::shared_ptr<PoolJob>& job) {
    Cell& cell = cells_[tail_ % SIZE];
    if (cell.sequence.load(std::memory_order_acquire) != tail_) return false;
    cell.job = job;
    cell.sequence.store(tail_ + 1, std::memory_order_release);
    ++tail_;
    return true;
  }
  // Any thread's: the oldest job handed over and not yet taken from the ring, or none.
  std::shared_ptr<PoolJob> pop() {
    size_t head = head_.load(std::memory_order_relaxed);
    for (;;) {
      Cell& cell = cells_[head % SIZE];
      const size_t sequence = cell.sequence.load(std::memory_order_acquire);
      const auto lag = static_cast<std::ptrdiff_t>(sequence - (head + 1));
      if (lag < 0) return {};
      if (lag > 0) {
        head = head_.load(std::memory_order_relaxed);
      } else if (head_.compare_exchange_weak(head, head + 1, std::memory_order_relaxed)) {
        std::shared_ptr<PoolJob> job = std::move(cell.job);
        cell.sequence.store(head + SIZE, std::memory_order_release);
        return job;
      }
    }
  }

 private:
  static constexpr size_t SIZE = 256;  // above the most jobs handed over at once
  struct Cell {
    std::atomic<size_t> sequence;
    std::shared_ptr<PoolJob> job;
  };
  Cell cells_[SIZE];
  alignas(64) std::atomic<size_t> head_{0};
  alignas(64) size_t tail_ = 0;
};

// A count of jobs handed over. The backup's thread wakes one sleeping worker for a batch of jobs,
// and each worker that takes a count wakes the next while counts are left, so that the wakes cost
// the workers and not the backup (the library's semaphore wakes every waiter at each release).
class Wakeups {
 public:
  void release(int n) {
    count_.fetch_add(n, std::memory_order_release);
    count_.notify_one();
  }
  void release_all(int n) {
    count_.fetch_add(n, std::memory_order_release);
    count_.notify_all();
  }
  void acquire() {
    int count = count_.load(std::memory_order_acquire);
    for (;;) {
      if (count == 0) {
        count_.wait(0, std::memory_order_acquire);
        count = count_.load(std::memory_order_acquire);
      } else if (count_.compare_exchange_weak(count, count - 1, std::memory_order_acquire)) {
        if (count > 1) count_.notify_one();
        return;
      }
    }
  }

 private:
  std::atomic<int> count_{0};
};

struct Pool {
  JobRing ring;
  Wakeups handed;  // one count a job handed over, one a worker to stop
  std::atomic<bool> stopping{false};
  std::vector<std::thread> workers;
};

Pool& pool() {
  // Never destroyed: the workers are stopped by a handler at the end of the process.
  static Pool& p = *new Pool;
  return p;
}

constexpr int MAX_WORKERS = 64;
// Cores used without QVR_WORKERS at most: on trees of real software the backup and the restore
// measured as fast on 4 to 14 cores as on 8 (their own thread's work per file sets the pace), and
// every core beyond costs processor time that the others' work may need.
constexpr int DEFAULT_MOST = 8;

// Runs a job that the calling thread has claimed, and wakes a thread waiting for it.
void finish(PoolJob& job) {
  job.state.store(job.run() ? PoolJob::done : PoolJob::failed, std::memory_order_release);
  job.state.notify_one();
}

bool claim(PoolJob& job) {
  int queued = PoolJob::queued;
  return job.state.compare_exchange_strong(queued, PoolJob::running, std::memory_order_acquire);
}

void run_worker() {
  Pool& p = pool();
  for (;;) {
    p.handed.acquire();
    if (p.stopping.load(std::memory_order_relaxed)) return;
    // The job may have been taken by the backup's thread already, or withdrawn.
    if (std::shared_ptr<PoolJob> job = p.ring.pop(); job && claim(*job)) finish(*job);
  }
}

void stop_workers() {
  Pool& p = pool();
  p.stopping.store(true);
  p.handed.release_all(static_cast<int>(p.workers.size()));
  for (std::thread& t : p.workers) t.join();
  p.workers.clear();
}

}  // namespace

int cores_to_use() {
  if (const char* text = std::getenv("QVR_WORKERS")) {
    char* end = nullptr;
    long n = std::strtol(text, &end, 10);
    if (end != text && *end == '\0' && n >= 1 && n <= MAX_WORKERS) return static_cast<int>(n);
  }
  int n = pc::processors_available();
  return n > DEFAULT_MOST ? DEFAULT_MOST : n;
}

void start_pool(int workers) {
  Pool& p = pool();
  if (workers <= 0 || !p.workers.empty()) return;
  std::atexit(stop_workers);
  for (int i = 0; i < workers; ++i) p.workers.emplace_back(run_worker);
}

bool pool_started() { return !pool().workers.empty(); }

bool hand_over(const std::shared_ptr<PoolJob>& job) { return pool().ring.push(job); }

void wake_workers(int jobs) {
  if (jobs > 0) pool().handed.release(jobs);
}

bool take_back(PoolJob& job) {
  int state = job.state.load(std::memory_order_acquire);
  // Not begun: withdrawn, for the caller to do the work itself as it goes.
  if (state == PoolJob::queued &&
      job.state.compare_exchange_strong(state, PoolJob::failed, std::memory_order_acquire))
    return false;
  while ((state = job.state.load(std::memory_order_acquire)) == PoolJob::running) {
    std::shared_ptr<PoolJob> other = pool().ring.pop();
    if (!other)
      job.state.wait(PoolJob::running, std::memory_order_acquire);
    else if (claim(*other))
      finish(*other);
  }
  return state == PoolJob::done;
}
