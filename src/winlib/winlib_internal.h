// Helpers shared only inside the text-window library; programs use winlib.h.
#pragma once
#include <string>

#include "winlib/winlib.h"

// The segment that gdosint reports as the program's data segment.
constexpr int DATA_SEGMENT = 0x1000;

// Interrupt numbers of the services the library calls through gdosint.
constexpr int INT_VIDEO = 0x10, INT_EQUIPMENT = 0x11, INT_MEMORY = 0x12, INT_DISK = 0x13,
              INT_KEYBOARD = 0x16, INT_DOS = 0x21, INT_MOUSE = 0x33;

// A register record with every word zero, AH set (and AL), ready for gdosint.
intregs regs_ah(int ah, int al = 0);

// The segment of video memory the equipment word names: B000h for 80x25 monochrome, else B800h.
unsigned video_segment();
// The active display page from the BIOS data area.
int active_page();

// One round of a block move to or from video memory, as the adapter tests decide it: every
// remaining cell at once, or a burst in the vertical retrace followed by cells byte by byte.
struct MoveRound {
  int whole;     // cells copied at once (no retrace wait)
  int burst;     // cells copied as words in one vertical retrace
  int bytewise;  // cells copied byte by byte, each byte in a horizontal retrace
};
MoveRound move_round(int remaining);

// 1 when a search for `pattern` with the attribute mask finds an entry, else 0; the search is
// not left open.
int find_any(const char* pattern, int mask);

// A path in the directory of `path` that names nothing yet, for a file that is written in full
// and then renamed into place (replfil); empty when none is free.
std::string temporary_beside(const char* path);
