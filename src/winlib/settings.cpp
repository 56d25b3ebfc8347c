// The library's global screen settings and the far addresses of the PC's memory.
#include "pc/video.h"
#include "winlib/winlib.h"

int kro_rows = 24;
int kro_cols = 79;
int kro_bac16 = 0;
int kro_snow = 1;
int kro_tab = 8;
int kromouse = 0;
int menulevel = 0;
int dlg_mult = 1;
int capslk_sw = 0, numlk_sw = 0;
int zet_mouse_icf = -1;

far_ptr MK_FP(unsigned segment, unsigned offset) {
  if (segment > 0xFFFF || offset > 0xFFFF) return nullptr;
  return pc::far_pointer(static_cast<uint16_t>(segment), static_cast<uint16_t>(offset));
}
