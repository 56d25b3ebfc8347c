// The standard floppy formats, and a fresh empty FAT12 volume as DOS FORMAT lays it out.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "drives/fat/directory.h"
#include "drives/fat/fat_volume.h"
#include "drives/fat/image_file.h"

namespace pc::fat {
namespace {

// bytes, sectors a track, heads, cylinders, sectors a cluster, root entries, media, FAT sectors
constexpr FloppyFormat FORMATS[] = {
    {163840, 8, 1, 40, 1, 64, 0xFE, 1},    {184320, 9, 1, 40, 1, 64, 0xFC, 2},
    {327680, 8, 2, 40, 2, 112, 0xFF, 1},   {368640, 9, 2, 40, 2, 112, 0xFD, 2},
    {737280, 9, 2, 80, 2, 112, 0xF9, 3},   {1228800, 15, 2, 80, 1, 224, 0xF9, 7},
    {1474560, 18, 2, 80, 1, 224, 0xF0, 9}, {2949120, 36, 2, 80, 2, 240, 0xF0, 9},
};

// The boot sector: a jump over the parameter block (DOS 4's, with a serial number) to code that
// hands the machine back to the BIOS, as on a disk that is not bootable.
void boot_sector(const FloppyFormat& f, uint8_t* b) {
  std::memset(b, 0, 512);
  const uint8_t jump[] = {0xEB, 0x3C, 0x90};
  std::memcpy(b, jump, sizeof jump);
  std::memcpy(b + 3, "QVRPC1.0", 8);
  put_u16(b, 11, 512);
  b[13] = f.sectors_per_cluster;
  put_u16(b, 14, 1);
  b[16] = 2;
  put_u16(b, 17, f.root_entries);
  put_u16(b, 19, f.bytes / 512);
  b[21] = f.media;
  put_u16(b, 22, f.fat_sectors);
  put_u16(b, 24, f.sectors_per_track);
  put_u16(b, 26, f.heads);
  b[38] = 0x29;
  uint32_t serial = static_cast<uint32_t>(std::time(nullptr));
  put_u16(b, 39, serial & 0xFFFF);
  put_u16(b, 41, serial >> 16);
  std::memcpy(b + 43, "NO NAME    ", 11);
  std::memcpy(b + 54, "FAT12   ", 8);
  const uint8_t code[] = {0xCD, 0x18, 0xEB, 0xFE};  // int 18h; jmp $
  std::memcpy(b + 62, code, sizeof code);
  b[510] = 0x55;
  b[511] = 0xAA;
}

}  // namespace

const FloppyFormat* floppy_format(uint32_t bytes) {
  for (const FloppyFormat& f : FORMATS)
    if (f.bytes == bytes) return &f;
  return nullptr;
}

int format_image(int fd, uint32_t bytes, std::string& why) {
  const FloppyFormat* f = floppy_format(bytes);
  if (!f) {
    why = std::to_string(bytes) + " bytes is no floppy disk size";
    return DOS_GENERAL_FAILURE;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) return why = std::strerror(errno), DOS_WRITE_FAULT;
  ImageFile image{fd, bytes};
  // Every sector after the boot sector zeroed (an empty file is zeros once it has the size), then
  // the FATs' first entries, then the boot sector.
  if (st.st_size == 0) {
    if (ftruncate(fd, bytes) != 0) return why = std::strerror(errno), DOS_WRITE_FAULT;
  } else {
    std::vector<uint8_t> zeros(65536, 0);
    for (uint32_t at = 512; at < bytes; at += static_cast<uint32_t>(zeros.size())) {
      size_t n = std::min<size_t>(zeros.size(), bytes - at);
      if (!image.write(at, zeros.data(), n)) return why = std::strerror(errno), DOS_WRITE_FAULT;
    }
  }
  const uint8_t fat_head[3] = {f->media, 0xFF, 0xFF};
  for (uint32_t copy = 0; copy < 2; ++copy)
    if (!image.write(512 + uint64_t{copy} * f->fat_sectors * 512, fat_head, sizeof fat_head))
      return why = std::strerror(errno), DOS_WRITE_FAULT;
  uint8_t boot[512];
  boot_sector(*f, boot);
  if (!image.write(0, boot, sizeof boot) || ftruncate(fd, bytes) != 0) return why = std::strerror(errno), DOS_WRITE_FAULT;
  return DOS_OK;
}

int format_image(const std::string& path, uint32_t bytes, std::string& why) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    why = std::strerror(errno);
    return errno == ENOENT || errno == ENOTDIR ? DOS_PATH_NOT_FOUND : DOS_ACCESS_DENIED;
  }
  int rc = format_image(fd, bytes, why);
  ::close(fd);
  return rc;
}

}  // namespace pc::fat
