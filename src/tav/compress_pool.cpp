// The compression workers: a bounded ring of jobs with one producer (the backup's thread) and any
// number of takers, one semaphore count for each job handed over, and a wait on the job itself.
#include "tav/compress_pool.h"

#include <cstdlib>
#include <thread>

#include "tav/archive_format.h"
#include "tav/lzw.h"
#include "tav/staging.h"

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
  bool push(const std::shared_ptr<CompressJob>& job) {
    Cell& cell = cells_[tail_ % SIZE];
    if (cell.sequence.load(std::memory_order_acquire) != tail_) return false;
    cell.job = job;
    cell.sequence.store(tail_ + 1, std::memory_order_release);
    ++tail_;
    return true;
  }
  // Any thread's: the oldest job handed over and not yet taken from the ring, or none.
  std::shared_ptr<CompressJob> pop() {
    size_t head = head_.load(std::memory_order_relaxed);
    for (;;) {
      Cell& cell = cells_[head % SIZE];
      const size_t sequence = cell.sequence.load(std::memory_order_acquire);
      const auto lag = static_cast<std::ptrdiff_t>(sequence - (head + 1));
      if (lag < 0) return {};
      if (lag > 0) {
        head = head_.load(std::memory_order_relaxed);
      } else if (head_.compare_exchange_weak(head, head + 1, std::memory_order_relaxed)) {
        std::shared_ptr<CompressJob> job = std::move(cell.job);
        cell.sequence.store(head + SIZE, std::memory_order_release);
        return job;
      }
    }
  }

 private:
  static constexpr size_t SIZE = 256;  // above the most jobs handed over at once
  struct Cell {
    std::atomic<size_t> sequence;
    std::shared_ptr<CompressJob> job;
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

// Compresses a job that the calling thread has claimed, and wakes a thread waiting for it.
void compress_job(LzwCompressTables& tables, CompressJob& job) {
  FileSource source{job.file, job.size};
  FormSink sink{job.form};
  job.form.reserve(static_cast<size_t>(job.size) / 2);
  lzw_compress(tables, source, sink);
  job.sum = source.sum;
  job.state.store(source.failed || source.left != 0 ? CompressJob::failed : CompressJob::done,
                  std::memory_order_release);
  job.state.notify_one();
}

bool claim(CompressJob& job) {
  int queued = CompressJob::queued;
  return job.state.compare_exchange_strong(queued, CompressJob::running, std::memory_order_acquire);
}

void run_worker() {
  Pool& p = pool();
  auto tables = std::make_unique<LzwCompressTables>();
  for (;;) {
    p.handed.acquire();
    if (p.stopping.load(std::memory_order_relaxed)) return;
    // The job may have been taken by the backup's thread already, or withdrawn.
    if (std::shared_ptr<CompressJob> job = p.ring.pop(); job && claim(*job)) compress_job(*tables, *job);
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

void start_pool(int workers) {
  Pool& p = pool();
  if (workers <= 0 || !p.workers.empty()) return;
  std::atexit(stop_workers);
  for (int i = 0; i < workers; ++i) p.workers.emplace_back(run_worker);
}

bool pool_started() { return !pool().workers.empty(); }

bool hand_over(const std::shared_ptr<CompressJob>& job) { return pool().ring.push(job); }

void wake_workers(int jobs) {
  if (jobs > 0) pool().handed.release(jobs);
}

bool take_back(CompressJob& job) {
  static std::unique_ptr<LzwCompressTables> tables;
  int state = job.state.load(std::memory_order_acquire);
  if (state == CompressJob::queued) {
    // Not begun: withdrawn, for the backup to compress the file itself as it reads it.
    if (job.state.compare_exchange_strong(state, CompressJob::failed, std::memory_order_acquire)) return false;
  }
  while ((state = job.state.load(std::memory_order_acquire)) == CompressJob::running) {
    std::shared_ptr<CompressJob> other = pool().ring.pop();
    if (!other) {
      job.state.wait(CompressJob::running, std::memory_order_acquire);
    } else if (claim(*other)) {
      if (!tables) tables = std::make_unique<LzwCompressTables>();
      compress_job(*tables, *other);
    }
  }
  return state == CompressJob::done;
}
