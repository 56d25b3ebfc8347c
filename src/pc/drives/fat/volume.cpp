// Mounting an image, and the services that look without changing: lookup, find, attributes,
// the label and the free space.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "drives/fat/volume_state.h"
#include "pc/dos_time.h"

namespace pc::fat {
namespace {

// The image's size and its layout as the boot sector gives it now.
int read_image_layout(int fd, Layout& out, std::string& why) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return why = std::strerror(errno), DOS_READ_FAULT;
  if (!S_ISREG(st.st_mode)) return why = "not a regular file", DOS_GENERAL_FAILURE;
  uint64_t size = static_cast<uint64_t>(st.st_size);
  if (size < 512) return why = size == 0 ? "the image is empty" : "the image is truncated", DOS_GENERAL_FAILURE;
  // One byte more than the boot sector is kept because read_layout() also takes the byte that
  // follows it; for an image of exactly 512 bytes that byte stays 0.
  uint8_t head[513] = {};
  // The volume's size is not known yet, so the file's size is the limit here. ImageFile does not
  // close the descriptor, which stays with the caller.
  ImageFile image{fd, size};
  if (!image.read(0, head, size > 512 ? 513 : 512)) return why = "the image cannot be read", DOS_READ_FAULT;
  if (!read_layout(head, head[512], size, out, why)) return DOS_GENERAL_FAILURE;
  return DOS_OK;
}

// Whether a descriptor holds a DOS disk; the descriptor is closed when not.
int check_image(int fd, std::string& why) {
  Layout l;
  int rc = read_image_layout(fd, l, why);
  if (rc) ::close(fd);
  return rc;
}

// An entry passes only if the mask has each of the directory, hidden and system bits that the
// entry has; other bits play no part. A hidden directory is refused by a mask with ATTR_DIRECTORY
// alone.
bool selected(uint8_t attributes, uint8_t mask) {
  return !((attributes & ATTR_DIRECTORY) && !(mask & ATTR_DIRECTORY)) &&
         !((attributes & ATTR_HIDDEN) && !(mask & ATTR_HIDDEN)) && !((attributes & ATTR_SYSTEM) && !(mask & ATTR_SYSTEM));
}

}  // namespace

int VolumeState::refresh() {
  uint32_t now;
  // unchanged() must come first: it sets `now`, which is needed below whichever condition fails.
  if (image.unchanged(now) && image.current && !fat.pending()) return DOS_OK;
  // Cleared before anything is overwritten, so that a failure on the way makes the next service
  // read everything again.
  image.current = false;
  std::string why;
  if (read_image_layout(image.fd, layout, why) != DOS_OK) return DOS_READ_FAULT;
  image.limit = layout.total_bytes();
  if (!fat.load(image, layout)) return DOS_READ_FAULT;
  // The count taken before the reads, not after: if it was 7 and another process writes during the
  // load, it becomes 8, and the next refresh() sees the difference and reads again.
  image.seen = now;
  image.current = true;
  return DOS_OK;
}

int VolumeState::refresh_for_change() { return read_only ? DOS_WRITE_PROTECTED : refresh(); }

void now_packed(uint16_t& date, uint16_t& time) { calendar_to_dos_time(calendar_time(), date, time); }

// Takes over the descriptor. Nothing is decoded here: image.current starts false, so the first
// service loads the layout and the FAT.
Volume::Volume(int fd, bool read_only) : state_(new VolumeState) {
  state_->image.fd = fd;
  state_->read_only = read_only;
}

Volume::~Volume() { ::close(state_->image.fd); }

int Volume::mount(const std::string& path, std::unique_ptr<Volume>& out, std::string& why) {
  bool read_only = false;
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  // Only a refusal of write access is worth a second try; other errors would come again.
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    read_only = true;
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) {
    why = std::strerror(errno);
    return errno == ENOENT || errno == ENOTDIR ? DOS_FILE_NOT_FOUND : errno == EISDIR ? DOS_GENERAL_FAILURE : DOS_ACCESS_DENIED;
  }
  // check_image() has already closed the descriptor on failure; on success the Volume closes it.
  if (int rc = check_image(fd, why)) return rc;
  out.reset(new Volume(fd, read_only));
  return DOS_OK;
}

// The caller keeps its own descriptor, and the volume works on a duplicate. Both share one file
// position, which does no harm since image transfers give their own offsets.
int Volume::mount(int fd, std::unique_ptr<Volume>& out, std::string& why) {
  int flags = fcntl(fd, F_GETFL);
  int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (flags < 0 || own < 0) {
    why = std::strerror(errno);
    if (own >= 0) ::close(own);
    return DOS_ACCESS_DENIED;
  }
  if (int rc = check_image(own, why)) return rc;
  out.reset(new Volume(own, (flags & O_ACCMODE) == O_RDONLY));
  return DOS_OK;
}

bool Volume::read_only() const { return state_->read_only; }

