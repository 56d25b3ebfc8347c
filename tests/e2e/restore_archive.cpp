// Test archives built byte by byte for the restore tests.
#include "e2e/restore_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "support/lzw_memory.h"
#include "tav/archive_format.h"
#include "tav/cipher.h"

namespace restore_test {

// The order of the steps matters: the size and the checksum come from the plain data, the stored
// length from the data after compression, and encryption comes last, over the compressed bytes.
// The header and the checksum word stay unencrypted.
std::string entry_bytes(const Entry& entry, const char* pass_phrase) {
  FileHeader h;
  // A name too long for the field is cut here to leave room for the terminator; the copy into raw
  // below then overwrites it with the full field.
  std::snprintf(h.name, sizeof h.name, "%s", entry.name.c_str());
  h.attributes = entry.attributes;
  h.status.mode = entry.directory ? 0x4140 : 0x8180;
  // A size of zero or more overrides the real length, so that a test can make the header disagree
  // with its data; a negative one means the length of the uncompressed data.
  h.status.size = entry.size >= 0 ? entry.size : static_cast<int32_t>(entry.data.size());
  h.status.modification_time = entry.modification_time;
  std::string data = entry.data;
  if (entry.compress) {
    data = compress_bytes(entry.data);
    h.compressed = 'Y';
  }
  h.stored_length = static_cast<int32_t>(data.size());
  uint8_t raw[FILE_HEADER_SIZE];
  encode_file_header(h, raw);
  // Names of the whole field, without a terminator, go in as they stand.
  if (entry.name.size() >= STORED_NAME_SIZE) entry.name.copy(reinterpret_cast<char*>(raw), STORED_NAME_SIZE);
  std::string bytes(reinterpret_cast<char*>(raw), FILE_HEADER_SIZE);
  // A directory is its header alone, with neither data nor checksum word.
  if (entry.directory) return bytes;
  uint16_t sum = checksum_add(0, reinterpret_cast<const uint8_t*>(entry.data.data()), entry.data.size());
  // Adding one changes every sum, also 0xFFFF, which wraps to 0.
  if (entry.wrong_checksum) sum = static_cast<uint16_t>(sum + 1);
  if (pass_phrase && !data.empty()) {
    // The pass phrase is set anew for each entry that has data, just before its bytes are
    // encrypted.
    set_pass_phrase(pass_phrase);
    keystream_xor(reinterpret_cast<uint8_t*>(data.data()), static_cast<long>(data.size()), 1);
  }
  uint8_t word[2];
  put_u16(word, sum);
  return bytes + data + std::string(reinterpret_cast<char*>(word), 2);
}

std::string stream_of(const std::vector<Entry>& entries, const char* pass_phrase) {
  std::string stream;
  for (const Entry& e : entries) stream += entry_bytes(e, pass_phrase);
  return stream;
}

std::string disk_header(int number, char last, const std::string& set_name, int version) {
  DiskHeader h;
  h.version = static_cast<uint16_t>(version);
  h.disk_number = static_cast<uint16_t>(number);
  h.last_disk = last;
  // Fixed times that differ from disk to disk keep the archives reproducible: disk 2 gets
  // 1000000002.
  h.creation_time = 1000000000 + number;
  std::snprintf(h.name, sizeof h.name, "%s", set_name.c_str());
  uint8_t raw[DISK_HEADER_SIZE];
  encode_disk_header(h, raw);
  return std::string(reinterpret_cast<char*>(raw), DISK_HEADER_SIZE);
}

// Cuts are offsets into the stream, not counting disk headers, and must ascend. A stream of 100
// bytes with cuts {40, 70} gives three disks holding bytes 0-39, 40-69 and 70-99, marked N, N and
// Y. There must be a directory for each disk, one more than there are cuts; dirs.at throws
// otherwise.
void write_set(const std::vector<std::string>& dirs, const std::string& stream,
               const std::vector<size_t>& cuts, const std::string& set_name, const std::string& name) {
  size_t start = 0;
  for (size_t i = 0; i <= cuts.size(); ++i) {
    size_t end = i < cuts.size() ? cuts[i] : stream.size();
    char last = i == cuts.size() ? 'Y' : 'N';
    testsupport::write_file(dirs.at(i) + "/" + name,
                            disk_header(static_cast<int>(i + 1), last, set_name) +
                                stream.substr(start, end - start));
    start = end;
  }
}

Pc::Pc(const std::string& floppy)
    : c(dir.sub("c")), a1(dir.sub("a1")), a2(dir.sub("a2")), a3(dir.sub("a3")) {
  // The three directories are the disks of the one drive A:, in this order.
  drives = "C=" + c + ";A=" + floppy + ":" + a1 + "," + a2 + "," + a3;
}

testsupport::RunResult Pc::qvrload(const std::vector<std::string>& args, const std::string& keys,
                                   const std::string& cwd_in_c) const {
  testsupport::RunOptions options;
  options.cwd = cwd_in_c.empty() ? c : c + "/" + cwd_in_c;
  options.env = {{"QVR_DRIVES", drives}, {"QVR_TERMINAL", "none"}, {"QVR_KEYS", keys}};
  options.unset = {"TMP"};
  options.timeout_seconds = 30;
  return testsupport::run_program(testsupport::built_program("qvrload"), args, options);
}

// A missing file and an empty one both give "", so a test that has to tell them apart needs
// file_exists.
std::string c_file(const Pc& pc, const std::string& path) {
  std::string full = pc.c + "/" + path;
  return testsupport::file_exists(full) ? testsupport::read_file(full) : "";
}

// Starts from 0x20, which holds when no attribute is stored, and lets the extended attribute
// replace it. Bit 0x01 then follows the owner's write permission whatever was stored: "0x21" on a
// writable file gives 0x20. A path that cannot be examined gives 0xFFFF.
uint16_t dos_attributes(const std::string& host_path) {
  struct stat st {};
  if (stat(host_path.c_str(), &st) != 0) return 0xFFFF;
  unsigned value = 0x20;
  char text[16] = "";
  // One byte is kept back because the stored value comes without a terminator. A value too long
  // for the buffer makes the call fail, and the default stays.
  ssize_t n = getxattr(host_path.c_str(), "user.DOSATTRIB", text, sizeof text - 1);
  if (n > 0) {
    text[n] = '\0';
    std::sscanf(text, "%x", &value);
  }
  value &= ~0x01u;
  if (!(st.st_mode & S_IWUSR)) value |= 0x01;
  if (S_ISDIR(st.st_mode)) value |= 0x10;
  return static_cast<uint16_t>(value);
}

int64_t modification_time(const std::string& host_path) {
  struct stat st {};
  return stat(host_path.c_str(), &st) == 0 ? st.st_mtime : -1;
}

void set_modification_time(const std::string& host_path, int64_t seconds) {
  // Access and modification time are both set, to a whole second, so that modification_time reads
  // back the same number.
  struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  utimensat(AT_FDCWD, host_path.c_str(), times, 0);
}

std::vector<std::string> tree(const std::string& host_dir) {
  std::vector<std::string> paths;
  for (const auto& item : std::filesystem::recursive_directory_iterator(host_dir))
    paths.push_back(std::filesystem::relative(item.path(), host_dir).string());
  // Directory iteration has no defined order; sorting lets tests compare the result with a fixed
  // list, in which sub-directories appear as well as files.
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace restore_test
