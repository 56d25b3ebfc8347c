// Video memory and the BIOS video, equipment and memory services. Video memory is the 80x25
// colour text screen of cells (character, attribute), 4096 bytes a page, in the run's shared state.
#pragma once
#include <cstdint>

namespace pc {

constexpr int SCREEN_COLS = 80;
constexpr int SCREEN_ROWS = 25;

// Far addresses: B800h and B000h (video memory) and 0040h (the BIOS data area) resolve to the
// PC's memory; any other segment gives nullptr.
uint8_t* far_pointer(uint16_t segment, uint16_t offset);
uint8_t* video_page(int page);  // page 0 to 7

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
