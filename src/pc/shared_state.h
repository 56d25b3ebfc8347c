// State of the PC that every process of a run shares, as the one machine would: video memory,
// the BIOS data area, the floppy drives' inserted media and the position in the key script.
// The first process of a run creates it in shared memory; children inherit it by descriptor.
#pragma once
#include <cstdint>

namespace pc {

constexpr int VIDEO_PAGES = 8;
constexpr int VIDEO_PAGE_BYTES = 4096;
constexpr int8_t MEDIUM_FROM_MAP = -2;  // inserted medium not changed yet: as the drive map says
constexpr int8_t MEDIUM_NONE = -1;      // drive empty (not ready)

struct SharedState {
  uint32_t magic;
  uint32_t layout_version;
  uint8_t video[VIDEO_PAGES * VIDEO_PAGE_BYTES];  // B800:0000 (B000:0000 maps here too)
  uint8_t bios_data[256];                         // 0040:0000
  int8_t inserted[26];                            // per drive A..Z: medium index, or the two values above
  uint32_t key_script_pos;                        // bytes of the key script consumed by the run
  int32_t fullscreen_owner;                       // pid of the full-screen program, 0 when none
  int32_t terminal_drawer;                        // pid of the process that drew the terminal last
  uint32_t reserved[14];
};

// The run's shared state; created on first use, with the BIOS data area and video memory as the
// BIOS leaves them at boot, `inserted` MEDIUM_FROM_MAP and the rest zero.
SharedState& shared_state();

}  // namespace pc
