// Expands arbitrary bytes as a .Z stream (it must end, and stay inside its tables), and checks
// that the bytes themselves come back from their own compression.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/lzw_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string out;
  expand_bytes(input, out);

  if (size > (1 << 18)) return 0;
  if (expand_bytes(compress_bytes(input), out).status != LzwStatus::ok || out != input) std::abort();
  return 0;
}
