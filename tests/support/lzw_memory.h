// The LZW coder on memory: a byte source and sink over strings and buffers, one set of coder
// tables per program, and the round trips that the tests, the fuzz targets and the benchmark use.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "tav/lzw.h"

struct MemorySource {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
  long max_read = 1 << 30;  // a source may deliver fewer bytes than asked
  int get_byte() { return pos < size ? data[pos++] : -1; }
  long read(uint8_t* buf, long n) {
    if (n > max_read) n = max_read;
    const long left = static_cast<long>(size - pos);
    if (n > left) n = left;
    std::memcpy(buf, data + pos, static_cast<size_t>(n));
    pos += static_cast<size_t>(n);
    return n;
  }
};

inline MemorySource memory_source(const std::string& bytes, long max_read = 1 << 30) {
  return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0, max_read};
}

struct MemorySink {
  std::string& bytes;
  void write(const uint8_t* buf, long n) { bytes.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n)); }
};

// The tables live as long as the program, as the staging code keeps them.
inline LzwCompressTables& memory_compress_tables() {
  static const auto tables = std::make_unique<LzwCompressTables>();
  return *tables;
}
inline LzwExpandTables& memory_expand_tables() {
  static const auto tables = std::make_unique<LzwExpandTables>();
  return *tables;
}

inline std::string compress_bytes(const std::string& input) {
  MemorySource in = memory_source(input);
  std::string z;
  MemorySink out{z};
  lzw_compress(memory_compress_tables(), in, out);
  return z;
}

inline LzwResult expand_bytes(const std::string& stream, std::string& output, long max_read = 1 << 30) {
  MemorySource in = memory_source(stream, max_read);
  output.clear();
  MemorySink out{output};
  return lzw_expand(memory_expand_tables(), in, out);
}

// Input from a fixed generator: `n` bytes drawn from the first `alphabet` byte values.
inline std::string random_bytes(size_t n, unsigned alphabet, uint32_t seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen() % alphabet);
  return s;
}
