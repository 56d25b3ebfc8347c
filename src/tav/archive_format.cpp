// Encoding and decoding the archive's records field by field; the entry checksum.
#include "tav/archive_format.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstring>

uint16_t get_u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t get_u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void put_u16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void put_u32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

namespace {

int16_t get_s16(const uint8_t* p) { return static_cast<int16_t>(get_u16(p)); }
int32_t get_s32(const uint8_t* p) { return static_cast<int32_t>(get_u32(p)); }
void put_s16(uint8_t* p, int16_t v) { put_u16(p, static_cast<uint16_t>(v)); }
void put_s32(uint8_t* p, int32_t v) { put_u32(p, static_cast<uint32_t>(v)); }

// A name field: the characters up to the terminator, zero bytes after it; at most field - 1
// characters are kept so that the field always ends in a zero byte.
void put_name(uint8_t* field, int field_size, const char* name) {
  std::memset(field, 0, field_size);
  for (int i = 0; i < field_size - 1 && name[i] != '\0'; ++i) field[i] = static_cast<uint8_t>(name[i]);
}

// Reads a name field that may lack its terminator: takes at most field_size - 1 characters.
void get_name(const uint8_t* field, int field_size, char* name) {
  int i = 0;
  for (; i < field_size - 1 && field[i] != 0; ++i) name[i] = static_cast<char>(field[i]);
  name[i] = '\0';
}

constexpr int DH_NAME_SIZE = 65;
constexpr int FH_NAME = 0, FH_STORED_TIME = 50, FH_ATTRIBUTES = 54, FH_DEVICE = 56, FH_INODE = 58,
              FH_LINK_COUNT = 62, FH_USER = 64, FH_GROUP = 66, FH_RAW_DEVICE = 68,
              FH_ACCESS_TIME = 74, FH_MODIFICATION_TIME = 78, FH_CHANGE_TIME = 82;

}  // namespace

void encode_disk_header(const DiskHeader& h, uint8_t out[DISK_HEADER_SIZE]) {
  put_u16(out + 0, h.version);
  put_u16(out + 2, h.disk_number);
  put_s32(out + 4, h.first_header_offset);
  out[8] = static_cast<uint8_t>(h.last_disk);
  put_s32(out + 9, h.creation_time);
  put_name(out + 13, DH_NAME_SIZE, h.name);
}

void decode_disk_header(const uint8_t in[DISK_HEADER_SIZE], DiskHeader& h) {
  h.version = get_u16(in + 0);
  h.disk_number = get_u16(in + 2);
  h.first_header_offset = get_s32(in + 4);
  h.last_disk = static_cast<char>(in[8]);
  h.creation_time = get_s32(in + 9);
  get_name(in + 13, DH_NAME_SIZE, h.name);
}

void encode_file_header(const FileHeader& h, uint8_t out[FILE_HEADER_SIZE]) {
  put_name(out + FH_NAME, STORED_NAME_SIZE, h.name);
  put_s32(out + FH_STORED_TIME, h.stored_time);
  put_u16(out + FH_ATTRIBUTES, h.attributes);
  const FileStatus& s = h.status;
  put_s16(out + FH_DEVICE, s.device);
  put_s16(out + FH_INODE, s.inode);
  put_u16(out + FH_MODE, s.mode);
  put_s16(out + FH_LINK_COUNT, s.link_count);
  put_s16(out + FH_USER, s.user);
  put_s16(out + FH_GROUP, s.group);
  put_s16(out + FH_RAW_DEVICE, s.raw_device);
  put_s32(out + FH_SIZE, s.size);
  put_s32(out + FH_ACCESS_TIME, s.access_time);
  put_s32(out + FH_MODIFICATION_TIME, s.modification_time);
  put_s32(out + FH_CHANGE_TIME, s.change_time);
  put_s32(out + FH_STORED_LENGTH, h.stored_length);
  out[FH_COMPRESSED] = static_cast<uint8_t>(h.compressed);
}

