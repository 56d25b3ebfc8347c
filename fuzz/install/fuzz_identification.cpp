// The identification file of a map database from outside: line 1 stays inside mapname, ended,
// and is the start of the text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "install/install.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string id(reinterpret_cast<const char*>(data), size);
  load_id_text(id);
  const size_t length = strnlen(mapname, sizeof mapname);
  if (length == sizeof mapname || id.compare(0, length, mapname, length) != 0) std::abort();
  return 0;
}
