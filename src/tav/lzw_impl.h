// The templates of lzw.h: the compressor and the expander of the .Z stream.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

namespace lzw_detail {

constexpr int MAX_BITS = 12;
constexpr int MAX_CODES = 1 << MAX_BITS;  // no code reaches 4096
constexpr int INIT_BITS = 9;
constexpr int CLEAR = 256;
constexpr int FIRST = 257;
constexpr int HSIZE = 5003;
constexpr int HASH_SHIFT = 4;       // 8 less the doublings of 5003 that reach 65536
constexpr int32_t CHECK_GAP = 10000;
constexpr uint8_t MAGIC_1 = 0x1F, MAGIC_2 = 0x9D;
constexpr uint8_t BLOCK_MODE = 0x80, BITS_MASK = 0x1F;

constexpr long IO_CHUNK = 1 << 16;   // bytes taken from a source or given to a sink at once
constexpr long OUT_HISTORY = 1 << 16;  // expanded bytes kept after a flush, for string copies
constexpr long SLACK = 64;           // room for the 8- and 16-byte loads and stores past the end

inline uint64_t load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}
inline void store64(uint8_t* p, uint64_t v) {
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  std::memcpy(p, &v, 8);
}
inline void copy16(uint8_t* dst, const uint8_t* src) {
  uint8_t tmp[16];
  std::memcpy(tmp, src, 16);
  std::memcpy(dst, tmp, 16);
}

// Compressor tables. The dictionary is that of a 5003-slot open-addressed hash (slots packing the
// 20-bit key, byte << 12 | prefix code, above the 12-bit code; 0 is empty, codes start at 257).
// Its only effect beyond a plain dictionary: a probe stops at a slot holding key 0 (byte 0 after
// the string of code 0) as at an empty one, and the new key then takes that slot, so key 0's
// string is lost. Key 0 lies on another key's probe only when it was itself displaced from its
// slot 0, by a key of the same home slot placed before it since the last CLEAR. So the hash is
// kept only from that moment on (rebuilt by placing the codes so far again, in their order);
// until then no probe is needed to give every code exactly as the hash gives it, and only a new
// key 0 needs a look at the keys before it.
// Lookups go to two tables with the same entries: `after_byte`, direct, for a byte followed by a
// byte, and `cell`, a sparse hash (linear probing, load below one eighth) for longer strings.
constexpr int CELL_BITS = 15;
constexpr uint32_t CELL_MASK = (1u << CELL_BITS) - 1;

struct CompressTables {
  uint32_t slot[HSIZE];
  uint16_t after_byte[256 * 256];  // [byte << 8 | next byte]: the code, or 0
  uint32_t cell[1u << CELL_BITS];  // key << 12 | code, or 0
  uint32_t key_of[MAX_CODES];
  uint16_t after_byte_set[MAX_CODES], cell_set[MAX_CODES];  // the entries to empty again
  int after_byte_count = 0, cell_count = 0;
  bool hashed = false;             // `slot` is kept
  uint8_t in[IO_CHUNK + 1];        // one more for the byte read ahead at the end (not used)
  uint8_t out[IO_CHUNK + SLACK];

  // A key's first cell: the byte's part is ready ahead, so the cell is one XOR away from the code
  // found before (codes have fewer bits than the mask); sparse enough that probes are rare.
  static uint32_t home(int c, int ent) {
    return (static_cast<uint32_t>(c << 7 ^ c << 12) & CELL_MASK) ^ static_cast<uint32_t>(ent);
  }
  static int slot_home(uint32_t key) {
    return static_cast<int>((key >> MAX_BITS) << HASH_SHIFT ^ (key & (MAX_CODES - 1)));
  }

  void clear_dictionary() {
    for (int i = 0; i < after_byte_count; ++i) after_byte[after_byte_set[i]] = 0;
    for (int i = 0; i < cell_count; ++i) cell[cell_set[i]] = 0;
    after_byte_count = cell_count = 0;
    hashed = false;
  }

  // The slot of a new key: its home, or the first slot on its probe sequence that is empty or
  // holds key 0.
  int place(uint32_t key) const {
    int i = slot_home(key);
    if (slot[i] == 0) return i;
    const int step = i == 0 ? 1 : HSIZE - i;
    do {
      i -= step;
      if (i < 0) i += HSIZE;
    } while (slot[i] != 0 && (slot[i] >> MAX_BITS) != 0);
    return i;
  }

