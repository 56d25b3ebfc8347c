// Demonstration of the PC's screen, keyboard and mouse: draws frames, every colour and code page
// 437's glyphs, and shows each key and mouse event as the BIOS and the mouse driver report it.
// "q" ends it; "d" shows the medium in drive A. Started as `screen_demo parent PATH`, "c" runs PATH
// as a child (`screen_demo child`) that draws a framed window over this screen and removes it
// again (`screen_demo parent PATH talk`: the child `screen_demo popup`); `screen_demo break`
// installs a break handler that reports each break. `screen_demo popup` is the child's window in
// popup mode with console lines before, while and after it shows, as the archiver run from a shell
// writes its progress around its popups.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pc/break_key.h"
#include "pc/console.h"
#include "pc/drives.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/popup_lines.h"
#include "pc/process.h"
#include "pc/terminal.h"
#include "pc/video.h"

namespace {

constexpr uint8_t DOUBLE[6] = {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC};
constexpr uint8_t SINGLE[6] = {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9};
constexpr int LOG_TOP = 14, LOG_BOTTOM = 22, LOG_LEFT = 3, LOG_RIGHT = 76;

void put(int row, int col, uint8_t ch, uint8_t attr, int count = 1) {
  pc::bios_set_cursor_pos(0, row, col);
  pc::bios_write_char_attr(0, ch, attr, count);
}

void text(int row, int col, const std::string& s, uint8_t attr) {
  for (size_t i = 0; i < s.size(); ++i) put(row, col + static_cast<int>(i), static_cast<uint8_t>(s[i]), attr);
}

void frame(int top, int left, int bottom, int right, const uint8_t* f, uint8_t attr) {
  put(top, left, f[0], attr);
  put(top, left + 1, f[1], attr, right - left - 1);
  put(top, right, f[2], attr);
  for (int r = top + 1; r < bottom; ++r) {
    put(r, left, f[3], attr);
    put(r, right, f[3], attr);
  }
  put(bottom, left, f[4], attr);
  put(bottom, left + 1, f[1], attr, right - left - 1);
  put(bottom, right, f[5], attr);
}

void draw_screen(const char* title) {
  pc::bios_set_cursor_shape(0x20, 0);
  pc::bios_scroll_up(0, 0x1F, 0, 0, 24, 79);
  frame(0, 0, 24, 79, DOUBLE, 0x1F);
  text(1, 40 - static_cast<int>(std::strlen(title)) / 2, title, 0x1E);
  // Every foreground on every background: row 3 + background, column 8 + 4 x foreground.
  for (int bg = 0; bg < 8; ++bg) {
    text(3 + bg, 2, "bg" + std::to_string(bg), 0x1F);
    for (int fg = 0; fg < 16; ++fg) {
      char cell[5];
      std::snprintf(cell, sizeof cell, " %X%X ", bg, fg);
      text(3 + bg, 8 + 4 * fg, cell, static_cast<uint8_t>(bg << 4 | fg));
    }
  }
  text(11, 8, " blinking ", 0x8E);
  // Code page 437: the glyphs of 01h to 1Fh and the frames and blocks of B0h to DFh.
  for (int i = 1; i < 32; ++i) put(11, 29 + i, static_cast<uint8_t>(i), 0x1F);
  for (int i = 0xB0; i < 0xE0; ++i) put(12, 8 + i - 0xB0, static_cast<uint8_t>(i), 0x1F);
  frame(LOG_TOP - 1, LOG_LEFT - 1, LOG_BOTTOM + 1, LOG_RIGHT + 1, SINGLE, 0x1B);
  text(LOG_TOP - 1, LOG_LEFT + 1, " events ", 0x1B);
}

// Adds a line at the bottom of the event box, the others moving up.
void log_line(const std::string& line) {
  pc::bios_scroll_up(1, 0x1F, LOG_TOP, LOG_LEFT, LOG_BOTTOM, LOG_RIGHT);
  text(LOG_BOTTOM, LOG_LEFT, line.substr(0, LOG_RIGHT - LOG_LEFT + 1), 0x1F);
  if (!pc::terminal_present()) pc::out_printf("%s\n", line.c_str());
}

const char* key_name(uint16_t key) {
  struct Named {
    uint16_t key;
    const char* name;
  };
  static const Named names[] = {
      {0x011B, "Esc"},       {0x0E08, "Backspace"},  {0x0F09, "Tab"},       {0x0F00, "Shift-Tab"},
      {0x1C0D, "Enter"},     {0x1C0A, "Ctrl-Enter"}, {0x2E03, "Ctrl-C"},    {0x0000, "Ctrl-Break"},
      {0x4700, "Home"},      {0x4800, "Up"},         {0x4900, "PgUp"},      {0x4B00, "Left"},
      {0x4D00, "Right"},     {0x4F00, "End"},        {0x5000, "Down"},      {0x5100, "PgDn"},
      {0x5200, "Ins"},       {0x5300, "Del"},        {0x7300, "Ctrl-Left"}, {0x7400, "Ctrl-Right"},
      {0x7500, "Ctrl-End"},  {0x7700, "Ctrl-Home"},  {0x3B00, "F1"},        {0x3C00, "F2"},
      {0x3D00, "F3"},        {0x3E00, "F4"},         {0x3F00, "F5"},        {0x4000, "F6"},
      {0x4100, "F7"},        {0x4200, "F8"},         {0x4300, "F9"},        {0x4400, "F10"},
  };
  for (const Named& n : names)
    if (n.key == key) return n.name;
  return "";
}

void log_key(uint16_t key) {
  char line[80];
  uint8_t ch = key & 0xFF;
  std::snprintf(line, sizeof line, "key %04X scan %02X char %02X %s", key, key >> 8, ch,
                *key_name(key) ? key_name(key) : (ch >= 0x20 && ch < 0x7F ? std::string(1, static_cast<char>(ch)).c_str() : ""));
  log_line(line);
}

// Waits for a key as a menu does: testing for one and following the mouse meanwhile.
uint16_t next_key(pc::MouseRegs& last) {
  uint16_t key;
  while (!pc::bios_key_ready(key)) {
    pc::keyboard_waiting();
    pc::MouseRegs now{3, 0, 0, 0};
    pc::mouse_int33(now);
    if (now.bx != last.bx || now.cx != last.cx || now.dx != last.dx) {
      char line[80];
      std::snprintf(line, sizeof line, "mouse x=%d y=%d buttons=%d", now.cx, now.dx, now.bx);
      log_line(line);
      last = now;
    }
  }
  return pc::bios_read_key();
}

int demo(const char* child_program, bool talking_child) {
  // The mouse first, then the screen, as the installer starts.
  pc::MouseRegs reset{0, 0, 0, 0};
  pc::mouse_int33(reset);
  pc::terminal_start(pc::ScreenMode::fullscreen);
  draw_screen(child_program ? " parent screen - c starts a child, q quits " : " PC screen demonstration - q quits ");
  log_line(reset.ax == 0xFFFF ? "mouse driver present" : "no mouse");
  pc::MouseRegs show{1, 0, 0, 0};
  pc::mouse_int33(show);
  pc::MouseRegs last{3, 0, 0, 0};
  pc::mouse_int33(last);
  pc::keyboard_flush();
  for (;;) {
    uint16_t key = next_key(last);
    if ((key & 0xFF) == 'q') return 0;
    if ((key & 0xFF) == 'd') {
      log_line("drive A medium " + std::to_string(pc::medium_inserted(0)));
      continue;
    }
    if (child_program && (key & 0xFF) == 'c') {
      const char* argv[] = {"screen_demo", talking_child ? "popup" : "child", nullptr};
      int status = -1;
      int rc = pc::spawn_wait(child_program, argv, status);
      if (rc != 0 || status != 0)
        log_line("child failed: error " + std::to_string(rc) + ", status " + std::to_string(status));
      continue;
    }
    log_key(key);
  }
}

// A framed window over whatever is on the screen, removed again after a key.
int child(bool talk) {
  pc::terminal_start(pc::ScreenMode::popup);
  if (talk) pc::out_printf("popup starts\n");
  pc::screen_show(true);
  constexpr int TOP = 5, LEFT = 20, BOTTOM = 15, RIGHT = 59;
  std::vector<uint8_t> saved;
  uint8_t* page = pc::video_page(0);
  for (int r = TOP; r <= BOTTOM; ++r) saved.insert(saved.end(), page + (r * 80 + LEFT) * 2, page + (r * 80 + RIGHT + 1) * 2);
  pc::bios_scroll_up(0, 0x4F, TOP, LEFT, BOTTOM, RIGHT);
  frame(TOP, LEFT, BOTTOM, RIGHT, DOUBLE, 0x4F);
  text(TOP + 2, LEFT + 13, "child window", 0x4F);
  text(TOP + 4, LEFT + 12, "press any key", 0x4E);
  pc::popup_text(1, 2, "child window");
  if (talk) pc::out_printf("while the window shows\n");
  pc::bios_read_key();
  auto it = saved.begin();
  for (int r = TOP; r <= BOTTOM; ++r, it += (RIGHT - LEFT + 1) * 2) std::copy(it, it + (RIGHT - LEFT + 1) * 2, page + (r * 80 + LEFT) * 2);
  pc::screen_show(false);
  if (talk) pc::out_printf("popup ends\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "child") == 0) return child(false);
  if (argc > 1 && std::strcmp(argv[1], "popup") == 0) return child(true);
  if (argc > 1 && std::strcmp(argv[1], "break") == 0) pc::set_break_handler([] { log_line("break handler"); });
  if (argc > 2 && std::strcmp(argv[1], "parent") == 0)
    return demo(argv[2], argc > 3 && std::strcmp(argv[3], "talk") == 0);
  return demo(nullptr, false);
}
