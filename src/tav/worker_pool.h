// The worker threads that compress files ahead of the backup and expand entries ahead of the
// restore. The program's thread hands jobs over in the order it will take them and takes each back
// when it needs it: a worker claims the next job from a ring without a lock, the workers wake each
// other for a batch of jobs, and only the thread waiting for a job is woken when it is done. The
// jobs touch nothing of the PC but the read of a file at an offset, through handles that the
// program's thread opened.
#pragma once
#include <atomic>
#include <memory>

struct PoolJob {
  enum State { queued, running, done, failed };
  std::atomic<int> state{queued};
  virtual ~PoolJob() = default;
  // The work, on a worker or on the thread that waits for another job: whether it succeeded.
  virtual bool run() = 0;
};

// The cores that the program's thread and the workers use together: QVR_WORKERS (1 to 64), else
// the cores that the process may use, at most 8.
int cores_to_use();

// Starts `workers` threads; they are stopped at the end of the process.
void start_pool(int workers);
bool pool_started();

// Hands a job to the workers; false when the ring is full. They begin on the jobs handed over when
// woken for them.
bool hand_over(const std::shared_ptr<PoolJob>& job);
void wake_workers(int jobs);

// Takes a job back: one that no worker has begun is begun by none now, one at work is waited for
// (while the calling thread runs the next jobs that no worker has begun). Whether the job was done.
bool take_back(PoolJob& job);
