// File attributes: read-only on the host's permission bits, the others in user.DOSATTRIB.
// Declared in host_attributes.h and host_medium.h.
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "dos/host_attributes.h"
#include "dos/host_medium.h"
#include "drives/host_paths.h"

namespace pc {
namespace {

constexpr const char* XATTR_NAME = "user.DOSATTRIB";
constexpr uint16_t KEPT_BITS = ATTR_READ_ONLY | ATTR_HIDDEN | ATTR_SYSTEM | ATTR_ARCHIVE;
constexpr uint16_t XATTR_BITS = ATTR_HIDDEN | ATTR_SYSTEM | ATTR_ARCHIVE;

// The bits of a stored value "0x%x" (a terminator from other writers is allowed); false when
// there is none or it has another form.
bool parse_value(const char* value, ssize_t length, uint16_t& bits) {
  if (length < 3 || length > 15 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) return false;
  char text[16] = {};
  for (ssize_t i = 0; i < length; ++i) text[i] = value[i];
  char* end = nullptr;
  unsigned long v = std::strtoul(text + 2, &end, 16);
  if (end == text + 2 || *end != '\0') return false;
  bits = static_cast<uint16_t>(v & XATTR_BITS);
  return true;
}

uint16_t missing_value(bool directory) { return directory ? 0 : ATTR_ARCHIVE; }

// "0x%x" of the kept bits (at most two hex digits), written directly: it is made for every
// restored file.
int format_value(uint16_t attributes, char (&text)[16]) {
  static const char DIGITS[] = "0123456789abcdef";
  const unsigned bits = attributes & KEPT_BITS;
  int n = 0;
  text[n++] = '0';
  text[n++] = 'x';
  if (bits > 0xF) text[n++] = DIGITS[bits >> 4];
  text[n++] = DIGITS[bits & 0xF];
  text[n] = '\0';
  return n;
}

// The attributes of an entry whose status is st from the stored value that `get` reads into a
// buffer (its length, or -1).
template <class Get> uint16_t attributes_from(const struct stat& st, Get get) {
  bool directory = S_ISDIR(st.st_mode);
  char value[16];
  ssize_t n = get(value, sizeof value);
  uint16_t bits = 0;
  if (n < 0 || !parse_value(value, n, bits)) bits = missing_value(directory);
  if (directory) bits |= ATTR_DIRECTORY;
  if (!(st.st_mode & S_IWUSR)) bits |= ATTR_READ_ONLY;
  return bits;
}

// getxattrat(2) of kernels from 6.13, which the C library here does not wrap: the value of a
// name in a directory (a link not followed) without a walk of the whole host path.
#if defined(__x86_64__) || defined(__aarch64__)
constexpr long GETXATTRAT = 464;  // the same number on both
struct XattrArgs {
  uint64_t value;
  uint32_t size;
  uint32_t flags;
};
ssize_t value_at(int dir_fd, const char* name, char* value, size_t size) {
  XattrArgs args{reinterpret_cast<uintptr_t>(value), static_cast<uint32_t>(size), 0};
  return syscall(GETXATTRAT, dir_fd, name, AT_SYMLINK_NOFOLLOW, XATTR_NAME, &args, sizeof args);
}
#else
ssize_t value_at(int, const char*, char*, size_t) {
  errno = ENOSYS;
  return -1;
}
#endif

}  // namespace

uint16_t host_attributes(const HostEntry& entry) {
  if (entry.name == ".")
    return attributes_from(entry.st, [&](char* value, size_t size) { return fgetxattr(entry.dir->fd, XATTR_NAME, value, size); });
  static bool has_getxattrat = true;
  if (has_getxattrat) {
    int error = 0;
    uint16_t bits = attributes_from(entry.st, [&](char* value, size_t size) {
      ssize_t n = value_at(entry.dir->fd, entry.name.c_str(), value, size);
      error = n < 0 ? errno : 0;
      return n;
    });
    if (error == 0 || error == ENODATA || error == ENOTSUP) return bits;
    // A kernel without the call, or a filter that refuses it: the path as before, from now on.
    if (error == ENOSYS || error == EPERM) has_getxattrat = false;
  }
  std::string host = entry.dir->host();
  append_name(host, entry.name);
  return attributes_from(entry.st, [&](char* value, size_t size) { return lgetxattr(host.c_str(), XATTR_NAME, value, size); });
}

bool store_attribute_bits(int fd, uint16_t attributes) {
  char text[16];
  int n = format_value(attributes, text);
  return fsetxattr(fd, XATTR_NAME, text, static_cast<size_t>(n), 0) == 0;
}

void mark_archive(int fd) {
  char value[16];
  ssize_t n = fgetxattr(fd, XATTR_NAME, value, sizeof value);
  uint16_t bits = 0;
  if (n < 0 || !parse_value(value, n, bits) || (bits & ATTR_ARCHIVE)) return;  // reads as set already
  struct stat st {};
  if (fstat(fd, &st) == 0) store_attribute_bits(fd, bits | ATTR_ARCHIVE | (st.st_mode & S_IWUSR ? 0 : ATTR_READ_ONLY));
}

int set_attributes_of(int fd, const struct stat& st, uint16_t attributes, bool no_value) {
  bool directory = S_ISDIR(st.st_mode);
  // A directory entry's own directory bit may come along (as stored in archives); nothing else
  // outside the four kept bits can be set.
  uint16_t extra = attributes & ~KEPT_BITS & ~(directory ? ATTR_DIRECTORY : 0);
  if (extra) return DOS_ACCESS_DENIED;
  mode_t final_mode = attributes & ATTR_READ_ONLY ? st.st_mode & ~mode_t{0222} : st.st_mode | S_IWUSR;
  // The extended attribute needs write permission: make the entry writable while it is stored.
  bool made_writable = !(st.st_mode & S_IWUSR);
  if (made_writable && fchmod(fd, (st.st_mode | S_IWUSR) & 07777) != 0) return DOS_ACCESS_DENIED;
  // An entry without a stored value reads as the default: that takes none.
  const bool needs_value = !no_value || (attributes & KEPT_BITS) != missing_value(directory);
  bool kept = !needs_value || store_attribute_bits(fd, attributes);
  int error = errno;
  if ((made_writable || final_mode != st.st_mode) && fchmod(fd, final_mode & 07777) != 0) return DOS_ACCESS_DENIED;
  if (!kept) {
    bool unsupported = error == ENOTSUP;
    // Without extended attributes only what reads back as the default is kept.
    if (!unsupported || (attributes & XATTR_BITS) != missing_value(directory)) return DOS_ACCESS_DENIED;
  }
  return DOS_OK;
}

int HostMedium::get_attributes(const char* path, uint16_t& attributes) {
  HostPath p;
  if (int rc = locate(path, p)) return rc;
  if (p.is_device) {
    attributes = 0;
    return DOS_OK;
  }
  if (!p.exists) return DOS_FILE_NOT_FOUND;
  attributes = host_attributes(p.at);
  return DOS_OK;
}

int HostMedium::set_attributes(const char* path, uint16_t attributes) {
  HostPath p;
  if (int rc = locate(path, p)) return rc;
  if (p.is_device) return DOS_ACCESS_DENIED;
  if (!p.exists) return DOS_FILE_NOT_FOUND;
  if (int rc = check_change(p.at)) return rc;
  // Set through a descriptor of the entry that was looked up, what it is checked on that
  // descriptor: a name swapped in the meantime is never followed.
  int fd = open_beneath(p.at.dir->fd, p.at.name, O_RDONLY | O_NONBLOCK);
  if (fd < 0 && errno == EACCES) fd = open_beneath(p.at.dir->fd, p.at.name, O_WRONLY | O_NONBLOCK);
  if (fd < 0) return DOS_ACCESS_DENIED;
  struct stat st {};
  int rc = fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) ? set_attributes_of(fd, st, attributes)
                                                                               : DOS_ACCESS_DENIED;
  close(fd);
  return rc;
}

}  // namespace pc
