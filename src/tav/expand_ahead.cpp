// Expansion ahead of the restore. The restore's thread reads the headers that follow the current
// entry in the volume (at the volume's offsets, without moving the stream) and hands the
// compressed entries to the workers, which read their stored bytes at those offsets too. An entry
// is known by its volume and the offset of its stored bytes.
#include "tav/expand_ahead.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "pc/console.h"
#include "pc/dos.h"
#include "pc/file_handles.h"
#include "tav/archive_format.h"
#include "tav/lzw.h"
#include "tav/restore_entries.h"
#include "tav/run_settings.h"
#include "tav/volume_reader.h"
#include "tav/worker_pool.h"

namespace {

constexpr int32_t MAX_AHEAD_SIZE = 4 << 20;  // stored or expanded: larger entries expand as before
constexpr size_t MEMORY_BUDGET = 64u << 20;  // for the stored and expanded bytes held or being made
constexpr size_t JOBS_PER_CORE = 48, MAX_JOBS = 192, BATCH = 16;
constexpr size_t SCAN_SIZE = 64 << 10;

// Reads at offsets of an open file, all that is asked for unless the file ends first.
bool read_fully(const pc::FileAt& file, uint8_t* buffer, size_t count, int64_t offset) {
  while (count > 0) {
    long n = pc::read_at(file, buffer, count, offset);
    if (n <= 0) return false;
    buffer += n;
    count -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

struct BytesSource {
  const std::vector<uint8_t>& bytes;
  size_t at = 0;
  int get_byte() { return at < bytes.size() ? bytes[at++] : -1; }
  long read(uint8_t* buffer, long max) {
    size_t n = std::min(bytes.size() - at, static_cast<size_t>(max));
    std::memcpy(buffer, bytes.data() + at, n);
    at += n;
    return static_cast<long>(n);
  }
};

// The expanded bytes, not beyond the entry's size and one byte more (a longer stream is the
// restore's to report).
struct BoundedSink {
  std::vector<uint8_t>& bytes;
  size_t most;
  void write(const uint8_t* data, long n) {
    size_t room = most - std::min(most, bytes.size());
    bytes.insert(bytes.end(), data, data + std::min(room, static_cast<size_t>(n)));
  }
};

struct ExpandJob : PoolJob {
  pc::FileAt volume;
  int64_t offset = 0;  // of the stored bytes in the volume
  int32_t stored_length = 0, size = 0;
  std::vector<uint8_t> bytes;  // the expanded bytes, once done
  uint16_t sum = 0;
  bool run() override {
    thread_local std::unique_ptr<LzwExpandTables> tables;
    if (!tables) tables = std::make_unique<LzwExpandTables>();
    std::vector<uint8_t> stored(static_cast<size_t>(stored_length));
    if (!read_fully(volume, stored.data(), stored.size(), offset)) return false;
    BytesSource source{stored};
    bytes.reserve(static_cast<size_t>(size));
    BoundedSink sink{bytes, static_cast<size_t>(size) + 1};
    if (lzw_expand(*tables, source, sink).status != LzwStatus::ok || bytes.size() != static_cast<size_t>(size))
      return false;
    sum = checksum_add(0, bytes.data(), bytes.size());
    return true;
  }
};

struct Ahead {
  bool started = false;
  size_t window = 0;
  int volume = 0;           // the disk whose entries are looked at
  int64_t scanned = 0;      // the offset of the next header to look at there
  bool volume_ended = false;
  std::vector<uint8_t> scan;  // the volume's bytes from scan_from
  int64_t scan_from = 0;
  std::deque<std::shared_ptr<ExpandJob>> handed;
  size_t held = 0;
};

Ahead ahead;

size_t weight(const ExpandJob& job) { return static_cast<size_t>(job.stored_length) + static_cast<size_t>(job.size); }

void give_back(const std::shared_ptr<ExpandJob>& job) {
  take_back(*job);
  ahead.held -= weight(*job);
}

// The header at `offset` of the volume, read through a window of the volume's bytes.
bool header_at(const pc::FileAt& volume, int64_t offset, FileHeader& h) {
  Ahead& a = ahead;
  if (offset < a.scan_from || offset + FILE_HEADER_SIZE > a.scan_from + static_cast<int64_t>(a.scan.size())) {
    a.scan.resize(SCAN_SIZE);
    a.scan_from = offset;
    long n = pc::read_at(volume, a.scan.data(), SCAN_SIZE, offset);
    a.scan.resize(n > 0 ? static_cast<size_t>(n) : 0);
    if (a.scan.size() < static_cast<size_t>(FILE_HEADER_SIZE)) return false;
  }
  decode_file_header(a.scan.data() + (offset - a.scan_from), h);
  return true;
}

// Hands the compressed entries after the one being restored to the workers while the window and
// the budget allow, a batch at a time.
void fill_window() {
  Ahead& a = ahead;
  if (a.handed.size() + BATCH > a.window && !a.handed.empty()) return;
  pc::FileAt volume;
  if (pc::file_at(volume_fd, volume) != 0) return;
  int jobs = 0;
  FileHeader h;
  while (!a.volume_ended && a.handed.size() < a.window && a.held < MEMORY_BUDGET) {
    if (!header_at(volume, a.scanned, h) || h.stored_length < 0) {
      a.volume_ended = true;
      break;
    }
    const bool directory = (h.status.mode & MODE_DIRECTORY) != 0;
    const int64_t offset = a.scanned + FILE_HEADER_SIZE;
    a.scanned = offset + h.stored_length + (directory ? 0 : 2);
    if (directory || h.compressed != 'Y' || h.stored_length > MAX_AHEAD_SIZE || h.status.size < 0 ||
        h.status.size > MAX_AHEAD_SIZE)
      continue;
    auto job = std::make_shared<ExpandJob>();
    job->volume = volume;
    job->offset = offset;
    job->stored_length = h.stored_length;
    job->size = h.status.size;
    if (!hand_over(job)) break;
    a.handed.push_back(job);
    a.held += weight(*job);
    ++jobs;
  }
  wake_workers(jobs);
}

}  // namespace

void start_expanding() {
  Ahead& a = ahead;
  int cores = cores_to_use();
  if (cores <= 1 || a.started || run_settings.password_set) return;
  a.started = true;
  a.window = std::min(static_cast<size_t>(cores) * JOBS_PER_CORE, MAX_JOBS);
  start_pool(cores - 1);
}

void forget_expanded() {
  Ahead& a = ahead;
  while (!a.handed.empty()) {
    give_back(a.handed.front());
    a.handed.pop_front();
  }
  a.volume = 0;
}

bool write_expanded_ahead(uint16_t& sum) {
  Ahead& a = ahead;
  if (!a.started) return false;
  const int64_t offset = stream_offset();
  // Whatever lies before the entry in its volume will not be restored now.
  while (!a.handed.empty() && a.handed.front()->offset < offset) {
    give_back(a.handed.front());
    a.handed.pop_front();
  }
  std::shared_ptr<ExpandJob> job;
  if (!a.handed.empty() && a.volume == reader.expected_disk && a.handed.front()->offset == offset) {
    job = a.handed.front();
    a.handed.pop_front();
    give_back(job);
  } else if (a.volume != reader.expected_disk || a.scanned <= offset) {
    // Looked at from the entry after this one.
    forget_expanded();
    a.volume = reader.expected_disk;
    a.scanned = offset + current_header.stored_length + 2;
    a.volume_ended = false;
    a.scan.clear();
  }
  fill_window();
  if (!job || job->state.load() != PoolJob::done || job->stored_length != current_header.stored_length ||
      job->size != current_header.status.size)
    return false;
  for (int32_t left = current_header.stored_length; left > 0;) {
    int n = block_fill();
    if (n == 0) {
      pc::err_printf("\n* * * Unexpected EOF in %s\n", run_settings.volume_path);
      end_run(1);
    }
    n = static_cast<int>(std::min<int32_t>(n, left));
    block_consume(n);
    left -= n;
  }
  uint32_t done = 0;
  const auto length = static_cast<uint32_t>(job->bytes.size());
  if (length > 0 && (pc::dos_write(reader.target_fd, job->bytes.data(), length, done) != 0 || done < length)) {
    pc::err_printf("Write error\n");
    end_run(255);
  }
  entry_length = length;
  sum = job->sum;
  return true;
}
