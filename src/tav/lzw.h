// The LZW coder of the .Z format (12-bit codes, block mode). It touches no file: the caller
// supplies the byte source and sink as types with these members, inlined at compile time:
//
//   Source: int get_byte();                     0..255, or -1 at the end
//           long read(uint8_t* buf, long n);    up to n bytes; 0 or less at the end
//   Sink:   void write(const uint8_t* buf, long n);
//
// The compressor takes its input with read only; the expander reads the three header bytes with
// get_byte and the codes with read.
// Tables are fixed in size and reused; nothing is allocated per byte or per file.
#pragma once
#include <cstdint>

enum class LzwStatus { ok, not_compressed, too_many_bits, corrupt };

struct LzwResult {
  LzwStatus status;
  int bits;  // with too_many_bits: the stream's maximum width
};

template <class Source, class Sink> void lzw_compress(Source& in, Sink& out);
template <class Source, class Sink> LzwResult lzw_expand(Source& in, Sink& out);

// Writes the expander's failure message for a result to standard error (nothing for ok), in every
// mode: a test or verify run that stops at a corrupt stream says why. The caller then ends the run
// with status 1.
void lzw_report(const LzwResult& result);

#include "tav/lzw_impl.h"
