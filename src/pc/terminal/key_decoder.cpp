// The decoder of terminal input into BIOS key codes and mouse reports.
#include "terminal/key_decoder.h"

#include "terminal/cp437.h"
#include "pc/key_codes.h"

namespace pc {
namespace {

constexpr uint8_t ESC = 0x1B;
constexpr size_t MAX_SEQUENCE = 32;   // longer control sequences are no keys
constexpr size_t MAX_PENDING = 4096;   // a sequence cut off this long is dropped

uint16_t scan(uint8_t code) { return static_cast<uint16_t>(code << 8); }

// xterm's modifier parameter (1 + shift 1, alt 2, ctrl 4) reduced to the one the BIOS tells apart.
enum Mod { plain, shift, alt, ctrl };
Mod modifier(int param) {
  int bits = param > 1 ? param - 1 : 0;
  if (bits & 4) return ctrl;
  if (bits & 2) return alt;
  if (bits & 1) return shift;
  return plain;
}

// Cursor and editing keys: plain, Ctrl and Alt scan codes (Shift gives the plain key).
struct Cursor {
  uint8_t plain, ctrl, alt;
};
const Cursor UP{0x48, 0x8D, 0x98}, DOWN{0x50, 0x91, 0xA0}, RIGHT{0x4D, 0x74, 0x9D}, LEFT{0x4B, 0x73, 0x9B},
    HOME{0x47, 0x77, 0x97}, END{0x4F, 0x75, 0x9F}, INS{0x52, 0x92, 0xA2}, DEL{0x53, 0x93, 0xA3},
    PGUP{0x49, 0x84, 0x99}, PGDN{0x51, 0x76, 0xA1};

uint16_t cursor_key(const Cursor& k, Mod m) {
  return scan(m == ctrl ? k.ctrl : m == alt ? k.alt : k.plain);
}

// Function key n (1 to 12) with a modifier.
uint16_t function_key(int n, Mod m) {
  if (n <= 10) {
    static const uint8_t base[] = {0x3B, 0x54, 0x68, 0x5E};  // plain, shift, alt, ctrl
    return scan(static_cast<uint8_t>(base[m] + n - 1));
  }
  static const uint8_t f11[] = {0x85, 0x87, 0x8B, 0x89};
  return scan(static_cast<uint8_t>(f11[m] + n - 11));
}

void as_key(InputEvent& e, uint16_t key) {
  e.kind = InputEvent::key_event;
  e.key = key;
}

// The key of "CSI number ~" (and rxvt's "CSI number ^" for Ctrl, "$" for Shift).
bool tilde_key(int number, Mod m, uint16_t& key) {
  switch (number) {
    case 1: case 7: key = cursor_key(HOME, m); return true;
    case 2: key = cursor_key(INS, m); return true;
    case 3: key = cursor_key(DEL, m); return true;
    case 4: case 8: key = cursor_key(END, m); return true;
    case 5: key = cursor_key(PGUP, m); return true;
    case 6: key = cursor_key(PGDN, m); return true;
    case 11: case 12: case 13: case 14: case 15: key = function_key(number - 10, m); return true;
    case 17: case 18: case 19: case 20: case 21: key = function_key(number - 11, m); return true;
    case 23: case 24: key = function_key(number - 12, m); return true;
    default: return false;
  }
}

bool letter_key(uint8_t final, Mod m, uint16_t& key) {
  switch (final) {
    case 'A': key = cursor_key(UP, m); return true;
    case 'B': key = cursor_key(DOWN, m); return true;
    case 'C': key = cursor_key(RIGHT, m); return true;
    case 'D': key = cursor_key(LEFT, m); return true;
    case 'H': key = cursor_key(HOME, m); return true;
    case 'F': key = cursor_key(END, m); return true;
    case 'P': case 'Q': case 'R': case 'S': key = function_key(final - 'P' + 1, m); return true;
    case 'M': key = KEY_ENTER; return true;  // keypad Enter in application mode
    // rxvt: ESC O a..d are Ctrl with an arrow, ESC [ a..d Shift with one.
    case 'a': key = cursor_key(UP, m); return true;
    case 'b': key = cursor_key(DOWN, m); return true;
    case 'c': key = cursor_key(RIGHT, m); return true;
    case 'd': key = cursor_key(LEFT, m); return true;
    default: return false;
  }
}

// Parameters of a control sequence: up to four numbers separated by ';' (a missing one is 0).
struct Params {
  int v[4] = {0, 0, 0, 0};
  int count = 0;
  bool valid = true;
};

Params parse_params(const uint8_t* s, size_t n) {
  Params p;
  if (n == 0) return p;
  p.count = 1;
  for (size_t i = 0; i < n; ++i) {
    if (s[i] == ';') {
      if (++p.count > 4) p.valid = false;
    } else if (s[i] >= '0' && s[i] <= '9') {
      int& v = p.v[p.count - 1 < 4 ? p.count - 1 : 3];
      if (v < 100000) v = v * 10 + (s[i] - '0');
    } else {
      p.valid = false;
    }
  }
  return p;
}

size_t decode_sgr_mouse(const uint8_t* s, size_t n, bool complete, InputEvent& e) {
  // ESC [ < b ; x ; y (M | m)
  for (size_t i = 3; i < n && i < MAX_SEQUENCE; ++i) {
    if (s[i] == 'M' || s[i] == 'm') {
      Params p = parse_params(s + 3, i - 3);
      if (!p.valid || p.count != 3 || p.v[1] < 1 || p.v[2] < 1) return i + 1;  // ignored
      int b = p.v[0];
      e.kind = InputEvent::mouse_event;
      e.mouse.col = p.v[1] - 1;
      e.mouse.row = p.v[2] - 1;
      e.mouse.wheel = (b & 64) != 0;
      e.mouse.motion = (b & 32) != 0;
      e.mouse.button = b & 3;
      e.mouse.release = s[i] == 'm';
      return i + 1;
    }
    if (!((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) return i;  // ignored up to the odd byte
  }
  if (n < MAX_SEQUENCE && !complete) return 0;
  return n < MAX_SEQUENCE ? n : MAX_SEQUENCE;
}

size_t decode_x10_mouse(const uint8_t* s, size_t n, bool complete, InputEvent& e) {
  // ESC [ M b x y, each byte 32 more than its value
  if (n < 6) return complete ? n : 0;
  int b = s[3] - 32;
  e.kind = InputEvent::mouse_event;
  e.mouse.col = s[4] - 33;
  e.mouse.row = s[5] - 33;
  e.mouse.wheel = (b & 64) != 0;
  e.mouse.motion = (b & 32) != 0;
  e.mouse.button = b & 3;
  e.mouse.release = !e.mouse.motion && !e.mouse.wheel && e.mouse.button == 3;
  if (e.mouse.col < 0 || e.mouse.row < 0) e.kind = InputEvent::ignored;
  return 6;
}

size_t decode_csi(const uint8_t* s, size_t n, bool complete, InputEvent& e) {
  if (n < 3) {
    if (!complete) return 0;
    as_key(e, KEY_ESC);  // Esc and then '[' typed by hand
    return 1;
  }
  if (s[2] == '<') return decode_sgr_mouse(s, n, complete, e);
  if (s[2] == 'M') return decode_x10_mouse(s, n, complete, e);
  if (s[2] == '[') {  // Linux console: ESC [ [ A..E are F1..F5
    if (n < 4) return complete ? 3 : 0;
    if (s[3] >= 'A' && s[3] <= 'E') as_key(e, function_key(s[3] - 'A' + 1, plain));
    return 4;
  }
  size_t i = 2;
  while (i < n && s[i] >= 0x20 && s[i] <= 0x3F) ++i;
  if (i == n) {
    if (!complete && n < MAX_PENDING) return 0;
    return n;  // cut off: dropped
  }
  uint8_t final = s[i];
  size_t length = i + 1;
  if (final < 0x40 || final > 0x7E) return i;  // not a control sequence: dropped up to the odd byte
  if (length > MAX_SEQUENCE) return length;    // too long to be a key
  Params p = parse_params(s + 2, i - 2);
  if (!p.valid) return length;
  uint16_t key;
  if (final == '~' || final == '^' || final == '$') {
    Mod m = final == '^' ? ctrl : final == '$' ? shift : modifier(p.v[1]);
    if (p.v[0] == 27 && p.count == 3) {  // modifyOtherKeys: CSI 27 ; mod ; char ~
      if (p.v[2] == 13) as_key(e, modifier(p.v[1]) == ctrl ? KEY_CTRL_ENTER : KEY_ENTER);
      else if (p.v[2] > 0 && p.v[2] < 0x7F) as_key(e, key_for_char(static_cast<uint8_t>(p.v[2])));
      return length;
    }
    if (tilde_key(p.v[0], m, key)) as_key(e, key);
    return length;
  }
  if (final == 'u') {  // CSI char ; mod u
    if (p.v[0] == 13) as_key(e, modifier(p.v[1]) == ctrl ? KEY_CTRL_ENTER : KEY_ENTER);
    else if (p.v[0] > 0 && p.v[0] < 0x7F) as_key(e, key_for_char(static_cast<uint8_t>(p.v[0])));
    return length;
  }
  if (final == 'Z') {
    as_key(e, KEY_BACKTAB);
    return length;
  }
  if (final >= 'a' && final <= 'd') {
    if (letter_key(final, shift, key)) as_key(e, key);
    return length;
  }
  if (letter_key(final, modifier(p.count >= 2 ? p.v[1] : 0), key)) as_key(e, key);
  return length;  // focus reports and other answers are dropped
}

size_t decode_ss3(const uint8_t* s, size_t n, bool complete, InputEvent& e) {
  if (n < 3) {
    if (!complete) return 0;
    as_key(e, alt_key_for_char('O'));
    return 2;
  }
  uint16_t key;
  Mod m = s[2] >= 'a' && s[2] <= 'd' ? ctrl : plain;
  if (letter_key(s[2], m, key)) as_key(e, key);
  return 3;
}

}  // namespace

size_t decode_input(const uint8_t* s, size_t n, bool complete, InputEvent& e) {
  e = InputEvent{};
  if (n == 0) return 0;
  if (s[0] != ESC) {
    if (s[0] < 0x80) {
      as_key(e, key_for_char(s[0]));
      return 1;
    }
    char32_t u;
    size_t len = utf8_decode(s, n, u);
    if (len == 0) return complete ? n : 0;
    int ch = unicode_to_cp437(u);
    if (ch >= 0x80) as_key(e, static_cast<uint16_t>(ch));  // no scan code, as with Alt and the keypad
    return len;
  }
  if (n == 1) {
    if (!complete) return 0;
    as_key(e, KEY_ESC);
    return 1;
  }
  switch (s[1]) {
    case '[':
      return decode_csi(s, n, complete, e);
    case 'O':
      return decode_ss3(s, n, complete, e);
    case ESC:
      as_key(e, KEY_ESC);  // Esc, then whatever the second one starts
      return 1;
    default:
      if (uint16_t alt_key = alt_key_for_char(s[1])) {
        as_key(e, alt_key);
        return 2;
      }
      as_key(e, KEY_ESC);
      return 1;
  }
}

}  // namespace pc
