// The worker threads that compress files ahead of the backup. The backup's thread hands jobs over
// in the order it will take them and takes each back when it needs it: a worker claims the next
// job from a ring without a lock, the workers wake each other for a batch of jobs, and only the
// thread waiting for a job is woken when it is done.
// The workers touch nothing of the PC but the read of a file at an offset: a job carries a file
// that the backup's thread opened (FileAt), which a worker reads from its start.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc/file_handles.h"

struct CompressJob {
  enum State { queued, running, done, failed };
  std::string path;  // the file's name as stored
  int32_t size = 0;
  int handle = -1;  // the file, opened by the backup's thread, which takes the handle back
  pc::FileAt file;  // the file, that the worker reads
  std::atomic<int> state{queued};
  std::vector<uint8_t> form;  // the compressed form, and the sum of the file's bytes, once done
  uint16_t sum = 0;
};

// Starts `workers` threads (the backup's thread makes one more); they are stopped at the end of
// the process.
void start_pool(int workers);
bool pool_started();

// Hands a job to the workers; false when the ring is full. They begin on the jobs handed over when
// woken for them.
bool hand_over(const std::shared_ptr<CompressJob>& job);
void wake_workers(int jobs);

// Takes a job back: one that no worker has begun is begun by none now, one at work is waited for
// (while the calling thread compresses the next jobs that no worker has begun). Whether the job
// was done.
bool take_back(CompressJob& job);