  // Records where the hash puts a new key and code, for key 0 and while the hash is kept; true
  // when that loses key 0's string.
  bool hash_new_key(uint32_t key, int code) {
    if (!hashed) {
      int earlier = FIRST;
      while (earlier < code && slot_home(key_of[earlier]) != 0) ++earlier;
      if (earlier == code) return false;
      hashed = true;
      std::memset(slot, 0, sizeof slot);
      for (int c = FIRST; c < code; ++c) slot[place(key_of[c])] = key_of[c] << MAX_BITS | c;
    }
    const int i = place(key);
    const bool loses_key_0 = slot[i] != 0;
    slot[i] = key << MAX_BITS | static_cast<uint32_t>(code);
    return loses_key_0;
  }
};

// Expander tables: for every code its prefix code, last byte, first byte, length, and `at`, the
// offset, from the output part of `area`, of a place where its string was written, to copy it
// from (STALE once that output has been handed on; then the string is rebuilt from the prefix
// chain). Literal codes point ahead of the output, where `area` holds the 256 byte values.
constexpr int32_t STALE = INT32_MIN;
constexpr long LITERALS = 256 + 16;  // the byte values, and room for a 16-byte load past the last
constexpr long OUT_SIZE = OUT_HISTORY + IO_CHUNK + MAX_CODES + SLACK;

struct ExpandTables {
  uint16_t prefix[MAX_CODES];
  uint8_t suffix[MAX_CODES];
  uint8_t first[MAX_CODES];
  uint16_t length[MAX_CODES];
  int32_t at[MAX_CODES];
  uint8_t in[IO_CHUNK + SLACK];
  uint8_t area[LITERALS + OUT_SIZE];
};

// Packs codes least significant bit first in groups of `width` bytes (eight codes), padding a
// partly filled group whenever the width changes or a CLEAR is sent, and counts the output bytes
// the way the ratio check sees them. Where the current group stands is worked out from the bytes
// since a group boundary only when it is needed, so a code costs no count of its own.
template <class Sink> struct CodeWriter {
  Sink& sink;
  uint8_t* buf;
  long fill = 0;
  uint32_t drained = 3;  // bytes before buf[0], the header's three included
  uint64_t bits = 0;     // pending bits, not yet whole bytes
  int bit_count = 0;
  long boundary = 0;     // a group boundary, as an offset from buf (at most width bytes before it)
  int width = INIT_BITS;
  int width_limit = (1 << INIT_BITS) - 1;

  // The whole bytes of the current group written so far.
  long group_bytes() const { return (fill - boundary) % width; }
  // The output count that the ratio check compares: the bytes of whole and padded groups.
  int32_t out_count() const {
    return static_cast<int32_t>(drained + static_cast<uint32_t>(fill - group_bytes()));
  }
  void drain() {
    sink.write(buf, fill);
    drained += static_cast<uint32_t>(fill);
    boundary = -group_bytes();
    fill = 0;
  }
  // Ends the current group; a partly filled one gets its partial byte and zeros up to `total` bytes.
  void finish_group(int total) {
    long written = group_bytes();
    if (bit_count > 0) {
      buf[fill++] = static_cast<uint8_t>(bits);
      ++written;
      bits = 0;
      bit_count = 0;
    }
    if (written > 0)
      for (; written < total; ++written) buf[fill++] = 0;
    boundary = fill;
  }
  [[gnu::always_inline]] void put(int code) {
    bits |= static_cast<uint64_t>(code) << bit_count;
    bit_count += width;
    store64(buf + fill, bits);
    fill += bit_count >> 3;
    bits >>= bit_count & ~7;
    bit_count &= 7;
  }
  // Writes a code, then ends the group and widens when the code made next outgrows the width.
  [[gnu::always_inline]] void output(int code, int next_code) {
    put(code);
    if (next_code > width_limit) [[unlikely]] {
      finish_group(width);
      ++width;
      width_limit = width == MAX_BITS ? MAX_CODES : (1 << width) - 1;
    }
    if (fill >= IO_CHUNK - 2 * MAX_BITS) [[unlikely]] drain();
  }
  // Writes CLEAR, ends its group and goes back to the first width.
  void output_clear() {
    put(CLEAR);
    finish_group(width);
    width = INIT_BITS;
    width_limit = (1 << INIT_BITS) - 1;
    if (fill >= IO_CHUNK - 2 * MAX_BITS) drain();
  }
  void flush() {
    finish_group(static_cast<int>((group_bytes() * 8 + bit_count + 7) / 8));
    if (fill > 0) drain();
  }
};

