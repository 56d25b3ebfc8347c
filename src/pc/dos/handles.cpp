// DOS file handles: create, open, read, write, seek and close. Handles 0 to 2 are standard
// input, output and error; the others are the devices NUL and CON or files open on a medium
// (medium.h) in this process's table. Declared in dos.h and file_handles.h.
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <variant>

#include "dos/host_medium.h"
#include "dos/medium.h"
#include "pc/break_key.h"
#include "pc/console.h"
#include "pc/dos.h"
#include "pc/file_handles.h"

namespace pc {
namespace {

constexpr int MAX_HANDLES = 255;

enum class Kind { closed, file, standard_input, standard_output, standard_error, nul, con };

struct OpenFile {
  Kind kind = Kind::closed;
  int fd = -1;  // of the standard handles
  bool readable = false, writable = false;
  std::unique_ptr<MediumFile> file;
};

class HandleTable {
 public:
  HandleTable() {
    files_[HANDLE_STDIN] = {Kind::standard_input, 0, true, false, nullptr};
    files_[HANDLE_STDOUT] = {Kind::standard_output, 1, false, true, nullptr};
    files_[HANDLE_STDERR] = {Kind::standard_error, 2, false, true, nullptr};
  }
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  OpenFile* get(int handle) {
    if (handle < 0 || handle >= MAX_HANDLES || files_[handle].kind == Kind::closed) return nullptr;
    return &files_[handle];
  }
  // The lowest free handle for the file, as DOS gives them; the file is closed when the table
  // is full.
  int add(OpenFile f, int& handle) {
    for (int h = 0; h < MAX_HANDLES; ++h) {
      if (files_[h].kind == Kind::closed) {
        files_[h] = std::move(f);
        handle = h;
        return DOS_OK;
      }
    }
    return DOS_TOO_MANY_OPEN_FILES;
  }
  // Closes the handle: 0, or the error of the file's last writes.
  int remove(int handle) {
    OpenFile& f = files_[handle];
    int rc = f.file ? std::visit([](auto& file) { return file.close(); }, *f.file) : DOS_OK;
    f = OpenFile{};
    return rc;
  }

