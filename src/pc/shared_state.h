// State of the PC that every process of a run shares, as the one machine would: video memory,
// the BIOS data area, the floppy drives' inserted media and the position in the key script.
// The first process of a run creates it in shared memory; children inherit it by descriptor.
#pragma once
#include <cstdint>

namespace pc {

constexpr int SCREEN_COLS = 80;
constexpr int SCREEN_ROWS = 25;
constexpr int VIDEO_PAGES = 8;
constexpr int VIDEO_PAGE_BYTES = 4096;
constexpr int8_t MEDIUM_FROM_MAP = -2;  // inserted medium not changed yet: as the drive map says
constexpr int8_t MEDIUM_NONE = -1;      // drive empty (not ready)

// BIOS data area offsets (segment 0040h) that programs read.
enum BiosDataOffset : uint16_t {
  BDA_EQUIPMENT = 0x10,      // word
  BDA_MEMORY_KB = 0x13,      // word
  BDA_VIDEO_MODE = 0x49,     // byte
  BDA_COLUMNS = 0x4A,        // word
  BDA_PAGE_SIZE = 0x4C,      // word
  BDA_CURSOR_POS = 0x50,     // 8 words, column low byte, row high byte
  BDA_CURSOR_SHAPE = 0x60,   // word: end line low byte, start line high byte
  BDA_ACTIVE_PAGE = 0x62,    // byte
  BDA_CRT_PORT = 0x63,       // word (3D4h)
  BDA_TIMER_TICKS = 0x6C,    // dword, 18.2 a second since midnight (brought up to date on read)
  BDA_ROWS_MINUS_1 = 0x84,   // byte
  BDA_EGA_INFO = 0x87,       // byte
};

struct SharedState {
  uint32_t magic;
  uint32_t layout_version;
  uint8_t video[VIDEO_PAGES * VIDEO_PAGE_BYTES];  // B800:0000 (B000:0000 maps here too)
  uint8_t bios_data[256];                         // 0040:0000
  int8_t inserted[26];                            // per drive A..Z: medium index, or the two values above
  uint32_t key_script_pos;                        // bytes of the key script consumed by the run
  int32_t fullscreen_owner;                       // pid of the full-screen program, 0 when none
  int32_t terminal_drawer;                        // pid of the process that drew the terminal last
  uint32_t image_changes;                         // writes to disk images by the run's processes
  uint32_t reserved[13];
};

// The run's shared state; created on first use, with the BIOS data area and video memory as the
// BIOS leaves them at boot, `inserted` MEDIUM_FROM_MAP and the rest zero.
SharedState& shared_state();

}  // namespace pc
