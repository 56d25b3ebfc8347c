// Screen primitives on video memory and the BIOS data area: far moves, block moves between memory
// and the screen with the adapter tests, the colour model and paint, the screen's line count.
#include <algorithm>
#include <cstring>

#include "pc/shared_state.h"
#include "pc/video.h"
#include "winlib/winlib_internal.h"

namespace {

constexpr int VIDEO_BYTES = pc::VIDEO_PAGES * pc::VIDEO_PAGE_BYTES;
constexpr int VERTICAL_BURST = 240;   // cells moved in one vertical retrace
constexpr int HORIZONTAL_PART = 94;   // cells moved byte by byte in horizontal retraces

int bios_byte(unsigned offset) { return *MK_FP(0x40, offset); }

// The cells that fit in video memory from `offset` on, at most `cells`.
int cells_in_video(int cells, int offset) {
  if (cells <= 0 || offset < 0 || offset >= VIDEO_BYTES) return 0;
  return std::min(cells, (VIDEO_BYTES - offset) / 2);
}

// Copies cells between a buffer and video memory round by round. The PC's adapter has no CRT
// status register to wait on; the rounds are those the adapter tests choose.
void block_move(int cells, int offset, uint8_t* memory, bool to_screen) {
  cells = cells_in_video(cells, offset);
  uint8_t* screen = MK_FP(video_segment(), static_cast<unsigned>(offset));
  while (cells > 0) {
    MoveRound round = move_round(cells);
    int n = round.whole + round.burst + round.bytewise;
    size_t bytes = static_cast<size_t>(n) * 2;
    if (to_screen) std::memcpy(screen, memory, bytes);
    else std::memcpy(memory, screen, bytes);
    screen += bytes;
    memory += bytes;
    cells -= n;
  }
}

}  // namespace

unsigned video_segment() { return (peekword(MK_FP(0x40, pc::BDA_EQUIPMENT)) & 0x30) == 0x30 ? 0xB000 : 0xB800; }

int active_page() { return bios_byte(pc::BDA_ACTIVE_PAGE); }

MoveRound move_round(int remaining) {
  if (video_segment() == 0xB000) return {remaining, 0, 0};
  int ega = bios_byte(pc::BDA_EGA_INFO);
  if (ega != 0 && !(ega & 0x08)) return {remaining, 0, 0};
  if (bios_byte(pc::BDA_VIDEO_MODE) > 3) return {remaining, 0, 0};
  int burst = remaining > HORIZONTAL_PART ? std::min(remaining, VERTICAL_BURST) : 0;
  return {0, burst, std::min(remaining - burst, HORIZONTAL_PART)};
}

void segmov(int count, far_ptr source, far_ptr destination) {
  if (count > 0 && source && destination) std::memmove(destination, source, static_cast<size_t>(count));
}

void varmov(int count, const void* source, void* destination) {
  if (count > 0) std::memmove(destination, source, static_cast<size_t>(count));
}

int peekword(far_ptr address) { return address ? address[0] | address[1] << 8 : 0; }

void getlines(int* lines) { *lines = kro_rows + 1; }

int ifmono() {
  int printers, game, serial, diskettes, memory;
  int video = 1;  // colour unless the equipment list names monochrome
  equipmnt(&printers, &game, &serial, &diskettes, &video, &memory);
  return video == 0 ? 1 : 0;
}

void memtoscr(int cells, int offset, const void* source) {
  block_move(cells, offset, static_cast<uint8_t*>(const_cast<void*>(source)), true);
}

void scrtomem(int cells, int offset, void* destination) {
  block_move(cells, offset, static_cast<uint8_t*>(destination), false);
}

uint8_t kro_attr(int forg, int back) {
  int mask = kro_bac16 == 1 ? 0xFF : 0x70;
  int f = forg < 16 ? forg : 0x80 | (forg & 0x0F);
  return static_cast<uint8_t>(((back * 16) & mask) | f);
}

int paint(int top, int left, int bottom, int right, int forg, int back) {
  int height = bottom - top + 1, width = right - left + 1;
  if (left < 0 || left > 79 || top < 0 || top > kro_rows || height < 1 || height > kro_rows + 1 || width < 1 ||
      width > 80)
    return -1;
  auto attr = static_cast<uint8_t>(((back * 16) & 0x7F) | (forg > 15 ? 0x80 + (forg - 16) : forg));
  // A rectangle that reaches past the screen's last row or column is painted up to its edge.
  uint8_t* page0 = MK_FP(video_segment(), 0);
  for (int row = top; row <= std::min(bottom, kro_rows); ++row)
    for (int col = left; col <= std::min(right, 79); ++col) page0[row * 160 + col * 2 + 1] = attr;
  return 0;
}
