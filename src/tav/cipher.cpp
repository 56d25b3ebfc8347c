// The pass-phrase cipher: the key state from the phrase and the keystream XORed onto entries.
#include "tav/cipher.h"

#include <cstring>

#include "tav/cipher_settings.h"

namespace {

constexpr int KEY_SIZE = 55;

uint8_t key_state[KEY_SIZE];
uint8_t working[KEY_SIZE];
int j_pos = 23, k_pos = 54;

// One step of the phrase hash: (h * M + A) rem N in 32-bit two's complement, the product and the
// sum wrapping modulo 2^32 and the remainder taking the dividend's sign.
int32_t hash_step(int32_t h) {
  uint32_t wrapped = static_cast<uint32_t>(h) * static_cast<uint32_t>(cipher_m) +
                     static_cast<uint32_t>(cipher_a);
  return static_cast<int32_t>(wrapped) % cipher_n;
}

}  // namespace

void set_pass_phrase(const char* text) {
  const char* phrase = (text == nullptr || text[0] == '\0') ? default_pass_phrase : text;
  int32_t h = 0;
  for (const char* p = phrase; *p != '\0'; ++p) {
    int32_t c = static_cast<int8_t>(*p);
    h = hash_step(static_cast<int32_t>(static_cast<uint32_t>(h) + static_cast<uint32_t>(c)));
  }
  for (int i = 0; i < KEY_SIZE; ++i) {
    h = hash_step(h);
    key_state[i] = static_cast<uint8_t>(h);
  }
}

void keystream_xor(uint8_t* buffer, long length, int restart) {
  if (restart == 1) {
    j_pos = 23;
    k_pos = 54;
    std::memcpy(working, key_state, KEY_SIZE);
  }
  int j = j_pos, k = k_pos;
  for (long i = 0; i < length; ++i) {
    working[k] = static_cast<uint8_t>(working[k] + working[j]);
    buffer[i] ^= working[k];
    j = j == 0 ? KEY_SIZE - 1 : j - 1;
    k = k == 0 ? KEY_SIZE - 1 : k - 1;
  }
  j_pos = j;
  k_pos = k;
}
