// The backup side of the compression staging: the LZW form of a file in the temporary file.
#include "tav/stage_backup.h"

#include <cstring>

#include "pc/console.h"
#include "pc/dos.h"
#include "tav/archive_format.h"
#include "tav/backup.h"
#include "tav/lzw.h"
#include "tav/run_settings.h"
#include "tav/staging.h"

namespace {

LzwCompressTables compress_tables;
uint8_t out_buf[STAGE_BUF_SIZE];
int out_count = 0;
uint16_t in_sum = 0;
int temp_fd = -1;  // the output handle while compressing

// Reads up to max bytes of the file being stored, summing them; -1 at its end.
long stage_fill(uint8_t* buffer, long max) {
  uint32_t got = 0;
  if (pc::dos_read(source_fd, buffer, static_cast<uint32_t>(max), got) != 0 || got == 0) return -1;
  in_sum = checksum_add(in_sum, buffer, got);
  return static_cast<long>(got);
}

void stage_flush() {
  if (out_count == 0) return;
  uint32_t done = 0;
  if (pc::dos_write(temp_fd, out_buf, static_cast<uint32_t>(out_count), done) != 0 ||
      done != static_cast<uint32_t>(out_count)) {
    pc::err_printf("Write error\n");
    end_run(255);
  }
  out_count = 0;
}

// Collects the coder's output for the temporary file.
void stage_write(const uint8_t* bytes, long n) {
  while (n > 0) {
    long take = STAGE_BUF_SIZE - out_count < n ? STAGE_BUF_SIZE - out_count : n;
    std::memcpy(out_buf + out_count, bytes, static_cast<size_t>(take));
    out_count += static_cast<int>(take);
    bytes += take;
    n -= take;
    if (out_count == STAGE_BUF_SIZE) stage_flush();
  }
}

}  // namespace

uint16_t stage_file() {
  int32_t size = entry_header.status.size;
  if (!run_settings.compress_files || size < 50) {
    entry_header.stored_length = size;
    entry_header.compressed = 'N';
    return 0;
  }
  if (!run_settings.quiet) pc::out_printf("   Compressing......");
  if (pc::dos_create(run_settings.temp_file, 0, temp_fd) != 0) {
    pc::err_printf("Can't create %s\n", run_settings.temp_file);
    end_run(1);
  }
  out_count = 0;
  in_sum = 0;
  StageSource source{stage_fill, nullptr};
  StageSink sink{stage_write};
  lzw_compress(compress_tables, source, sink);
  stage_flush();
  if (!run_settings.quiet) pc::out_printf("  Done.");
  int32_t len = 0;
  pc::dos_seek(temp_fd, 0, pc::SEEK_FROM_CURRENT, len);
  if (len < size) {
    pc::dos_close(source_fd);
    source_fd = temp_fd;
    entry_header.stored_length = len;
    entry_header.compressed = 'Y';
  } else {
    pc::dos_close(temp_fd);
    entry_header.stored_length = size;
    entry_header.compressed = 'N';
  }
  temp_fd = -1;
  int32_t position = 0;
  pc::dos_seek(source_fd, 0, pc::SEEK_FROM_START, position);
  return in_sum;
}
