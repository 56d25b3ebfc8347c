// A file of a disk image open as a handle (the operations of a MediumFile, medium.h), on the
// image's FAT volume.
#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "drives/image_paths.h"
#include "pc/dos_codes.h"

namespace pc {

// A file of an image, closed on the volume with its handle.
class ImageFile {
 public:
  ImageFile(const MountedImage& image, const fat::OpenFile& file, std::string inside)
      : image_(image), file_(file), inside_(std::move(inside)) {}
  ~ImageFile() { close(); }
  ImageFile(const ImageFile&) = delete;
  ImageFile& operator=(const ImageFile&) = delete;

  int read(void* buffer, uint32_t count, uint32_t& done) {
    return image_.volume->read(file_, buffer, count, done);
  }
  int write(const char* bytes, uint32_t count, uint32_t& done) {
    return image_.volume->write(file_, bytes, count, done);
  }
  int position(int64_t& at) {
    at = file_.position;
    return DOS_OK;
  }
  int size(int64_t& bytes) {
    bytes = file_.size;
    return DOS_OK;
  }
  int move_to(int64_t at) {
    file_.position = static_cast<uint32_t>(at);
    return DOS_OK;
  }
  int file_time(bool set, uint16_t& date, uint16_t& time) {
    return set ? image_.volume->set_file_time(file_, date, time) : image_.volume->get_file_time(file_, date, time);
  }
  int identity(uint64_t& device, uint64_t& inode) {
    device = image_file_device(image_);
    inode = file_.place;
    return DOS_OK;
  }
  int set_attributes(uint16_t attributes) {
    return image_.volume->set_attributes(inside_, static_cast<uint8_t>(attributes));
  }
  int give_name(const char*) { return DOS_INVALID_HANDLE; }
  int descriptor() const { return -1; }
  int close() {
    if (!open_) return DOS_OK;
    open_ = false;
    return image_.volume->close(file_);
  }

 private:
  MountedImage image_;
  fat::OpenFile file_;
  std::string inside_;
  bool open_ = true;
};

}  // namespace pc
