// Throughput of our LZW compression and expansion against compress -b12 -c and compress -d -c (the
// peer's uncompress; on Debian the command named uncompress is gzip's) on one mixed corpus (text,
// executables, already compressed data), measured in the same run.
//
//   bench_lzw [MEGABYTES] [RUNS]      (defaults: 60 MB, 5 runs)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/lzw_memory.h"

// Builds one corpus in memory, then in each run compresses and expands it in this process and has
// the external compress do the same work. The peer expands the stream our compressor made, so both
// expanders read identical bytes. Each of our round trips is checked against the corpus before the
// peer's turn. Our times cover memory to memory work, while the peer's also hold process start and
// file reading; the medians of both become the printed rates.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Adds files under `root` whose names pass `wanted` to `out` until it holds `limit` more bytes.
template <class Pred> void gather(const char* root, size_t limit, Pred wanted, std::vector<uint8_t>& out) {
  // The goal is fixed from the size on entry; a limit of 0 makes it equal to that size, and the
  // walk takes nothing.
  const size_t goal = out.size() + limit;
  std::error_code ec;
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end && out.size() < goal; it.increment(ec)) {
    // is_regular_file follows links, so a link to a file passes it; the symlink test keeps such a
    // file from being taken under a second name.
    if (!it->is_regular_file(ec) || it->is_symlink(ec) || !wanted(it->path())) continue;
    std::ifstream f(it->path(), std::ios::binary);
    std::vector<char> data((std::istreambuf_iterator<char>(f)), {});
    // The last file is cut so that the corpus stops exactly at the goal.
    const size_t take = std::min(data.size(), goal - out.size());
    out.insert(out.end(), data.begin(), data.begin() + static_cast<long>(take));
  }
}

// Runs `argv` with standard input from `in_path` and standard output to `out_path`; seconds.
double time_peer(const std::vector<const char*>& argv, const std::string& in_path,
                 const std::string& out_path = "/dev/null") {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> args;
  for (const char* a : argv) args.push_back(const_cast<char*>(a));
  args.push_back(nullptr);
  // The clock starts before the spawn, so the cost of starting the process counts as the peer's
  // time.
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  // posix_spawn does not search PATH, so the first argument has to be a full path.
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
    std::fprintf(stderr, "bench_lzw: cannot start %s\n", args[0]);
    std::exit(1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  // Status 2 passes too: compress returns it when the output is no smaller than the input, which
  // is still a complete run.
  if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 2)) {
    std::fprintf(stderr, "bench_lzw: %s failed\n", args[0]);
    std::exit(1);
  }
  return seconds;
}

template <class F> double time_ours(F f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes a copy, so the caller's times keep their order. Needs at least one value; of 5 it gives
// the third smallest, of 4 the upper of the middle two.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The stream is flushed and closed on return, so a process started afterwards can read the file.
void write_file(const std::string& path, const void* bytes, size_t n) {
  std::ofstream f(path, std::ios::binary);
  f.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(n));
}

}  // namespace

int main(int argc, char** argv) {
  const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 60;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  const size_t total = megabytes << 20;

  // A third each of text, executables and compressed files, repeated if the machine has fewer.
  std::vector<uint8_t> corpus;
  corpus.reserve(total);
  auto ext = [](const fs::path& p, const char* e) { return p.extension() == e; };
  gather("/usr/include", total / 3, [&](const fs::path& p) { return ext(p, ".h"); }, corpus);
  // Limits count from the start of the corpus, so a shortage of headers is made up here: with a
  // total of 30 and only 4 from headers, this stage may add 16 to reach 20. The min keeps the
  // unsigned subtraction from wrapping.
  for (const char* dir : {"/usr/share/doc", "/usr/share/man"})
    gather(dir, 2 * total / 3 - std::min(2 * total / 3, corpus.size()),
           [&](const fs::path& p) { return ext(p, ".gz"); }, corpus);
  for (const char* dir : {"/usr/bin", "/usr/lib"})
    gather(dir, total - std::min(total, corpus.size()), [](const fs::path&) { return true; }, corpus);
  if (corpus.empty()) {
    std::fprintf(stderr, "bench_lzw: no corpus files found\n");
    return 1;
  }
  // The index also runs over bytes just appended, so the corpus repeats as a cycle: abc filled to
  // 8 bytes becomes abcabcab. This needs at least one byte to start from.
  for (size_t i = 0; corpus.size() < total; ++i) corpus.push_back(corpus[i]);

  const std::string dir = fs::temp_directory_path() / ("bench_lzw." + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string corpus_path = dir + "/corpus", stream_path = dir + "/corpus.Z";
  write_file(corpus_path, corpus.data(), corpus.size());

  std::string packed, unpacked;
  // A 12-bit code standing for a single byte takes 1.5 times its space; reserving that much keeps
  // reallocation out of the timed part.
  packed.reserve(corpus.size() + corpus.size() / 2);
  unpacked.reserve(corpus.size());
  std::vector<double> ours_c, ours_x, peer_c, peer_x;
  for (int r = 0; r < runs; ++r) {
    packed.clear();
    ours_c.push_back(time_ours([&] {
      MemorySource in{corpus.data(), corpus.size()};
      MemorySink out{packed};
      lzw_compress(memory_compress_tables(), in, out);
    }));
    unpacked.clear();
    ours_x.push_back(time_ours([&] {
      MemorySource in = memory_source(packed);
      MemorySink out{unpacked};
      if (lzw_expand(memory_expand_tables(), in, out).status != LzwStatus::ok) std::exit(1);
    }));
    // The four-iterator form also compares the lengths. The cast is needed where char is signed:
    // byte 0xE9 would otherwise compare as -23.
    if (!std::equal(unpacked.begin(), unpacked.end(), corpus.begin(), corpus.end(),
                    [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; })) {
      std::fprintf(stderr, "bench_lzw: expansion does not give back the corpus\n");
      return 1;
    }
    // Must come before the peer's first expansion, which reads this file.
    if (r == 0) write_file(stream_path, packed.data(), packed.size());
    peer_c.push_back(time_peer({"/usr/bin/compress", "-b12", "-c"}, corpus_path));
    peer_x.push_back(time_peer({"/usr/bin/compress", "-d", "-c"}, stream_path));
  }
  // An untimed extra run, just for the size: the timed ones write to /dev/null.
  time_peer({"/usr/bin/compress", "-b12", "-c"}, corpus_path, dir + "/peer.Z");
  const double peer_size = static_cast<double>(fs::file_size(dir + "/peer.Z"));
  fs::remove_all(dir);

  const double mb = static_cast<double>(corpus.size()) / 1e6;
  const double size = static_cast<double>(corpus.size());
  std::printf("corpus %.1f MB; compressed to %.1f%% by ours, %.1f%% by compress; %d runs, medians:\n",
              mb, 100.0 * static_cast<double>(packed.size()) / size, 100.0 * peer_size / size, runs);
  // Both directions are rated by corpus bytes, not packed ones. The ratio is the peer's time over
  // ours, so 2 s against 1 s prints 2.00 and above 1 means ours is faster.
  std::printf("  compression  ours %7.1f MB/s   compress -b12 -c %7.1f MB/s   ratio %.2f\n",
              mb / median(ours_c), mb / median(peer_c), median(peer_c) / median(ours_c));
  std::printf("  expansion    ours %7.1f MB/s   compress -d -c   %7.1f MB/s   ratio %.2f\n",
              mb / median(ours_x), mb / median(peer_x), median(peer_x) / median(ours_x));
  return 0;
}
