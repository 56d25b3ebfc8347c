// The product's configuration file from outside: reading any text keeps every field inside its
// buffer, and what was read comes back the same from the file written from it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "install/install.h"

namespace {

// The values before a reading: ones that the file's formats hold.
void reset_config() {
  std::memset(map_fname, 0, sizeof map_fname);
  for (int& color : feature_color) color = 1;
  c_speed = c_auto = 1;
  zm_ratio = 2.0;
  printer = PRINTER{"LPT1", "", 1, 1, 1, 1, 1, 1};
}

struct Values {
  std::string map;
  int colors[12];
  int speed, automatic;
  std::string port;
  int number, resolution, orientation, page, reverse, emms;
  bool operator==(const Values&) const = default;
};

Values values() {
  Values v{map_fname, {}, c_speed, c_auto, printer.port, printer.number, printer.resolution,
           printer.orientation, printer.page, printer.reverse, printer.emms};
  std::memcpy(v.colors, feature_color, sizeof v.colors);
  return v;
}

bool terminated(const char* buffer, size_t size) { return std::memchr(buffer, '\0', size) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  reset_config();
  load_config_text(std::string(reinterpret_cast<const char*>(data), size));
  if (!terminated(map_fname, sizeof map_fname) || !terminated(printer.port, sizeof printer.port)) std::abort();

  // Written with the map name as read, and read again: line 1 comes back padded with blanks.
  const Values read = values();
  std::snprintf(map_name, sizeof map_name, "%s", map_fname);
  const std::string text = save_config_text();
  reset_config();
  load_config_text(text);
  Values again = values();
  if (again.map.compare(0, read.map.size(), read.map) != 0 ||
      again.map.find_first_not_of(' ', read.map.size()) != std::string::npos)
    std::abort();
  again.map = read.map;
  if (!(again == read)) std::abort();
  return 0;
}
