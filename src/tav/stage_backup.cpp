// The backup side of the compression staging: the LZW form of a file in memory, or for a large
// file in the temporary file.
#include "tav/stage_backup.h"

#include <vector>

#include "pc/console.h"
#include "pc/dos.h"
#include "pc/file_handles.h"
#include "tav/archive_format.h"
#include "tav/backup.h"
#include "tav/compress_ahead.h"
#include "tav/lzw.h"
#include "tav/run_settings.h"
#include "tav/staging.h"

namespace {

LzwCompressTables compress_tables;
uint16_t in_sum = 0;
int temp_fd = -1;       // the temporary file, open from the first file compressed to the end
int32_t in_left = 0;    // bytes of the file (its size when its status was read) not read yet
bool in_failed = false; // a read of the file failed
int32_t temp_length = 0;  // the temporary file's length
pc::KnownIdentity temp_identity;
// The compressed form of a file of up to MAX_FORM_IN_MEMORY bytes, made by a worker or here: it
// goes from memory into the archive, without the temporary file.
constexpr int32_t MAX_FORM_IN_MEMORY = 4 << 20;
std::vector<uint8_t> form;
bool form_ahead = false;  // `form` holds what a worker made of the file being stored, in_sum its sum

// Reads up to max bytes of the file being stored, summing them; -1 at its end. Bytes beyond the
// size that its status gave are left out, so that the stream holds what the header says.
long stage_fill(uint8_t* buffer, long max) {
  if (in_left == 0 || in_failed) return -1;
  uint32_t got = 0;
  if (max > in_left) max = in_left;
  if (pc::dos_read(source_fd, buffer, static_cast<uint32_t>(max), got) != 0) {
    in_failed = true;
    return -1;
  }
  if (got == 0) return -1;
  in_left -= static_cast<int32_t>(got);
  in_sum = checksum_add(in_sum, buffer, got);
  return static_cast<long>(got);
}

bool seek_failed(int fd, int32_t offset, int from, int32_t& position, const char* path) {
  if (pc::dos_seek(fd, offset, from, position) == 0) return false;
  pc::err_printf("Seek error for file %s\n", path);
  return true;
}

// Writes compressed bytes to the temporary file; a full disk ends the run.
void stage_write(const uint8_t* bytes, long n) {
  uint32_t done = 0;
  if (pc::dos_write(temp_fd, bytes, static_cast<uint32_t>(n), done) != 0 || done != static_cast<uint32_t>(n)) {
    pc::err_printf("Write error\n");
    end_run(255);
  }
}

}  // namespace

int open_source(const char* path, int32_t size, int& handle) {
  form_ahead = false;
  if (run_settings.compress_files && size >= 50) {
    form_ahead = take_ahead(path, size, form, in_sum, handle);
    if (handle >= 0) return 0;
  }
  return pc::dos_open(path, pc::OPEN_READ, handle);
}

bool stage_file(uint16_t& sum, int& data_fd, const uint8_t*& data) {
  int32_t size = entry_header.status.size;
  sum = 0;
  data_fd = source_fd;
  data = nullptr;
  if (!run_settings.compress_files || size < 50) {
    entry_header.stored_length = size;
    entry_header.compressed = 'N';
    return true;
  }
  if (!run_settings.quiet) pc::out_printf("   Compressing......");
  // One temporary file for the run, rewritten from its start for every file that it takes: it is
  // created and given its attributes once, and never closed between files.
  int32_t position = 0;
  if (temp_fd < 0 && pc::dos_create(run_settings.temp_file, 0, temp_fd) != 0) {
    temp_fd = -1;
    pc::err_printf("Can't create %s\n", run_settings.temp_file);
    end_run(1);
  }
  // A form held in memory goes from there into the archive; a larger one through the file.
  const bool in_memory = size <= MAX_FORM_IN_MEMORY;
  if (!in_memory && seek_failed(temp_fd, 0, pc::SEEK_FROM_START, position, run_settings.temp_file)) return false;
  in_failed = false;
  if (form_ahead) {
    form_ahead = false;
    in_left = 0;
  } else {
    in_sum = 0;
    in_left = size;
    StageSource source{stage_fill, nullptr};
    if (in_memory) {
      form.clear();
      form.reserve(static_cast<size_t>(size) / 2);
      FormSink sink{form};
      lzw_compress(compress_tables, source, sink);
    } else {
      StageSink sink{stage_write};
      lzw_compress(compress_tables, source, sink);
    }
  }
  if (!run_settings.quiet) pc::out_printf("  Done.");
  if (in_failed || in_left != 0) {
    pc::err_printf("\nRead error for file %s\n", entry_path);
    return false;
  }
  int32_t len = in_memory ? static_cast<int32_t>(form.size()) : 0;
  if (!in_memory) {
    if (seek_failed(temp_fd, 0, pc::SEEK_FROM_CURRENT, len, run_settings.temp_file)) return false;
    if (len < temp_length) {
      uint32_t none = 0;
      pc::dos_write(temp_fd, "", 0, none);  // the file ends where this file's form ends
    }
    temp_length = len;
  }
  if (len < size) {
    entry_header.stored_length = len;
    entry_header.compressed = 'Y';
    if (in_memory)
      data = form.data();
    else
      data_fd = temp_fd;
  } else {
    entry_header.stored_length = size;
    entry_header.compressed = 'N';
  }
  if (!data && seek_failed(data_fd, 0, pc::SEEK_FROM_START, position,
                           entry_header.compressed == 'Y' ? run_settings.temp_file : entry_path))
    return false;
  sum = in_sum;
  return true;
}

void close_stage() {
  if (temp_fd < 0) return;
  pc::dos_close(temp_fd);
  temp_fd = -1;
  temp_length = 0;
  temp_identity.forget();
}

bool is_stage_file(uint64_t device, uint64_t inode) {
  return temp_identity.is(temp_fd, device, inode);
}
