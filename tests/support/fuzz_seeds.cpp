// Runs a fuzz target's entry point on its seeds, as libFuzzer runs it on a corpus, in builds
// without libFuzzer: each argument is a file or a directory whose files are fed one at a time, in
// name order. A seed that crashes the target ends the run (the sanitizers report where); status 1
// when no seed was found.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> seeds;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path arg = argv[i];
    if (std::filesystem::is_directory(arg)) {
      for (const auto& entry : std::filesystem::directory_iterator(arg))
        if (entry.is_regular_file()) seeds.push_back(entry.path());
    } else if (std::filesystem::is_regular_file(arg)) {
      seeds.push_back(arg);
    }
  }
  std::sort(seeds.begin(), seeds.end());
  if (seeds.empty()) {
    std::fputs("no seeds found\n", stderr);
    return 1;
  }
  for (const auto& seed : seeds) {
    std::ifstream in(seed, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(data.data(), data.size());
  }
  std::printf("%zu seeds run\n", seeds.size());
  return 0;
}
