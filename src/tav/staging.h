// What both sides of the compression staging share: the size of their buffers and the byte source
// and sink through which they run the LZW coder.
#pragma once
#include <cstdint>
#include <vector>

constexpr int STAGE_BUF_SIZE = 30720;

// The coder's source: the compressor calls read only, the expander also get_byte.
struct StageSource {
  long (*fill)(uint8_t* buffer, long max);  // up to max bytes; 0 or less at the end
  int (*next_byte)();                       // 0..255, or -1 at the end
  int get_byte() { return next_byte(); }
  long read(uint8_t* buffer, long max) { return fill(buffer, max); }
};

struct StageSink {
  void (*put)(const uint8_t* bytes, long n);
  void write(const uint8_t* bytes, long n) { put(bytes, n); }
};

// The compressor's sink for a compressed form held in memory.
struct FormSink {
  std::vector<uint8_t>& bytes;
  void write(const uint8_t* data, long n) { bytes.insert(bytes.end(), data, data + n); }
};
