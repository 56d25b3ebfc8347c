// Files of a disk image open as handles: created, opened, read and written on the image's FAT
// volume. Declared in image_medium.h.
#include "dos/image_medium.h"

#include "drives/image_paths.h"

namespace pc {
namespace {

// A file of an image, closed on the volume with its handle.
class ImageFile final : public MediumFile {
 public:
  ImageFile(const MountedImage& image, const fat::OpenFile& file, std::string inside)
      : image_(image), file_(file), inside_(std::move(inside)) {}
  // The destructor has no way to return the result of close, so a caller that needs the error of
  // the last writes calls close itself before letting the file go.
  ~ImageFile() override { close(); }
  ImageFile(const ImageFile&) = delete;
  ImageFile& operator=(const ImageFile&) = delete;

  int read(void* buffer, uint32_t count, uint32_t& done) override {
    return image_.volume->read(file_, buffer, count, done);
  }
  int write(const char* bytes, uint32_t count, uint32_t& done) override {
    return image_.volume->write(file_, bytes, count, done);
  }
  int position(int64_t& at) override {
    at = file_.position;
    return DOS_OK;
  }
  int size(int64_t& bytes) override {
    bytes = file_.size;
    return DOS_OK;
  }
  int move_to(int64_t at) override {
    // Only this handle's own position changes, with no call to the volume. The cast relies on the
    // range that medium.h sets for at, 0 to INT32_MAX; a negative value would wrap to a huge
    // offset.
    file_.position = static_cast<uint32_t>(at);
    return DOS_OK;
  }
  int file_time(bool set, uint16_t& date, uint16_t& time) override {
    return set ? image_.volume->set_file_time(file_, date, time) : image_.volume->get_file_time(file_, date, time);
  }
  int identity(uint64_t& device, uint64_t& inode) override {
    device = image_file_device(image_);
    inode = file_.place;
    return DOS_OK;
  }
  int set_attributes(uint16_t attributes) override {
    // Goes by the path kept from the open, not by the open file, because the volume sets
    // attributes by name.
    return image_.volume->set_attributes(inside_, static_cast<uint8_t>(attributes));
  }
  int give_name(const char*) override { return DOS_INVALID_HANDLE; }
  int descriptor() const override { return -1; }
  int close() override {
    if (!open_) return DOS_OK;
    // Cleared before the volume is called, so that a close that fails is not tried again by the
    // destructor, and an explicit close followed by destruction closes the file on the volume
    // once.
    open_ = false;
    return image_.volume->close(file_);
  }

 private:
  MountedImage image_;
  fat::OpenFile file_;
  std::string inside_;
  bool open_ = true;
};

}  // namespace

int open_in_image(const char* path, bool create, bool must_be_new, uint16_t attributes, int access, Opened& out) {
  ImagePath p;
  if (int rc = image_path(path, create || access != OPEN_READ, p))
    return create && rc == DOS_FILE_NOT_FOUND ? DOS_PATH_NOT_FOUND : rc;  // as on the host
  if (p.is_device) {
    // A device name counts as an existing file, so create-new fails on it, while a plain create or
    // open succeeds and hands back the device's name with out.file left empty.
    if (must_be_new) return DOS_FILE_EXISTS;
    out.is_device = true;
    out.device = p.device;
    return DOS_OK;
  }
  if (p.parts.empty()) return DOS_ACCESS_DENIED;  // the root
  fat::OpenFile f;
  // The attributes and must_be_new matter to a create alone, and access to an open. On an error
  // out.file stays as the caller passed it, since the handle's object is made after the check.
  int rc = create ? p.image.volume->create(p.inside, static_cast<uint8_t>(attributes), f, must_be_new)
                  : p.image.volume->open(p.inside, access, f);
  if (rc) return rc;
  out.file = std::make_unique<ImageFile>(p.image, f, p.inside);
  return DOS_OK;
}

}  // namespace pc
