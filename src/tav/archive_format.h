// The records of a TAV archive, read and written field by field, little-endian; the entry
// checksum; stored names.
#pragma once
#include <cstddef>
#include <cstdint>

#include "pc/dos.h"

constexpr int DISK_HEADER_SIZE = 78;
constexpr int FILE_HEADER_SIZE = 91;
constexpr int STORED_NAME_SIZE = 50;  // 49 characters and the terminator
constexpr uint16_t TAV_VERSION = 2;

constexpr uint16_t MODE_DIRECTORY = 0x4000;
constexpr uint16_t MODE_CHAR_DEVICE = 0x2000;

struct DiskHeader {
  uint16_t version = 0;
  uint16_t disk_number = 0;
  int32_t first_header_offset = 0;
  char last_disk = 0;               // 'Y', 'N', or 0 while a first volume is open
  int32_t creation_time = 0;
  char name[65] = "";
};

// The status record as DOS's stat() lays it out.
struct FileStatus {
  int16_t device = 0;
  int16_t inode = 0;
  uint16_t mode = 0;
  int16_t link_count = 0;
  int16_t user = 0;
  int16_t group = 0;
  int16_t raw_device = 0;
  int32_t size = 0;
  int32_t access_time = 0;
  int32_t modification_time = 0;
  int32_t change_time = 0;
};

struct FileHeader {
  char name[STORED_NAME_SIZE] = "";
  int32_t stored_time = 0;
  uint16_t attributes = 0;
  FileStatus status;
  int32_t stored_length = 0;
  char compressed = 'N';
};

void encode_disk_header(const DiskHeader& h, uint8_t out[DISK_HEADER_SIZE]);
void decode_disk_header(const uint8_t in[DISK_HEADER_SIZE], DiskHeader& h);
void encode_file_header(const FileHeader& h, uint8_t out[FILE_HEADER_SIZE]);
void decode_file_header(const uint8_t in[FILE_HEADER_SIZE], FileHeader& h);

// Field offsets inside an encoded file_header, for code that follows headers through a buffer.
constexpr int FH_MODE = 60;
constexpr int FH_SIZE = 70;
constexpr int FH_STORED_LENGTH = 86;
constexpr int FH_COMPRESSED = 90;

uint16_t get_u16(const uint8_t* p);
uint32_t get_u32(const uint8_t* p);
void put_u16(uint8_t* p, uint16_t v);
void put_u32(uint8_t* p, uint32_t v);

// The entry checksum: the running 16-bit sum of bytes taken as signed 8-bit values.
uint16_t checksum_add(uint16_t sum, const uint8_t* bytes, size_t n);

// Stored names. normalise_name gives the name as stored: every backslash turned into '/', every
// letter lower case; false (and an empty out) when the name has more than 49 characters.
bool normalise_name(const char* name, char out[STORED_NAME_SIZE]);
// The header's name for a normalised path: without a leading drive (a letter and ':').
const char* header_name(const char* entry_path);

// The status record of a path as DOS would give it (the PC's stat), with the DOS attributes, and
// the PC's own record in `found` when asked. Returns 0, or a DOS error when the path cannot be read.
int read_file_status(const char* path, FileStatus& st, uint16_t& attributes, pc::DosStat* found = nullptr);
// The status record of what dos_stat gave.
void file_status_of(const pc::DosStat& ds, FileStatus& st, uint16_t& attributes);
