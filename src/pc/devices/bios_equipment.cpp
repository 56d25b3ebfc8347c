// Interrupts 11h and 12h, the multitasker's presence call and the snow-free query.
// Declared in video.h.
#include "pc/video.h"
#include "devices/video_memory.h"

namespace pc {

uint16_t bios_equipment() { return bda_word(BDA_EQUIPMENT); }

int bios_memory_kb() { return bda_word(BDA_MEMORY_KB); }

bool desqview_present() { return false; }

bool bios_snow_free() { return true; }

}  // namespace pc
