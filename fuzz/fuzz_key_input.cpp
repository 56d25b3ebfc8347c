// Terminal input and key scripts from outside: the decoder always makes progress once nothing more
// can come, never reads past what it was given, and the script parser accepts or refuses any text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/key_decoder.h"
#include "terminal/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The bytes arrive in two reads: the first part may end inside a sequence.
  size_t split = size ? data[0] % (size + 1) : 0;
  std::vector<uint8_t> pending(data, data + split);
  auto drain = [&pending](bool complete) {
    while (!pending.empty()) {
      pc::InputEvent e;
      size_t used = pc::decode_input(pending.data(), pending.size(), complete, e);
      if (used > pending.size()) std::abort();
      if (used == 0) {
        if (complete) std::abort();
        return;
      }
      pending.erase(pending.begin(), pending.begin() + static_cast<long>(used));
    }
  };
  drain(false);
  pending.insert(pending.end(), data + split, data + size);
  drain(false);
  drain(true);

  std::vector<pc::ScriptItem> items;
  std::string error;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (pc::parse_key_script(text, items, error)) {
    size_t at = 0;
    for (const pc::ScriptItem& item : items) {
      if (item.start != at || item.length == 0) std::abort();
      at += item.length;
    }
    if (at != size) std::abort();
  } else if (error.empty()) {
    std::abort();
  }
  return 0;
}
