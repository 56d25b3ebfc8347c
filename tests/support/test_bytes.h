// Test support: file contents made by the tests themselves.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace testsupport {

// Bytes that LZW cannot shorten, the same for the same seed, so that a set of them spans disks.
inline std::string noise(size_t n, uint32_t seed = 1) {
  std::string s(n, '\0');
  for (auto& c : s) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 23);
  }
  return s;
}

}  // namespace testsupport
