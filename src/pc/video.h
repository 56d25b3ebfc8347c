// Video memory and the BIOS video, equipment and memory services. Video memory is the 80x25
// colour text screen of cells (character, attribute), 4096 bytes a page, in the run's shared state.
#pragma once
#include <cstdint>

#include "pc/shared_state.h"  // the screen's size and the BIOS data area's offsets

namespace pc {

// Far addresses: B800h and B000h (video memory) and 0040h (the BIOS data area) resolve to the
// PC's memory; any other segment gives nullptr.
uint8_t* far_pointer(uint16_t segment, uint16_t offset);
uint8_t* video_page(int page);  // page 0 to 7

void bios_data_refresh();  // brings the timer tick count up to date

// Interrupt 10h.
void bios_set_cursor_pos(int page, int row, int col);              // 02h
void bios_get_cursor(int page, int& row, int& col, int& start, int& end);  // 03h
void bios_set_cursor_shape(int start, int end);                    // 01h; start 20h hides it
void bios_scroll_up(int lines, uint8_t attr, int top, int left, int bottom, int right);    // 06h
void bios_scroll_down(int lines, uint8_t attr, int top, int left, int bottom, int right);  // 07h
void bios_read_char_attr(int page, uint8_t& ch, uint8_t& attr);    // 08h, at the cursor
void bios_write_char_attr(int page, uint8_t ch, uint8_t attr, int count);  // 09h
void bios_write_char(int page, uint8_t ch, int count);             // 0Ah
void bios_teletype(uint8_t ch, int page);                          // 0Eh
void bios_get_video_mode(int& mode, int& columns, int& page);      // 0Fh: 3, 80, active page
void bios_set_active_page(int page);                               // 05h
int bios_char_gen_rows();                                          // 1130h: DL = rows - 1 (24)

uint16_t bios_equipment();   // interrupt 11h
int bios_memory_kb();        // interrupt 12h
bool desqview_present();     // DOS 2Bh with CX 4445h, DX 5153h: always absent
bool bios_snow_free();       // interrupt 15h function 06h: snow-free

}  // namespace pc
