// The LZW coder of the .Z format (12-bit codes, block mode). It touches no file: the caller
// supplies the byte source and sink as types with these members, inlined at compile time:
//
//   Source: int get_byte();                     0..255, or -1 at the end
//           long read(uint8_t* buf, long n);    up to n bytes; 0 or less at the end
//   Sink:   void write(const uint8_t* buf, long n);
//
// The compressor takes its input with read only; the expander reads the three header bytes with
// get_byte and the codes with read.
// The caller owns the coder's tables, one set per direction, and may reuse them from one stream
// to the next; nothing is allocated per byte or per file. They are large (some 440 KB and 240 KB):
// give them static storage or allocate them, value-initialised (the compressor expects its
// lookup tables empty the first time).
#pragma once
#include <cstdint>

namespace lzw_detail {
struct CompressTables;
struct ExpandTables;
}  // namespace lzw_detail
using LzwCompressTables = lzw_detail::CompressTables;
using LzwExpandTables = lzw_detail::ExpandTables;

enum class LzwStatus { ok, not_compressed, too_many_bits, corrupt };

struct LzwResult {
  LzwStatus status;
  int bits;  // with too_many_bits: the stream's maximum width
};

template <class Source, class Sink> void lzw_compress(LzwCompressTables& tables, Source& in, Sink& out);
template <class Source, class Sink> LzwResult lzw_expand(LzwExpandTables& tables, Source& in, Sink& out);

#include "tav/lzw_impl.h"