// An empty string stands both for a volume without a label and for one that cannot be read.
std::string Volume::label() {
  VolumeState& v = *state_;
  Directory root;
  if (v.refresh() || !read_directory(v.image, v.layout, v.fat, 0, root)) return {};
  for (size_t i = 0; i < root.count(); ++i) {
    SlotKind kind = slot_kind(root.slot(i));
    if (kind == SlotKind::end) break;
    if (kind != SlotKind::label) continue;
    std::string s(reinterpret_cast<const char*>(root.slot(i)), 11);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  return {};
}

int Volume::lookup(std::string_view path, Entry& out) {
  VolumeState& v = *state_;
  if (int rc = v.refresh()) return rc;
  Walk w;
  if (int rc = walk(v, path, w)) return rc;
  if (!w.exists) return DOS_FILE_NOT_FOUND;
  out = w.entry;
  return DOS_OK;
}

int Volume::find_first(std::string_view dir, std::string_view pattern, uint8_t mask, Search& s, Entry& out) {
  VolumeState& v = *state_;
  s = Search{};
  if (int rc = v.refresh()) return rc;
  Walk w;
  int rc = walk(v, dir, w);
  // A directory to search that is missing, invalid or a plain file is a path error here, not a
  // missing file.
  if (rc == DOS_FILE_NOT_FOUND || (rc == DOS_OK && !(w.exists && (w.entry.attributes & ATTR_DIRECTORY))))
    return DOS_PATH_NOT_FOUND;
  if (rc) return rc;
  // walk() stops at the parent, so the searched directory is added. For \A\B with A at cluster 5
  // and B at 9, the list {0, 5} becomes {0, 5, 9}: the search runs in 9 at depth 3. For the root
  // the list is already {0}.
  if (!w.root) w.ancestors.push_back(w.entry.first_cluster);
  if (entry_name(pattern, s.pattern, true) == NameForm::invalid) return DOS_NO_MORE_FILES;
  s.directory = w.ancestors.back();
  s.depth = static_cast<uint8_t>(w.ancestors.size());
  // Must come before the copy, since s.ancestors has a fixed size.
  if (w.ancestors.size() > std::size(s.ancestors)) return DOS_PATH_NOT_FOUND;
  std::copy(w.ancestors.begin(), w.ancestors.end(), s.ancestors);
  s.mask = mask;
  s.done = false;
  return find_next(s, out);
}

int Volume::find_next(Search& s, Entry& out) {
  VolumeState& v = *state_;
  if (s.done) return DOS_NO_MORE_FILES;
  if (int rc = v.refresh()) return rc;
  const Layout& l = v.layout;
  std::vector<uint32_t> ancestors(s.ancestors, s.ancestors + s.depth);
  // Labels are searched only when the volume bit stands alone, read-only and archive aside. With
  // ATTR_DIRECTORY added, the search returns ordinary entries instead.
  bool labels = (s.mask & ~(ATTR_READ_ONLY | ATTR_ARCHIVE)) == ATTR_VOLUME;
  // The directory is read from the slot the search has come to on, one cluster at a time.
  Directory dir;
  dir.first_cluster = s.directory;
  dir.per_cluster = l.cluster_bytes() / SLOT_BYTES;
  size_t blocks;
  // The root is read whole as a single block; another directory is read cluster by cluster into
  // one buffer that is used again.
  if (s.directory == 0) {
    if (!read_directory(v.image, l, v.fat, 0, dir)) return DOS_READ_FAULT;
    blocks = 1;
  } else {
    dir.clusters = v.fat.chain(s.directory, MAX_DIRECTORY_SLOTS / dir.per_cluster).clusters;
    blocks = dir.clusters.size();
    dir.slots.resize(l.cluster_bytes());
  }
  size_t per_block = s.directory == 0 ? dir.count() : dir.per_cluster;
  // s.next counts slots from the start of the directory. With 64 slots to a cluster and s.next at
  // 130, reading starts at block 2, and slot 130 is number 2 in the buffer.
  for (size_t k = s.next / per_block; k < blocks; ++k) {
    if (s.directory != 0 && !v.image.read(l.cluster_offset(dir.clusters[k]), dir.slots.data(), dir.slots.size()))
      return DOS_READ_FAULT;
    for (size_t i = std::max<size_t>(s.next, k * per_block); i < (k + 1) * per_block; ++i) {
      const uint8_t* slot = dir.slots.data() + (i - k * per_block) * SLOT_BYTES;
      SlotKind kind = slot_kind(slot);
      if (kind == SlotKind::end) {
        s.done = true;
        return DOS_NO_MORE_FILES;
      }
      if (kind != (labels ? SlotKind::label : SlotKind::entry) || !name_matches(s.pattern, slot)) continue;
      if (!labels) {
        if (!selected(slot[11], s.mask)) continue;
        // "." and ".." lead to directories already among the ancestors, so enterable() would
        // refuse them; they are let through by their first character.
        if ((slot[11] & ATTR_DIRECTORY) && slot[0] != '.' && !enterable(slot, ancestors, l)) continue;
      }
      // Saved only on a match, so the next call goes on just after the entry returned.
      s.next = static_cast<uint32_t>(i + 1);
      out = entry_of(slot, dir.place(l, i));
      return DOS_OK;
    }
  }
  s.done = true;
  return DOS_NO_MORE_FILES;
}

int Volume::get_attributes(std::string_view path, uint8_t& attributes) {
  Entry e;
  if (int rc = lookup(path, e)) return rc;
  attributes = e.attributes;
  return DOS_OK;
}

int Volume::space(Space& out) {
  VolumeState& v = *state_;
  // The figures come from the layout and FAT in memory, so they must be current first; on failure
  // `out` is left untouched.
  if (int rc = v.refresh()) return rc;
  out.total_clusters = v.layout.clusters;
  out.free_clusters = v.fat.free_clusters();
  out.sectors_per_cluster = static_cast<uint16_t>(v.layout.sectors_per_cluster);
  out.bytes_per_sector = static_cast<uint16_t>(v.layout.bytes_per_sector);
  return DOS_OK;
}

}  // namespace pc::fat
