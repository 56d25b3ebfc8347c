// The pass-phrase cipher: one keystream whatever the run sizes, high characters, default phrase.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tav/cipher.h"
#include "tav/cipher_settings.h"

namespace {

std::vector<uint8_t> keystream(const char* phrase, size_t n) {
  set_pass_phrase(phrase);
  std::vector<uint8_t> bytes(n, 0);
  keystream_xor(bytes.data(), static_cast<long>(n), 1);
  return bytes;
}

// The phrase hash written with 64-bit arithmetic and an explicit wrap to 32 bits.
int32_t wrap32(int64_t v) {
  uint32_t low = static_cast<uint32_t>(static_cast<uint64_t>(v) & 0xFFFFFFFFu);
  return low >= 0x80000000u ? static_cast<int32_t>(static_cast<int64_t>(low) - 0x100000000LL)
                            : static_cast<int32_t>(low);
}
std::vector<uint8_t> reference_key(const std::vector<int>& chars) {
  int32_t h = 0;
  for (int c : chars) h = wrap32(wrap32(int64_t{h} + c) * int64_t{cipher_m} + cipher_a) % cipher_n;
  std::vector<uint8_t> key;
  for (int i = 0; i < 55; ++i) {
    h = wrap32(int64_t{h} * cipher_m + cipher_a) % cipher_n;
    key.push_back(static_cast<uint8_t>(h & 0xFF));
  }
  return key;
}
// The keystream as the generated sequence x[t] = x[t-24] + x[t-55] (mod 256), whose 55 values
// before the start are the key read from its end: x[-1] = key[0], ..., x[-55] = key[54].
std::vector<uint8_t> reference_stream(const std::vector<uint8_t>& key, size_t n) {
  std::vector<uint8_t> x(55 + n);
  for (int i = 0; i < 55; ++i) x[i] = key[54 - i];
  for (size_t t = 55; t < x.size(); ++t) x[t] = static_cast<uint8_t>(x[t - 55] + x[t - 24]);
  return {x.begin() + 55, x.end()};
}

TEST(Cipher, RunsOfAnySizeGiveOneKeystream) {
  set_pass_phrase("secret");
  std::vector<uint8_t> data(5000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> whole = data, split = data;
  keystream_xor(whole.data(), static_cast<long>(whole.size()), 1);
  size_t pos = 0;
  const size_t sizes[] = {1, 54, 55, 56, 2048, 0, 30};
  bool first = true;
  for (size_t s : sizes) {
    keystream_xor(split.data() + pos, static_cast<long>(s), first ? 1 : 0);
    first = false;
    pos += s;
  }
  keystream_xor(split.data() + pos, static_cast<long>(split.size() - pos), 0);
  EXPECT_EQ(split, whole);
  EXPECT_NE(whole, data);

  // Deciphering is the same operation, restarted at the entry's first byte.
  keystream_xor(whole.data(), static_cast<long>(whole.size()), 1);
  EXPECT_EQ(whole, data);
}

TEST(Cipher, HashesHighCharactersAsNegativeValues) {
  const std::vector<int> signed_chars = {'p', -23, 'x', -1, -128};  // "p\xE9x\xFF\x80"
  std::vector<uint8_t> expected = reference_stream(reference_key(signed_chars), 200);
  EXPECT_EQ(keystream("p\xE9x\xFF\x80", 200), expected);
  EXPECT_NE(reference_key(signed_chars), reference_key({'p', 233, 'x', 255, 128}));
  EXPECT_EQ(keystream("plain", 200), reference_stream(reference_key({'p', 'l', 'a', 'i', 'n'}), 200));
}

TEST(Cipher, EmptyPhraseSelectsTheDefaultAndPhrasesDiffer) {
  EXPECT_EQ(keystream("", 300), keystream(default_pass_phrase, 300));
  EXPECT_NE(keystream("x", 300), keystream("y", 300));
  EXPECT_NE(keystream("", 300), keystream("x", 300));
}

}  // namespace