void decode_file_header(const uint8_t in[FILE_HEADER_SIZE], FileHeader& h) {
  get_name(in + FH_NAME, STORED_NAME_SIZE, h.name);
  h.stored_time = get_s32(in + FH_STORED_TIME);
  h.attributes = get_u16(in + FH_ATTRIBUTES);
  FileStatus& s = h.status;
  s.device = get_s16(in + FH_DEVICE);
  s.inode = get_s16(in + FH_INODE);
  s.mode = get_u16(in + FH_MODE);
  s.link_count = get_s16(in + FH_LINK_COUNT);
  s.user = get_s16(in + FH_USER);
  s.group = get_s16(in + FH_GROUP);
  s.raw_device = get_s16(in + FH_RAW_DEVICE);
  s.size = get_s32(in + FH_SIZE);
  s.access_time = get_s32(in + FH_ACCESS_TIME);
  s.modification_time = get_s32(in + FH_MODIFICATION_TIME);
  s.change_time = get_s32(in + FH_CHANGE_TIME);
  h.stored_length = get_s32(in + FH_STORED_LENGTH);
  h.compressed = static_cast<char>(in[FH_COMPRESSED]);
}

#if defined(__SSE2__)
namespace {

// What `count` flipped bytes, summed into two 64-bit lanes, add to the checksum: their sum with
// 128 taken off for each.
uint32_t lanes_total(__m128i lanes, size_t count) {
  return static_cast<uint32_t>(_mm_cvtsi128_si32(lanes)) +
         static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(lanes, lanes))) -
         static_cast<uint32_t>(128 * count);
}

}  // namespace
#endif

#if defined(__x86_64__)
namespace {

// What the whole 64-byte runs of bytes add to the checksum, with AVX2 where the processor has it:
// the sums of absolute differences from zero, in two sets of four 64-bit lanes. The bytes summed
// are counted in done.
__attribute__((target("avx2"))) uint32_t runs_sum_avx2(const uint8_t* bytes, size_t n, size_t& done) {
  const __m256i flip = _mm256_set1_epi8(static_cast<char>(0x80)), zero = _mm256_setzero_si256();
  __m256i a = zero, b = zero;
  size_t i = 0;
  for (; n - i >= 64; i += 64) {
    __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
    __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i + 32));
    a = _mm256_add_epi64(a, _mm256_sad_epu8(_mm256_xor_si256(x, flip), zero));
    b = _mm256_add_epi64(b, _mm256_sad_epu8(_mm256_xor_si256(y, flip), zero));
  }
  a = _mm256_add_epi64(a, b);
  __m128i lanes = _mm_add_epi64(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1));
  done = i;
  return lanes_total(lanes, i);
}

// Read once at start; the processor's features are asked for explicitly, as this runs among the
// constructors.
const bool has_avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));

}  // namespace
#endif

uint16_t checksum_add(uint16_t sum, const uint8_t* bytes, size_t n) {
  // Adding b - 256 for b >= 128 is, modulo 65536, adding the sign-extended byte, which is
  // (b ^ 0x80) - 128: the flipped bytes are summed as unsigned ones, 128 taken off for each.
  uint32_t wide = sum;
  size_t i = 0;
#if defined(__x86_64__)
  if (has_avx2 && n >= 64) wide += runs_sum_avx2(bytes, n, i);
#endif
#if defined(__SSE2__)
  // Sixteen bytes at a time: the sums of absolute differences from zero add each half's eight
  // bytes into a 64-bit lane, which no file's length can overflow.
  const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80)), zero = _mm_setzero_si128();
  __m128i lanes = zero;
  const size_t start = i;
  for (; n - i >= 16; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    lanes = _mm_add_epi64(lanes, _mm_sad_epu8(_mm_xor_si128(v, flip), zero));
  }
  wide += lanes_total(lanes, i - start);
#else
  // Eight bytes at a time in four 16-bit lanes of a word; 128 words fill a lane to at most
  // 128 * 2 * 255, short of its overflow.
  constexpr uint64_t FLIP = 0x8080808080808080u, EVEN = 0x00FF00FF00FF00FFu, PAIRS = 0x0000FFFF0000FFFFu;
  while (n - i >= 8) {
    size_t words = std::min<size_t>((n - i) / 8, 128);
    uint64_t lanes = 0;
    for (size_t k = 0; k < words; ++k, i += 8) {
      uint64_t w;
      std::memcpy(&w, bytes + i, 8);
      w ^= FLIP;
      lanes += (w & EVEN) + ((w >> 8) & EVEN);
    }
    lanes = (lanes & PAIRS) + ((lanes >> 16) & PAIRS);
    wide += static_cast<uint32_t>(lanes) + static_cast<uint32_t>(lanes >> 32) - static_cast<uint32_t>(128 * 8 * words);
  }
#endif
  for (; i < n; ++i) wide += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(bytes[i])));
  return static_cast<uint16_t>(wide);
}