 private:
  OpenFile files_[MAX_HANDLES];
};

HandleTable& table() {
  // Never destroyed: the programs' end-of-process handlers may still use handles; the host
  // closes the descriptors when the process ends.
  static HandleTable& t = *new HandleTable;
  return t;
}

// A handle for what an open or a create found, readable and writable as asked.
int add_opened(Opened& o, bool readable, bool writable, int& handle) {
  if (o.is_device) {
    if (o.device == "NUL") return table().add({Kind::nul, -1, true, true, nullptr}, handle);
    if (o.device == "CON") return table().add({Kind::con, -1, true, true, nullptr}, handle);
    return DOS_ACCESS_DENIED;  // no printer or serial port is attached
  }
  return table().add({Kind::file, -1, readable, writable, std::move(o.file)}, handle);
}

// The file open as handle, or null for a device or a handle not open.
MediumFile* file_of(int handle) {
  OpenFile* f = table().get(handle);
  return f ? f->file.get() : nullptr;
}

}  // namespace

int host_descriptor(int handle, int& fd) {
  OpenFile* f = table().get(handle);
  if (!f) return DOS_INVALID_HANDLE;
  fd = f->file ? std::visit([](auto& file) { return file.descriptor(); }, *f->file) : f->fd;
  return DOS_OK;
}

int file_at(int handle, FileAt& file) {
  int fd = -1;
  if (host_descriptor(handle, fd) != DOS_OK || fd < 0) return DOS_INVALID_HANDLE;
  file.fd = fd;
  return DOS_OK;
}

long read_at(const FileAt& file, void* buffer, size_t count, int64_t offset) {
  ssize_t n;
  do {
    n = pread(file.fd, buffer, count, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  return static_cast<long>(n);
}

namespace {

int create(const char* path, uint16_t attributes, bool must_be_new, int& handle) {
  poll_break();
  if (attributes & (ATTR_VOLUME | ATTR_DIRECTORY)) return DOS_ACCESS_DENIED;
  Opened o;
  if (int rc = medium_of(path).create(path, attributes, must_be_new, o)) return rc;
  return add_opened(o, true, true, handle);
}

}  // namespace

int dos_create(const char* path, uint16_t attributes, int& handle) { return create(path, attributes, false, handle); }

int dos_create_new(const char* path, uint16_t attributes, int& handle) { return create(path, attributes, true, handle); }

int dos_open(const char* path, int mode, int& handle) {
  poll_break();
  int access = mode & 7;  // the sharing and inheritance bits above are accepted and not needed
  if (access > OPEN_READ_WRITE || mode < 0 || mode > 0xff) return DOS_INVALID_ACCESS;
  Opened o;
  if (int rc = medium_of(path).open(path, access, o)) return rc;
  return add_opened(o, access != OPEN_WRITE, access != OPEN_READ, handle);
}

int host_file_identity(int handle, uint64_t& device, uint64_t& inode) {
  MediumFile* f = file_of(handle);
  return f ? std::visit([&](auto& file) { return file.identity(device, inode); }, *f) : DOS_INVALID_HANDLE;
}

bool KnownIdentity::is(int handle, uint64_t device, uint64_t inode) {
  if (handle < 0) return false;
  if (!read_) {
    if (host_file_identity(handle, device_, inode_) != 0) return false;
    read_ = true;
  }
  return device == device_ && inode == inode_;
}

int set_handle_attributes(int handle, uint16_t attributes) {
  poll_break();
  OpenFile* f = table().get(handle);
  if (!f) return DOS_INVALID_HANDLE;
  if (!f->file) return DOS_ACCESS_DENIED;
  return std::visit([&](auto& file) { return file.set_attributes(attributes); }, *f->file);
}

int dos_close(int handle) {
  poll_break();
  if (!table().get(handle)) return DOS_INVALID_HANDLE;
  return table().remove(handle);
}

int dos_read(int handle, void* buffer, uint32_t count, uint32_t& done) {
  poll_break();
  done = 0;
  OpenFile* f = table().get(handle);
  if (!f) return DOS_INVALID_HANDLE;
  switch (f->kind) {
    case Kind::nul: return DOS_OK;
    case Kind::con:
    case Kind::standard_input: return read_all(0, static_cast<char*>(buffer), count, done);
    case Kind::file:
      if (!f->readable) return DOS_ACCESS_DENIED;
      return std::visit([&](auto& file) { return file.read(buffer, count, done); }, *f->file);
    default: return DOS_ACCESS_DENIED;
  }
}

int dos_write(int handle, const void* buffer, uint32_t count, uint32_t& done) {
  poll_break();
  done = 0;
  OpenFile* f = table().get(handle);
  if (!f) return DOS_INVALID_HANDLE;
  const char* bytes = static_cast<const char*>(buffer);
  switch (f->kind) {
    case Kind::nul: break;
    case Kind::standard_error: err_write(bytes, count); break;
    case Kind::file:
      if (!f->writable) return DOS_ACCESS_DENIED;
      return std::visit([&](auto& file) { return file.write(bytes, count, done); }, *f->file);
    default: out_write(bytes, count); break;  // standard input and output and CON: the console
  }
  done = count;
  return DOS_OK;
}

int dos_seek(int handle, int32_t offset, int from, int32_t& position) {
  poll_break();
  OpenFile* f = table().get(handle);
  if (!f) return DOS_INVALID_HANDLE;
  if (from < SEEK_FROM_START || from > SEEK_FROM_END) return DOS_INVALID_FUNCTION;
  if (!f->file) {
    position = 0;  // devices have no position
    return DOS_OK;
  }
  return std::visit(
      [&](auto& file) -> int {
        int64_t base = 0;
        if (from == SEEK_FROM_CURRENT) {
          if (int rc = file.position(base)) return rc;
        } else if (from == SEEK_FROM_END) {
          if (int rc = file.size(base)) return rc;
        }
        int64_t target = base + offset;
        if (target < 0 || target > INT32_MAX) return DOS_INVALID_FUNCTION;
        if (int rc = file.move_to(target)) return rc;
        position = static_cast<int32_t>(target);
        return DOS_OK;
      },
      *f->file);
}

int dos_get_file_time(int handle, uint16_t& date, uint16_t& time) {
  poll_break();
  OpenFile* f = table().get(handle);
  if (!f) return DOS_INVALID_HANDLE;
  if (!f->file) return get_descriptor_time(f->fd, date, time);
  return std::visit([&](auto& file) { return file.file_time(false, date, time); }, *f->file);
}

int dos_set_file_time(int handle, uint16_t date, uint16_t time) {
  poll_break();
  OpenFile* f = table().get(handle);
  if (!f) return DOS_INVALID_HANDLE;
  if (!f->file) return set_descriptor_time(f->fd, date, time);
  return std::visit([&](auto& file) { return file.file_time(true, date, time); }, *f->file);
}

int dos_create_unnamed(const char* path, int& handle) {
  poll_break();
  std::unique_ptr<MediumFile> file;
  if (int rc = medium_of(path).create_unnamed(path, file)) return rc;
  return table().add({Kind::file, -1, true, true, std::move(file)}, handle);
}

int dos_name_unnamed(int handle, const char* name) {
  poll_break();
  MediumFile* f = file_of(handle);
  return f ? std::visit([&](auto& file) { return file.give_name(name); }, *f) : DOS_INVALID_HANDLE;
}

}  // namespace pc