// Unpacks codes least significant bit first from groups of `width` bytes, the mirror of
// CodeWriter: a group is left at a width change or a CLEAR (end_group), and the next one starts at
// the width that the expander's next code needs.
template <class Source> struct CodeReader {
  Source& source;
  uint8_t* buf;
  int max_bits;
  long fill = 0, pos = 0;
  bool at_end = false;
  const uint8_t* group = buf;
  long bit_pos = 0;
  int codes_left = 0;
  int width = INIT_BITS;
  int width_limit = (1 << INIT_BITS) - 1;
  uint64_t mask = (1u << INIT_BITS) - 1;
  bool cleared = false;

  // The largest code of a width, reached after the width grows; at the stream's maximum width
  // every code is allowed.
  int limit_of(int bits) const { return bits == max_bits ? 1 << max_bits : (1 << bits) - 1; }

  void refill() {
    fill -= pos;
    std::memmove(buf, buf + pos, static_cast<size_t>(fill));
    pos = 0;
    while (fill < IO_CHUNK) {
      const long got = source.read(buf + fill, IO_CHUNK - fill);
      if (got <= 0) {
        at_end = true;
        break;
      }
      fill += got;
    }
    std::memset(buf + fill, 0, SLACK);
  }
  // Starts the next group that holds a whole code; false at the end of the input.
  bool next_group(int next_code) {
    do {
      if (next_code > width_limit) width_limit = limit_of(++width);
      if (cleared) {
        width = INIT_BITS;
        width_limit = (1 << INIT_BITS) - 1;
        cleared = false;
      }
      mask = (uint64_t{1} << width) - 1;
      if (fill - pos < width && !at_end) refill();
      const long bytes = fill - pos < width ? fill - pos : width;
      if (bytes <= 0) return false;
      group = buf + pos;
      pos += bytes;
      bit_pos = 0;
      codes_left = static_cast<int>(8 * bytes / width);  // whole codes in the group
    } while (codes_left == 0);
    return true;
  }
  [[gnu::always_inline]] bool read(int& code, int next_code) {
    if (codes_left == 0 && !next_group(next_code)) return false;
    code = static_cast<int>((load64(group + (bit_pos >> 3)) >> (bit_pos & 7)) & mask);
    bit_pos += width;
    --codes_left;
    return true;
  }
  void end_group() { codes_left = 0; }
  // After CLEAR: the group ends and the next one is read at the first width.
  void clear() {
    cleared = true;
    codes_left = 0;
  }
};

// The expanded bytes not yet handed on, and after a hand-on the last OUT_HISTORY bytes, that
// later strings are copied from.
template <class Sink> struct ExpandedBytes {
  Sink& sink;
  uint8_t* bytes;
  bool handed_on = false;  // the first OUT_HISTORY bytes went to the sink already

  void hand_on(long n) {
    const long done = handed_on ? OUT_HISTORY : 0;
    if (n > done) sink.write(bytes + done, n - done);
  }
  // Hands on n bytes and keeps their last OUT_HISTORY at the start; returns how far they moved.
  long keep_history(long n) {
    hand_on(n);
    const long moved = n - OUT_HISTORY;
    std::memmove(bytes, bytes + moved, OUT_HISTORY);
    handed_on = true;
    return moved;
  }
  // Hands on what is left; the expander's result.
  LzwResult finish(long n, int max_bits, LzwStatus status) {
    hand_on(n);
    return {status, max_bits};
  }
};

}  // namespace lzw_detail

