// The drive map: parsing QVR_DRIVES, writing it back for a child, and the run's map.
// Declared in drives.h.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "drives/image_probe.h"
#include "pc/ascii_lower.h"
#include "pc/drives.h"
#include "drives/host_paths.h"

namespace pc {
namespace {

// Turns the drive map's text into a DriveMap and back. parse_drive_map splits the text at ';' and
// tries each value as a sized removable drive, then as a list of disk images, and takes what is
// left as a fixed directory. run_map does this once, at the first use of the map, and keeps the
// result beside its error text. The accessors hand out references into that one object, and
// set_drive_map overwrites it in place, so references taken earlier see the new map.
struct DiskSize {
  const char* name;
  uint32_t capacity, clusters;
  uint16_t sectors_per_cluster;
};

// The DOS formats of the floppy sizes: what an empty disk offers in whole clusters.
constexpr DiskSize DISK_SIZES[] = {
    {"360K", 368640, 354, 2},
    {"720K", 737280, 713, 2},
    {"1.2M", 1228800, 2371, 1},
    {"1.44M", 1474560, 2847, 1},
};

// Twelve digits at most keep the sum far below the range of 64 bits, so one comparison with the
// limit at the end is enough. Leading zeros count towards the twelve.
bool parse_number(std::string_view text, uint64_t limit, uint64_t& value) {
  if (text.empty() || text.size() > 12) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value <= limit;
}

// A size token: one of the floppy sizes or a byte count (512-byte clusters).
bool parse_size(std::string_view text, Drive& d) {
  for (const DiskSize& s : DISK_SIZES) {
    if (same_name(std::string(text), s.name)) {
      d.capacity = s.capacity;
      d.clusters = s.clusters;
      d.sectors_per_cluster = s.sectors_per_cluster;
      return true;
    }
  }
  uint64_t bytes = 0;
  // The lower bound gives the disk at least one cluster. A size that is no multiple of 512 keeps
  // its capacity but rounds its clusters down: 1000 bytes make one cluster.
  if (!parse_number(text, 0x7fffffff, bytes) || bytes < 512) return false;
  d.capacity = static_cast<uint32_t>(bytes);
  d.clusters = static_cast<uint32_t>(bytes / 512);
  d.sectors_per_cluster = 1;
  return true;
}

// Works on the text alone, so a directory or image that does not exist yet is accepted. With /w as
// working directory, "a/../b/" becomes "/w/b"; normalising keeps a final '/', which is cut here
// except for the root itself.
std::string absolute_dir(std::string_view dir) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(dir), ec);
  if (ec) p = std::filesystem::path(dir);
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// "SIZE[@N]:DIR1,DIR2,...": false when the value does not have this form (a fixed directory).
bool parse_removable(std::string_view value, Drive& d, std::string& error) {
  // The first colon ends the size: "360K@2:a,b" gives the size "360K", the medium "2" and the list
  // "a,b".
  size_t colon = value.find(':');
  if (colon == std::string_view::npos) return false;
  std::string_view head = value.substr(0, colon);
  std::string_view size = head, medium;
  bool has_medium = false;
  if (size_t at = head.find('@'); at != std::string_view::npos) {
    size = head.substr(0, at);
    medium = head.substr(at + 1);
    has_medium = true;
  }
  // From here on, true with an error set means that the form was recognised but its content is
  // wrong, which stops the caller from trying the other forms. A failed parse_size has left the
  // drive untouched.
  if (!parse_size(size, d)) {
    // A fixed drive's directory with a colon in it has a '/' before the colon (or begins with
    // one); a word without any is a size that is not one of ours.
    if (size.empty() || head.find('/') != std::string_view::npos) return false;
    bool count = size.find_first_not_of("0123456789") == std::string_view::npos;
    error = count ? "a byte count is at least 512 and below 2 GiB"
                  : "unknown size \"" + std::string(size) + "\" (360K, 720K, 1.2M, 1.44M or a byte count)";
    return true;
  }
  // Counted from 1, with 0 for an empty drive; without '@' the first medium is inserted.
  uint64_t n = 1;
  if (has_medium && !parse_number(medium, 255, n)) {
    error = "the medium number after '@' must be a number";
    return true;
  }
  std::string_view list = value.substr(colon + 1);
  while (!list.empty()) {
    size_t comma = list.find(',');
    std::string_view dir = list.substr(0, comma);
    // Empty items take no number: in "a,,b" the medium 2 is b.
    if (!dir.empty()) {
      d.media.push_back(absolute_dir(dir));
      d.images.push_back(image_medium(d.media.back()));
    }
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  // "360K:" is a drive that starts empty, while "360K@1:" asks for a medium that the list lacks
  // and is an error.
  if (!has_medium && d.media.empty()) n = 0;
  if (d.media.size() > 127) {
    error = "a drive holds at most 127 media";
  } else if (n > d.media.size()) {
    error = "medium " + std::to_string(n) + " is not in the drive's list";
  } else {
    d.removable = true;
    d.initially_inserted = static_cast<int>(n) - 1;
  }
  return true;
}

// "IMAGE1,IMAGE2,...": a removable drive whose size is that of its first existing image; false when
// the value is no list of images alone (a fixed directory).
bool parse_image_list(std::string_view value, char letter, Drive& d, std::string& error) {
  // Collected apart from the drive, because a later item that is no image makes the whole value a
  // fixed directory, and the drive must then still be as it was.
  Drive list;
  for (std::string_view rest = value; !rest.empty();) {
    size_t comma = rest.find(',');
    std::string_view item = rest.substr(0, comma);
    if (!item.empty()) {
      list.media.push_back(absolute_dir(item));
      if (!image_medium(list.media.back())) return false;
      list.images.push_back(true);
    }
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (list.media.empty()) return false;
  if (list.media.size() > 127) {
    error = "a drive holds at most 127 media";
    return true;
  }
  // Ends at the first image that gives a capacity; images that do not exist yet are passed over.
  for (size_t m = 0; m < list.media.size() && !list.capacity; ++m) {
    struct stat st {};
    if (stat(list.media[m].c_str(), &st) != 0) continue;
    std::string why;
    if (image_geometry(list.media[m], list, why) != 0) {
      error = std::string(1, letter) + ": disk " + std::to_string(m + 1) + " (" +
              list.media[m].substr(list.media[m].rfind('/') + 1) + ") is not a DOS disk: " + why;
      return true;
    }
  }
  if (!list.capacity) {
    error = "no image of the list exists yet to give the drive's size: give it (" + std::string(1, letter) +
            "=1.44M:...)";
    return true;
  }
  d.capacity = list.capacity;
  d.clusters = list.clusters;
  d.sectors_per_cluster = list.sectors_per_cluster;
  d.media = std::move(list.media);
  d.images = std::move(list.images);
  d.removable = true;
  // The first of the list, even when the size came from a later image because the first does not
  // exist yet.
  d.initially_inserted = 0;
  return true;
}

// A size's name stands for all three values when it is read back, so all three must agree before
// it is written.
std::string size_token(const Drive& d) {
  for (const DiskSize& s : DISK_SIZES)
    if (d.capacity == s.capacity && d.clusters == s.clusters && d.sectors_per_cluster == s.sectors_per_cluster)
      return s.name;
  return std::to_string(d.capacity);
}

DriveMap default_map() {
  DriveMap map;
  std::error_code ec;
  std::string cwd = std::filesystem::current_path(ec).string();
  Drive& c = map.drives['C' - 'A'];
  c.mapped = true;
  c.root = ec ? std::string("/") : cwd;
  return map;
}

struct RunMap {
  DriveMap map;
  std::string error;  // what is wrong with QVR_DRIVES; the map is then empty
};

// The function below runs once, at the first call. An unset and an empty variable both give the
// default map.
RunMap& run_map() {
  // Never destroyed: the programs' end-of-process handlers still resolve paths.
  static RunMap& run = *new RunMap([] {
    RunMap r;
    const char* text = std::getenv("QVR_DRIVES");
    if (!text || !*text) {
      r.map = default_map();
    } else if (!parse_drive_map(text, r.map, r.error)) {
      // Parsing may have stopped after some drives were already filled in; none of them may stay
      // mapped.
      r.map = DriveMap{};
      r.error = "QVR_DRIVES: " + r.error;
    } else {
      r.error = unusable_image(r.map);
      if (!r.error.empty()) r.map = DriveMap{};
    }
    return r;
  }());
  return run;
}

}  // namespace

bool parse_drive_map(const std::string& text, DriveMap& map, std::string& error) {
  map = DriveMap{};
  bool any = false;
  std::string_view rest = text;
  while (true) {
    size_t semi = rest.find(';');
    std::string_view entry = rest.substr(0, semi);
    // Empty entries are skipped, so a final or doubled ';' does no harm.
    if (!entry.empty()) {
      std::string where = "entry \"" + std::string(entry) + "\": ";
      if (entry.size() < 3 || entry[1] != '=' || drive_index(entry[0]) < 0) {
        error = where + "the form is LETTER=DIRECTORY or LETTER=SIZE:DIRECTORIES";
        return false;
      }
      int letter = drive_index(entry[0]);
      Drive& d = map.drives[letter];
      if (d.mapped) {
        error = where + "drive " + std::string(1, static_cast<char>('A' + letter)) + ": is mapped twice";
        return false;
      }
      std::string_view value = entry.substr(2);
      std::string problem;
      // The order matters: a value with a size and a colon must be read as such before its text is
      // tested as image names. The directory is taken only when both return false, as for
      // "/home/x:y", where a '/' stands before the colon.
      if (!parse_removable(value, d, problem) && !parse_image_list(value, static_cast<char>('A' + letter), d, problem))
        d.root = absolute_dir(value);
      if (!problem.empty()) {
        error = where + problem;
        return false;
      }
      d.mapped = true;
      any = true;
    }
    if (semi == std::string_view::npos) break;
    rest.remove_prefix(semi + 1);
  }
  if (!any) {
    error = "no drive is mapped";
    return false;
  }
  return true;
}

std::string format_drive_map(const DriveMap& map) {
  std::string text;
  for (int i = 0; i < 26; ++i) {
    const Drive& d = map.drives[i];
    if (!d.mapped) continue;
    if (!text.empty()) text += ';';
    text += static_cast<char>('A' + i);
    text += '=';
    if (!d.removable) {
      text += d.root;
      continue;
    }
    // The number is written even for an empty drive: index -1 becomes "@0", which parses back to
    // -1. Without it the child would insert the first medium.
    text += size_token(d) + "@" + std::to_string(d.initially_inserted + 1) + ":";
    for (size_t m = 0; m < d.media.size(); ++m) {
      if (m) text += ',';
      text += d.media[m];
    }
  }
  return text;
}

const DriveMap& drive_map() { return run_map().map; }

const std::string& drive_map_error() { return run_map().error; }

void require_drive_map() {
  const std::string& error = drive_map_error();
  if (error.empty()) return;
  std::fprintf(stderr, "qvr: %s\n", error.c_str());
  std::exit(1);
}

void set_drive_map(const DriveMap& map) {
  run_map().map = map;
  // A replaced map is usable whatever the environment held, so require_drive_map lets the program
  // start.
  run_map().error.clear();
}

}  // namespace pc
