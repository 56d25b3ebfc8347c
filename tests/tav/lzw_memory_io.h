// In-memory byte source and sink for the LZW coder's tests.
#pragma once
#include <cstdint>
#include <random>
#include <string>

#include "tav/lzw.h"

struct MemorySource {
  const std::string& bytes;
  size_t pos = 0;
  long max_read = 1 << 30;  // a source may deliver fewer bytes than asked
  int get_byte() { return pos < bytes.size() ? static_cast<uint8_t>(bytes[pos++]) : -1; }
  long read(uint8_t* buf, long n) {
    if (n > max_read) n = max_read;
    long left = static_cast<long>(bytes.size() - pos);
    if (n > left) n = left;
    for (long i = 0; i < n; ++i) buf[i] = static_cast<uint8_t>(bytes[pos + i]);
    pos += static_cast<size_t>(n);
    return n;
  }
};

struct MemorySink {
  std::string bytes;
  void write(const uint8_t* buf, long n) { bytes.append(reinterpret_cast<const char*>(buf), n); }
};

inline std::string compress_bytes(const std::string& input) {
  MemorySource in{input};
  MemorySink out;
  lzw_compress(in, out);
  return out.bytes;
}

inline LzwResult expand_bytes(const std::string& stream, std::string& output, long max_read = 1 << 30) {
  MemorySource in{stream, 0, max_read};
  MemorySink out;
  LzwResult r = lzw_expand(in, out);
  output = out.bytes;
  return r;
}

// Input from a fixed generator: `n` bytes drawn from the first `alphabet` byte values.
inline std::string random_bytes(size_t n, unsigned alphabet, uint32_t seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen() % alphabet);
  return s;
}