template <class Source, class Sink> void lzw_compress(LzwCompressTables& t, Source& in, Sink& out) {
  using namespace lzw_detail;
  const uint8_t header[3] = {MAGIC_1, MAGIC_2, BLOCK_MODE | MAX_BITS};
  out.write(header, 3);

  long avail = in.read(t.in, IO_CHUNK);
  if (avail <= 0) return;
  const uint8_t* p = t.in;
  const uint8_t* end = t.in + avail;
  uint32_t before = 0;  // input bytes ahead of t.in; bytes_in = before + (p - t.in)
  int ent = *p++;       // the code of the string matched so far

  CodeWriter<Sink> w{out, t.out};
  int next_code = FIRST;
  int32_t ratio = 0;
  uint32_t next_check = CHECK_GAP;  // 32-bit counters, wrapping as on the original machine
  t.clear_dictionary();

  // The code of the byte last read followed by the next one, read ahead while the string goes on:
  // when the string ends at that byte, the next string's first step needs no load that waits.
  // -1 when it is to be looked up (after a new chunk, a CLEAR or the loss of key 0's string).
  int pair = -1;
  auto next_byte = [&](int& c) {
    if (p == end) {
      pair = -1;
      before += static_cast<uint32_t>(end - t.in);
      const long got = in.read(t.in, IO_CHUNK);
      if (got <= 0) return false;
      p = t.in;
      end = t.in + got;
    }
    c = *p++;
    return true;
  };

  int c;
  bool more = true;
  while (next_byte(c)) {
    // Here the string so far is one byte.
    uint32_t key = static_cast<uint32_t>(c) << MAX_BITS | static_cast<uint32_t>(ent);
    uint32_t at = 0;
    if (pair < 0) pair = t.after_byte[ent << 8 | c];
    if (pair) {
      ent = pair;
      for (;;) {
        if (!next_byte(c)) {
          more = false;
          break;
        }
        pair = t.after_byte[c << 8 | *p];
        key = static_cast<uint32_t>(c) << MAX_BITS | static_cast<uint32_t>(ent);
        at = CompressTables::home(c, ent);
        // The key's entry differs from key << 12 only in its code; an empty cell never matches,
        // as these keys are not 0 (their prefix is a code above 255).
        uint32_t e;
        while (((e = t.cell[at]) ^ key << MAX_BITS) >= MAX_CODES) {
          if (e == 0) break;
          at = (at + 1) & CELL_MASK;
        }
        if (e == 0) [[unlikely]] break;
        ent = static_cast<int>(e & (MAX_CODES - 1));
      }
      if (!more) break;
    } else {
      pair = t.after_byte[c << 8 | *p];
    }
    w.output(ent, next_code);
    if (next_code < MAX_CODES) {
      if ((key == 0 || t.hashed) && t.hash_new_key(key, next_code)) {
        t.after_byte[0] = 0;
        pair = -1;
      }
      t.key_of[next_code] = key;
      if (ent < 256) {
        const int index = ent << 8 | c;
        t.after_byte[index] = static_cast<uint16_t>(next_code);
        t.after_byte_set[t.after_byte_count++] = static_cast<uint16_t>(index);
        if (index == (c << 8 | *p)) pair = next_code;  // the string just made is the next pair
      } else {
        t.cell[at] = key << MAX_BITS | static_cast<uint32_t>(next_code);
        t.cell_set[t.cell_count++] = static_cast<uint16_t>(at);
      }
      ++next_code;
    } else if (const uint32_t bytes_in = before + static_cast<uint32_t>(p - t.in);
               static_cast<int32_t>(bytes_in) >= static_cast<int32_t>(next_check)) {
      next_check = bytes_in + CHECK_GAP;
      const int32_t in_count = static_cast<int32_t>(bytes_in);
      int32_t new_ratio;
      if (in_count > 0x7FFFFF) {
        const int32_t d = w.out_count() / 256;
        new_ratio = d == 0 ? 0x7FFFFFFF : in_count / d;
      } else {
        new_ratio = in_count * 256 / w.out_count();
      }
      if (new_ratio > ratio) {
        ratio = new_ratio;
      } else {
        ratio = 0;
        t.clear_dictionary();
        pair = -1;
        next_code = FIRST;
        w.output_clear();
      }
    }
    ent = c;
  }
  w.output(ent, next_code);
  w.flush();
}

