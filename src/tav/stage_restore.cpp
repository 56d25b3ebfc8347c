// The restore side of the compression staging: the expander between the archive stream and the
// restored file, the comparison or nowhere; its failure messages.
#include "tav/stage_restore.h"

#include <algorithm>
#include <cstring>

#include "pc/console.h"
#include "pc/dos.h"
#include "tav/cipher.h"
#include "tav/dialogs.h"
#include "tav/expand_ahead.h"
#include "tav/lzw.h"
#include "tav/restore_entries.h"
#include "tav/run_settings.h"
#include "tav/staging.h"
#include "tav/volume_reader.h"

// Expansion runs as a loop driven by lzw_expand: it pulls stored bytes through stage_read and
// stage_get_byte, which refill from the volume stream by way of stage_fill, and pushes expanded
// bytes into stage_write, which gathers them until stage_flush writes, compares or drops a chunk.
// The one stage object holds both buffers, the mode and the running sum, so reset_stage has to
// come before each run and after current_header describes the entry. Read, write and expander
// failures end the run instead of returning.
uint8_t compare_buf[BLOCK_BUF_SIZE];

namespace {

enum StageMode { MODE_EXTRACT = 1, MODE_VERIFY = 2, MODE_TEST = 3 };

struct Stage {
  uint8_t in[STAGE_BUF_SIZE];
  int in_pos = 0, in_fill = 0;
  uint8_t out[STAGE_BUF_SIZE];
  int out_fill = 0;
  int mode = MODE_TEST;
  int out_enabled = 1;
  int32_t left = 0;        // stored bytes of the entry not yet taken from the stream
  uint16_t out_sum = 0;
  int differences = 0;
};
Stage stage;
LzwExpandTables expand_tables;

void reset_stage(int mode, int out_enabled) {
  stage.in_pos = stage.in_fill = 0;
  stage.out_fill = 0;
  stage.out_sum = 0;
  stage.mode = mode;
  stage.out_enabled = out_enabled;
  stage.left = current_header.stored_length;
  entry_length = 0;
}

// The entry's next stored bytes from the archive stream, deciphered; -1 at the entry's end.
int stage_fill(uint8_t* buffer, int max) {
  if (stage.left == 0) return -1;
  int n = block_fill();
  if (n == 0) {
    pc::err_printf("\n* * * Unexpected EOF in %s\n", run_settings.volume_path);
    end_run(1);
  }
  // The smallest of the three limits wins: with 512 bytes offered, 100 left and room for 30720,
  // only 100 are taken, so the next entry's bytes stay in the stream.
  n = static_cast<int>(std::min<int32_t>({n, stage.left, max}));
  std::memcpy(buffer, block_buf, static_cast<size_t>(n));
  block_consume(n);
  // The last argument is 1 only for the entry's first chunk, recognised by left still being the
  // full stored length; left must therefore be reduced after this call.
  if (run_settings.password_set)
    keystream_xor(buffer, n, stage.left == current_header.stored_length ? 1 : 0);
  stage.left -= n;
  return n;
}

int stage_get_byte() {
  if (stage.in_pos >= stage.in_fill) {
    int n = stage_fill(stage.in, STAGE_BUF_SIZE);
    if (n == -1) return -1;
    stage.in_fill = n;
    stage.in_pos = 0;
  }
  return stage.in[stage.in_pos++];
}

// Refills at most once, so a count below want does not by itself mean the end; for a positive
// want, 0 does.
long stage_read(uint8_t* buffer, long want) {
  int waiting = stage.in_fill - stage.in_pos;
  if (waiting < want) {
    // With in_pos 30 and in_fill 40, a request for 12 moves the 10 waiting bytes to the front and
    // refills from index 10, keeping stream order.
    std::memmove(stage.in, stage.in + stage.in_pos, static_cast<size_t>(waiting));
    stage.in_pos = 0;
    stage.in_fill = waiting;
    int n = stage_fill(stage.in + waiting, STAGE_BUF_SIZE - waiting);
    if (n != -1) stage.in_fill += n;
    waiting = stage.in_fill;
    if (waiting < want) want = waiting;
  }
  std::memcpy(buffer, stage.in + stage.in_pos, static_cast<size_t>(want));
  stage.in_pos += static_cast<int>(want);
  return want;
}

void stage_flush() {
  if (stage.out_fill == 0) return;
  uint32_t n = static_cast<uint32_t>(stage.out_fill);
  uint32_t done = 0;
  switch (stage.mode) {
    case MODE_VERIFY:
      if (pc::dos_read(reader.target_fd, compare_buf, n, done) != 0 || done < n) {
        pc::err_printf("Read error for %s\n", reader.target_path);
        end_run(1);
      }
      if (bytes_differ(stage.out_fill, stage.out, compare_buf)) {
        pc::out_printf("* * * Compare error for file %s\n\n", reader.target_path);
        // With collecting off, stage_write adds nothing more, and out_fill is zeroed below, so no
        // later flush reads from the closed handle.
        stage.out_enabled = 0;
        pc::dos_close(reader.target_fd);
        reader.target_fd = -1;
        ++stage.differences;
        error_pause();
      }
      break;
    case MODE_EXTRACT:
      if (pc::dos_write(reader.target_fd, stage.out, n, done) != 0 || done < n) {
        pc::err_printf("Write error\n");
        end_run(255);
      }
      break;
    default:
      break;
  }
  stage.out_sum = checksum_add(stage.out_sum, stage.out, n);
  stage.out_fill = 0;
}

void stage_write(const uint8_t* buffer, long n) {
  // Counted before the loop, so the length stays complete even when the bytes are not collected.
  entry_length += n;
  // A difference found by a flush on the way stops the collecting at once.
  while (n > 0 && stage.out_enabled) {
    // With 30000 bytes held and 1000 arriving, 720 fill the buffer and are flushed, then 280 start
    // the next chunk.
    long room = STAGE_BUF_SIZE - stage.out_fill;
    long part = std::min(n, room);
    std::memcpy(stage.out + stage.out_fill, buffer, static_cast<size_t>(part));
    stage.out_fill += static_cast<int>(part);
    buffer += part;
    n -= part;
    if (stage.out_fill == STAGE_BUF_SIZE) stage_flush();
  }
}

uint16_t run_expander() {
  StageSource source{stage_read, stage_get_byte};
  StageSink sink{stage_write};
  LzwResult result = lzw_expand(expand_tables, source, sink);
  if (result.status != LzwStatus::ok) {
    lzw_report(result);
    end_run(1);
  }
  // stage_write flushes only full buffers, so the tail goes out here, before the sum is read.
  stage_flush();
  return stage.out_sum;
}

}  // namespace

