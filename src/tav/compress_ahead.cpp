// Compression ahead of the backup: the tree listed ahead of the walk, its files planned in the
// order the backup stores them and handed to the workers as their window and the memory budget
// allow. Everything here runs on the backup's thread, which alone calls the PC.
//
// Each entry that the look-ahead passes gets a number in the walk's order (its depth-first order
// of listings). When the backup arrives at an entry, whatever was planned with a lower number
// is behind it and will not be stored: it is forgotten then.
#include "tav/compress_ahead.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string_view>
#include <unordered_map>

#include "pc/ascii_lower.h"
#include "pc/file_handles.h"
#include "pc/dos_names.h"
#include "tav/archive_format.h"
#include "tav/lzw.h"
#include "tav/run_settings.h"
#include "tav/staging.h"
#include "tav/worker_pool.h"

namespace {

constexpr int32_t MAX_AHEAD_SIZE = 4 << 20;  // larger files stream through the temporary file as before
constexpr size_t MEMORY_BUDGET = 48u << 20;  // for the compressed forms held or being made
// Jobs handed over at most: 48 a core, so that the workers find the next ones while the backup's
// thread is held by a large file (it hands jobs out only between files). Each holds one of the
// PC's 255 file handles: at most 192 of them, so that the program's own files always find one.
constexpr size_t JOBS_PER_CORE = 48, MAX_JOBS = 192;
// Jobs handed over together once the window has room for them: one wake of the workers for each.
constexpr size_t BATCH = 16;
// Directories listed ahead of the walk at most, so that the memory stays bounded on a tree of
// directories that hold nothing to compress.
constexpr size_t MAX_LISTED_AHEAD = 4096;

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

// A file compressed into memory by a worker, read at offsets through the handle that the backup's
// thread opened for it (and takes back).
struct CompressJob : PoolJob {
  std::string path;  // as stored
  int32_t size = 0;
  int handle = -1;
  pc::FileAt file;
  std::vector<uint8_t> form;
  uint16_t sum = 0;
  bool run() override {
    thread_local std::unique_ptr<LzwCompressTables> tables;
    if (!tables) tables = std::make_unique<LzwCompressTables>();
    FileSource source{file, size};
    FormSink sink{form};
    form.reserve(static_cast<size_t>(size) / 2);
    lzw_compress(*tables, source, sink);
    sum = source.sum;
    return !source.failed && source.left == 0;
  }
};

struct Planned {
  std::string path;  // as stored
  int32_t size;
  uint64_t number;
};

struct Handed {
  std::shared_ptr<CompressJob> job;
  size_t reserved;
  uint64_t number;
};

// A listing that the look-ahead goes through, and the next of its entries.
struct Frame {
  std::shared_ptr<const DirListing> listing;
  size_t next = 0;
};

struct ListedAhead {
  std::shared_ptr<const DirListing> listing;
  uint64_t number;
};

struct Ahead {
  bool started = false;
  size_t window = 0;
  uint64_t numbered = 0;         // entries numbered so far
  std::vector<Frame> frames;     // where the look-ahead is: the listings it is in, outermost first
  std::unordered_map<std::string, ListedAhead> listed;  // by the directory's name in the walk
  std::deque<std::pair<uint64_t, std::string>> listed_order;
  std::deque<Planned> plan;      // to be handed over
  std::deque<Handed> handed;     // handed over and not taken back
  std::unordered_map<std::string, uint64_t> numbers;  // of the files planned or handed over
  size_t held = 0;               // memory reserved by the handed jobs
};

Ahead ahead;

// The most that a compressed form of n bytes can take: 12 bits a byte, and the header.
size_t reserve_for(int32_t n) { return static_cast<size_t>(n) * 3 / 2 + 64; }

DirListing list_directory(const std::string& directory) {
  DirListing l;
  pc::DosFind found{};
  const uint16_t mask = pc::ATTR_READ_ONLY | pc::ATTR_HIDDEN | pc::ATTR_SYSTEM |
                        pc::ATTR_DIRECTORY | pc::ATTR_ARCHIVE;
  l.status = pc::dos_find_first((directory + "/*.*").c_str(), mask, found);
  if (l.status != 0) return l;
  const int drive = directory.size() >= 2 && directory[1] == ':'
                        ? pc::drive_index(directory[0])
                        : pc::dos_get_current_drive();
  do {
    if (std::strcmp(found.name, ".") == 0 || std::strcmp(found.name, "..") == 0) continue;
    l.names.push_back(directory + "/" + found.name);
    l.statuses.push_back({found.attributes, found.size, found.date, found.time, drive, false, found.host_device,
                          found.host_inode});
  } while (pc::dos_find_next(found) == 0);
  return l;
}

// Whether a file that a search found is one that the backup will compress.
bool compressed(const pc::DosStat& found) {
  return run_settings.compress_files && found.size >= 50 && found.size <= MAX_AHEAD_SIZE &&
         (!run_settings.modified_only || (found.attributes & pc::ATTR_ARCHIVE));
}

void give_back(const Handed& h) {
  take_back(*h.job);
  ahead.held -= h.reserved;
  ahead.numbers.erase(h.job->path);
  pc::dos_close(h.job->handle);
}

// Forgets what was planned or listed before the entry numbered `number`: the backup is past it.
void forget_before(uint64_t number) {
  Ahead& a = ahead;
  while (!a.plan.empty() && a.plan.front().number < number) {
    a.numbers.erase(a.plan.front().path);
    a.plan.pop_front();
  }
  while (!a.handed.empty() && a.handed.front().number < number) {
    give_back(a.handed.front());
    a.handed.pop_front();
  }
  while (!a.listed_order.empty() && a.listed_order.front().first < number) {
    auto it = a.listed.find(a.listed_order.front().second);
    if (it != a.listed.end() && it->second.number == a.listed_order.front().first) a.listed.erase(it);
    a.listed_order.pop_front();
  }
}

// Takes the look-ahead one entry further in the walk's order: a file the backup will compress is
// planned, a directory it will walk is listed and gone into. False at the end of what it walks.
bool look_further() {
  Ahead& a = ahead;
  while (!a.frames.empty() && a.frames.back().next == a.frames.back().listing->names.size()) a.frames.pop_back();
  if (a.frames.empty()) return false;
  Frame& frame = a.frames.back();
  const size_t k = frame.next++;
  const std::string& name = frame.listing->names[k];
  const pc::DosStat& found = frame.listing->statuses[k];
  const uint64_t number = ++a.numbered;
  std::string device;
  char path[STORED_NAME_SIZE];
  const size_t slash = name.rfind('/');
  // The backup stores a device-named entry by its name's status, and refuses a name too long.
  if (pc::device_name(std::string_view(name).substr(slash + 1), device) || !normalise_name(name.c_str(), path))
    return true;
  if (found.attributes & pc::ATTR_DIRECTORY) {
    if (!run_settings.subdirs) return true;
    auto listing = std::make_shared<const DirListing>(list_directory(name));
    a.listed[name] = {listing, number};
    a.listed_order.emplace_back(number, name);
    a.frames.push_back({listing});
  } else if (compressed(found)) {
    a.plan.push_back({path, static_cast<int32_t>(found.size), number});
    a.numbers[path] = number;
  }
  return true;
}

// Hands planned files to the workers while the window and the budget allow, a batch at a time,
// and keeps the plan ahead of them.
void fill_window() {
  Ahead& a = ahead;
  if (a.handed.size() + BATCH > a.window && !a.handed.empty()) return;
  int jobs = 0;
  for (;;) {
    while (a.plan.size() < a.window && a.listed.size() < MAX_LISTED_AHEAD && look_further()) {
    }
    if (a.plan.empty() || a.handed.size() >= a.window || a.held + reserve_for(a.plan.front().size) > MEMORY_BUDGET)
      break;
    Planned next = std::move(a.plan.front());
    a.plan.pop_front();
    int handle = -1;
    if (pc::dos_open(next.path.c_str(), pc::OPEN_READ, handle) != 0) {
      a.numbers.erase(next.path);
      continue;
    }
    auto job = std::make_shared<CompressJob>();
    job->path = next.path;
    job->size = next.size;
    job->handle = handle;
    // Where it cannot be handed over, the backup compresses the file itself.
    if (pc::file_at(handle, job->file) != 0 || !hand_over(job)) {
      pc::dos_close(handle);
      a.numbers.erase(next.path);
      continue;
    }
    a.handed.push_back({job, reserve_for(next.size), next.number});
    a.held += a.handed.back().reserved;
    ++jobs;
  }
  wake_workers(jobs);
}

}  // namespace

