// Expands arbitrary bytes as a .Z stream: it must end, stay inside its tables and give what a
// plain expander gives; and small inputs must come back from their own compression.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lzw_reference.h"
#include "support/lzw_memory.h"

namespace {

// Beyond these the comparison with the plain expander (a stream can name long strings with few
// bits) and the round trip cost more than they find.
constexpr size_t COMPARED_OUTPUT = 1 << 18;
constexpr size_t ROUND_TRIP_INPUT = 1 << 12;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Kept from one input to the next, as their buffers are.
  static std::string input, out, want, z;
  input.assign(reinterpret_cast<const char*>(data), size);
  const LzwResult got = expand_bytes(input, out);
  if (out.size() <= COMPARED_OUTPUT) {
    const LzwResult expected = lzw_reference::expand(input, want);
    if (got.status != expected.status || got.bits != expected.bits || out != want) std::abort();
  }

  if (size > ROUND_TRIP_INPUT) return 0;
  z = compress_bytes(input);
  if (lzw_reference::expand(z, want).status != LzwStatus::ok || want != input) std::abort();
  return 0;
}
