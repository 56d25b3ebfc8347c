// Video memory pages and the BIOS data area in the run's shared state, as the BIOS leaves them.
#include "devices/video_memory.h"

#include <time.h>

#include <cstring>

#include "pc/mouse.h"
#include "pc/video.h"

namespace pc {
namespace {

constexpr uint16_t EQUIPMENT_WORD = 0x0061;  // two floppy drives, 80x25 colour, floppies present
constexpr uint16_t CURSOR_SHAPE = 0x0607;    // start line 6, end line 7
constexpr uint32_t TICKS_PER_DAY = 0x1800B0; // 18.2065 ticks a second

void boot(SharedState& s) {
  uint8_t* b = s.bios_data;
  auto word = [b](uint16_t off, uint16_t v) {
    b[off] = static_cast<uint8_t>(v);
    b[off + 1] = static_cast<uint8_t>(v >> 8);
  };
  word(BDA_EQUIPMENT, EQUIPMENT_WORD);
  word(BDA_MEMORY_KB, 640);
  b[BDA_VIDEO_MODE] = 3;
  word(BDA_COLUMNS, SCREEN_COLS);
  word(BDA_PAGE_SIZE, VIDEO_PAGE_BYTES);
  word(BDA_CURSOR_SHAPE, CURSOR_SHAPE);
  b[BDA_ACTIVE_PAGE] = 0;
  word(BDA_CRT_PORT, 0x3D4);
  b[BDA_ROWS_MINUS_1] = SCREEN_ROWS - 1;
  word(0x85, 16);             // character height in scan lines
  b[BDA_EGA_INFO] = 0x60;     // VGA with 256K, active (bit 3 clear)
  for (int i = 0; i < VIDEO_PAGES * VIDEO_PAGE_BYTES; i += 2) {
    s.video[i] = ' ';
    s.video[i + 1] = 0x07;
  }
}

}  // namespace

SharedState& pc_memory() {
  SharedState& s = shared_state();
  if (s.bios_data[BDA_VIDEO_MODE] == 0) boot(s);
  return s;
}

uint16_t bda_word(uint16_t offset) {
  const uint8_t* b = pc_memory().bios_data;
  return static_cast<uint16_t>(b[offset] | b[offset + 1] << 8);
}

void bda_set_word(uint16_t offset, uint16_t value) {
  uint8_t* b = pc_memory().bios_data;
  b[offset] = static_cast<uint8_t>(value);
  b[offset + 1] = static_cast<uint8_t>(value >> 8);
}

int active_page() { return pc_memory().bios_data[BDA_ACTIVE_PAGE] & 7; }

uint8_t* video_page(int page) {
  if (page < 0 || page >= VIDEO_PAGES) return nullptr;
  return pc_memory().video + page * VIDEO_PAGE_BYTES;
}

void bios_data_refresh() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  uint64_t ms = (static_cast<uint64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1000 +
                static_cast<uint64_t>(now.tv_nsec / 1000000);
  auto ticks = static_cast<uint32_t>(ms * TICKS_PER_DAY / 86400000);
  uint8_t* b = pc_memory().bios_data + BDA_TIMER_TICKS;
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(ticks >> (8 * i));
}

uint8_t* far_pointer(uint16_t segment, uint16_t offset) {
  switch (segment) {
    case 0xB800:
    case 0xB000:
      // One colour adapter: the monochrome segment is an alias of the same memory.
      if (offset >= VIDEO_PAGES * VIDEO_PAGE_BYTES) return nullptr;
      return pc_memory().video + offset;
    case 0x0040:
      if (offset >= sizeof(SharedState::bios_data)) return nullptr;
      bios_data_refresh();
      return pc_memory().bios_data + offset;
    case 0x0000: {
      // The interrupt vector table: only the mouse driver's vector (33h) is ever looked at; it is
      // set when a driver is present.
      static uint8_t vectors[1024];
      std::memset(vectors + 0x33 * 4, 0, 4);
      if (mouse_present()) {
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
