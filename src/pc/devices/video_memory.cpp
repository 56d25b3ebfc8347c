// Video memory pages and the BIOS data area in the run's shared state.
#include "devices/video_memory.h"

#include <time.h>

#include <cstring>

#include "pc/video.h"
#include "terminal/input.h"

namespace pc {
namespace {

constexpr uint32_t TICKS_PER_DAY = 0x1800B0; // 18.2065 ticks a second

}  // namespace

uint16_t bda_word(uint16_t offset) {
  const uint8_t* b = shared_state().bios_data;
  return static_cast<uint16_t>(b[offset] | b[offset + 1] << 8);
}

void bda_set_word(uint16_t offset, uint16_t value) {
  uint8_t* b = shared_state().bios_data;
  b[offset] = static_cast<uint8_t>(value);
  b[offset + 1] = static_cast<uint8_t>(value >> 8);
}

int active_page() { return shared_state().bios_data[BDA_ACTIVE_PAGE] & 7; }

uint8_t* video_page(int page) {
  if (page < 0 || page >= VIDEO_PAGES) return nullptr;
  return shared_state().video + page * VIDEO_PAGE_BYTES;
}

void bios_data_refresh() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  uint64_t ms = (static_cast<uint64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1000 +
                static_cast<uint64_t>(now.tv_nsec / 1000000);
  auto ticks = static_cast<uint32_t>(ms * TICKS_PER_DAY / 86400000);
  uint8_t* b = shared_state().bios_data + BDA_TIMER_TICKS;
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(ticks >> (8 * i));
}

uint8_t* far_pointer(uint16_t segment, uint16_t offset) {
  switch (segment) {
    case 0xB800:
    case 0xB000:
      // One colour adapter: the monochrome segment is an alias of the same memory.
      if (offset >= VIDEO_PAGES * VIDEO_PAGE_BYTES) return nullptr;
      return shared_state().video + offset;
    case 0x0040:
      if (offset >= sizeof(SharedState::bios_data)) return nullptr;
      bios_data_refresh();
      return shared_state().bios_data + offset;
    case 0x0000: {
      // The interrupt vector table: only the mouse driver's vector (33h) is ever looked at; it is
      // set when a mouse can report, so that a program finds the driver before it resets it.
      static uint8_t vectors[1024];
      std::memset(vectors + 0x33 * 4, 0, 4);
      if (mouse_attached()) {
        vectors[0x33 * 4 + 3] = 0xC8;  // C800:0000
      }
      if (offset >= sizeof vectors) return nullptr;
      return vectors + offset;
    }
    default:
      return nullptr;
  }
}

}  // namespace pc