void start_workers() {
  Ahead& a = ahead;
  int cores = cores_to_use();
  if (cores <= 1 || a.started) return;
  a.started = true;
  a.window = std::min(static_cast<size_t>(cores) * JOBS_PER_CORE, MAX_JOBS);
  start_pool(cores - 1);
}

bool workers_started() { return ahead.started; }

std::shared_ptr<const DirListing> listing_of(const std::string& directory) {
  Ahead& a = ahead;
  if (!a.started) return std::make_shared<const DirListing>(list_directory(directory));
  // The look-ahead lists the directory on its way unless it is past it already or has left the
  // walk's way; then it starts again from here.
  auto it = a.listed.find(directory);
  while (it == a.listed.end() && look_further()) it = a.listed.find(directory);
  std::shared_ptr<const DirListing> listing;
  if (it != a.listed.end()) {
    listing = it->second.listing;
    forget_before(it->second.number);
    a.listed.erase(directory);
  } else {
    forget_before(UINT64_MAX);
    a.frames.clear();
    listing = std::make_shared<const DirListing>(list_directory(directory));
    a.frames.push_back({listing});
  }
  fill_window();
  return listing;
}

bool take_ahead(const char* dos_path, int32_t size, std::vector<uint8_t>& form, uint16_t& sum, int& handle) {
  Ahead& a = ahead;
  handle = -1;
  if (!a.started) return false;
  auto it = a.numbers.find(dos_path);
  if (it == a.numbers.end()) return false;
  forget_before(it->second);
  bool taken = false;
  if (!a.handed.empty() && a.handed.front().job->path == dos_path) {
    Handed h = std::move(a.handed.front());
    a.handed.pop_front();
    if (take_back(*h.job) && h.job->size == size) {
      form = std::move(h.job->form);
      sum = h.job->sum;
      taken = true;
    }
    a.held -= h.reserved;
    handle = h.job->handle;
  } else if (!a.plan.empty() && a.plan.front().path == dos_path) {
    a.plan.pop_front();
  }
  a.numbers.erase(dos_path);
  fill_window();
  return taken;
}