uint16_t expand_entry(int test) {
  if (uint16_t sum = 0; !test && write_expanded_ahead(sum)) return sum;
  reset_stage(test ? MODE_TEST : MODE_EXTRACT, 1);
  return run_expander();
}

// When selected is 0 on entry, the data is expanded but not compared, and the sum is 0. After a
// difference the sum covers the chunks up to and including the differing one.
uint16_t expand_compare(int16_t& selected, int& errors) {
  reset_stage(MODE_VERIFY, selected);
  stage.differences = errors;
  uint16_t sum = run_expander();
  selected = static_cast<int16_t>(stage.out_enabled);
  errors = stage.differences;
  return sum;
}

void lzw_report(const LzwResult& result) {
  switch (result.status) {
    case LzwStatus::ok:
      break;
    case LzwStatus::not_compressed:
      pc::err_printf("file not in compressed format\n");
      break;
    case LzwStatus::too_many_bits:
      pc::err_printf("file compressed with %d bits, can only handle %d bits\n", result.bits, 12);
      break;
    case LzwStatus::corrupt:
      pc::err_printf("uncompress: corrupt input\n");
      break;
  }
}

int bytes_differ(long n, const uint8_t* a, const uint8_t* b) {
  return std::memcmp(a, b, static_cast<size_t>(n)) != 0 ? 1 : 0;
}