template <class Source, class Sink> LzwResult lzw_expand(LzwExpandTables& t, Source& in, Sink& out) {
  using namespace lzw_detail;
  if (in.get_byte() != MAGIC_1 || in.get_byte() != MAGIC_2) return {LzwStatus::not_compressed, 0};
  const int flags = in.get_byte();
  if (flags < 0) return {LzwStatus::not_compressed, 0};
  const int max_bits = flags & BITS_MASK;
  if (max_bits > MAX_BITS) return {LzwStatus::too_many_bits, max_bits};
  const bool block_mode = (flags & BLOCK_MODE) != 0;
  const int max_code = 1 << max_bits;  // codes below it get table entries

  uint8_t* const ob = t.area + LITERALS;  // expanded bytes not yet handed on, and history
  for (int c = 0; c < 256; ++c) {
    t.area[c] = t.suffix[c] = t.first[c] = static_cast<uint8_t>(c);
    t.length[c] = 1;
    t.at[c] = static_cast<int32_t>(c - LITERALS);
  }

  CodeReader<Source> r{in, t.in, max_bits};
  ExpandedBytes<Sink> expanded{out, ob};
  int next_code = block_mode ? FIRST : CLEAR;
  const int clear_code = block_mode ? CLEAR : MAX_CODES;  // no CLEAR outside block mode
  long n = 0;  // bytes in ob

  int code;
  if (!r.read(code, next_code)) return expanded.finish(n, max_bits, LzwStatus::ok);
  if (code >= 256) return expanded.finish(n, max_bits, LzwStatus::corrupt);
  ob[0] = static_cast<uint8_t>(code);
  n = 1;
  int prev_code = code, prev_len = 1;
  uint8_t prev_first = static_cast<uint8_t>(code);
  int32_t prev_at = 0;

  while (r.read(code, next_code)) {
    if (n > OUT_HISTORY + IO_CHUNK) {
      const long moved = expanded.keep_history(n);
      for (int c = 256; c < next_code; ++c)
        if (t.at[c] != STALE) t.at[c] = t.at[c] >= moved ? static_cast<int32_t>(t.at[c] - moved) : STALE;
      prev_at -= static_cast<int32_t>(moved);
      n = OUT_HISTORY;
    }
    uint8_t* const dst = ob + n;
    int len;
    uint8_t first_byte;
    if (code >= next_code || code == clear_code) [[unlikely]] {
      if (code == clear_code) {
        r.clear();
        next_code = CLEAR;
        if (!r.read(code, next_code)) break;
        // After a CLEAR only a literal can follow; anything else would define a string by itself.
        if (code >= 256) return expanded.finish(n, max_bits, LzwStatus::corrupt);
        *dst = static_cast<uint8_t>(code);
        len = 1;
        first_byte = static_cast<uint8_t>(code);
      } else {
        if (code > next_code || next_code >= max_code) return expanded.finish(n, max_bits, LzwStatus::corrupt);
        // The code being defined: the previous string and its own first byte.
        const uint8_t* src = ob + prev_at;
        for (int i = 0; i < prev_len; i += 16) copy16(dst + i, src + i);
        dst[prev_len] = prev_first;
        len = prev_len + 1;
        first_byte = prev_first;
      }
    } else {
      len = t.length[code];
      first_byte = t.first[code];
      const int32_t from = t.at[code];
      if (from != STALE) [[likely]] {
        const uint8_t* src = ob + from;
        copy16(dst, src);
        for (int i = 16; i < len; i += 16) copy16(dst + i, src + i);
      } else {
        uint8_t* p = dst + len - 1;
        int c = code;
        while (c >= 256) {
          *p-- = t.suffix[c];
          c = t.prefix[c];
        }
        *p = static_cast<uint8_t>(c);
      }
    }
    if (next_code < max_code) {
      t.prefix[next_code] = static_cast<uint16_t>(prev_code);
      t.suffix[next_code] = first_byte;
      t.first[next_code] = prev_first;
      t.length[next_code] = static_cast<uint16_t>(prev_len + 1);
      t.at[next_code] = prev_at;
      if (++next_code > r.width_limit) r.end_group();
    }
    prev_code = code;
    prev_len = len;
    prev_first = first_byte;
    prev_at = static_cast<int32_t>(n);
    n += len;
  }
  return expanded.finish(n, max_bits, LzwStatus::ok);
}
