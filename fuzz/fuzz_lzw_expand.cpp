// Expands arbitrary bytes as a .Z stream (it must end, and stay inside its tables), and checks
// that the bytes themselves come back from their own compression.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tav/lzw.h"

namespace {

struct ByteSource {
  const uint8_t* data;
  size_t size, pos = 0;
  int get_byte() { return pos < size ? data[pos++] : -1; }
  long read(uint8_t* buf, long n) {
    const size_t take = size - pos < static_cast<size_t>(n) ? size - pos : static_cast<size_t>(n);
    std::memcpy(buf, data + pos, take);
    pos += take;
    return static_cast<long>(take);
  }
};

struct CountingSink {
  size_t count = 0;
  void write(const uint8_t*, long n) { count += static_cast<size_t>(n); }
};

struct BufferSink {
  uint8_t* buf;
  size_t cap, size = 0;
  void write(const uint8_t* p, long n) {
    for (long i = 0; i < n; ++i, ++size)
      if (size < cap) buf[size] = p[i];
  }
};

uint8_t packed[1 << 20], unpacked[1 << 20];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteSource stream{data, size};
  CountingSink ignored;
  lzw_expand(stream, ignored);

  if (size > (1 << 18)) return 0;
  ByteSource plain{data, size};
  BufferSink z{packed, sizeof packed};
  lzw_compress(plain, z);
  if (z.size > z.cap) std::abort();
  ByteSource zs{packed, z.size};
  BufferSink back{unpacked, sizeof unpacked};
  if (lzw_expand(zs, back).status != LzwStatus::ok || back.size != size ||
      std::memcmp(unpacked, data, size) != 0)
    std::abort();
  return 0;
}
