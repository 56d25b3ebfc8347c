// The text-window library: its shared records, its settings and its routines, in sections by
// family. Coordinates are zero-based, a row before a column; colours are a foreground 0 to 15
// (16 to 31 blinking) and a background 0 to 7 (0 to 15 with kro_bac16 set).
#pragma once
#include <cstdarg>
#include <cstdint>
#include <string>

// ---- Shared records ----

// The register record of gdosint: twelve words; only the low byte of a half-register word is used.
struct intregs {
  int ds, es, si, di, ah, al, bh, bl, ch, cl, dh, dl;
};

// The shadow of a window, menu or dialog box.
struct ZET_Shadow {
  int winbeg_row, winbeg_col, winnum_rows, winnum_cols;
  int light_source, pattern, sforg, sback;
  int wrow, wscol, wecol;
  uint8_t* width_shadow;
  int uplcol, lowrcol, hsrow, herow;
  uint8_t* height_shadow;
  int shadow_stat;
};
typedef ZET_Shadow* ZET_Shadow_ptr;

// A window and its place on the window stack.
struct Win_Data {
  int beg_row, beg_col, num_rows, num_cols;
  int forg, back, bord, bforg, bback, hforg, hback, tforg, tback;
  int cur_row, cur_col, bot_row, end_col, page;
  const char* header;
  const char* trailer;
  uint8_t* wnd_save;
  Win_Data* lnk_next;
  Win_Data* lnk_prev;
  ZET_Shadow_ptr shad_ptr;
};
typedef Win_Data WINDOW;
typedef WINDOW* WIN_PTR;

// A menu item's status message.
struct KROMSG {
  const char* message;
  int forg, back, row, col;
};
typedef KROMSG KRO_MSG;

// The find record of findfrst and findnxt (the DOS find data area). Host names longer than 8.3
// are allowed on the PC, so the name has room for them; `search` is the PC's open search.
struct find_rec {
  char reserved[21];
  char attrib;
  unsigned time, date;
  long size;
  char name[256];
  int search;
};

// A far address (segment:offset). MK_FP resolves the segments the PC provides (B800h, B000h,
// 0040h, 0000h); any other segment gives nullptr.
typedef uint8_t* far_ptr;
far_ptr MK_FP(unsigned segment, unsigned offset);

// ---- Global settings (screen primitives) ----

extern int kro_rows;       // 24: last screen row
extern int kro_cols;       // 79: last screen column
extern int kro_bac16;      // 0: sixteen background colours when 1
extern int kro_snow;       // 1: declared, read by no routine
extern int kro_tab;        // 8: declared, read by no routine
extern int kromouse;       // 0: 1 once a mouse driver was found
extern int menulevel;      // 0: nesting depth of open menus
extern int dlg_mult;       // 1: animation step of the answer dialog
extern int capslk_sw, numlk_sw;  // 0: declared, read by no routine
extern int zet_mouse_icf;  // -1: copy of the mouse driver's pointer-visibility counter

// ---- Screen primitives ----

int gdosint(int intno, intregs* inregs, intregs* outregs);
// Interrupt numbers of the services that gdosint calls.
constexpr int INT_VIDEO = 0x10, INT_EQUIPMENT = 0x11, INT_MEMORY = 0x12, INT_DISK = 0x13,
              INT_KEYBOARD = 0x16, INT_DOS = 0x21, INT_MOUSE = 0x33;
int checkkey();  // weak, as beep(): a test may define its own
void sound1(int frequency, int ticks);
void beep();  // weak
void segmov(int count, far_ptr source, far_ptr destination);
void varmov(int count, const void* source, void* destination);
int peekword(far_ptr address);
void getlines(int* lines);
int ifmono();
void memtoscr(int cells, int offset, const void* source);
void scrtomem(int cells, int offset, void* destination);
void wrtchatr(int count, int ch, int forg, int back);
void wrtch(int count, int ch);
void wrtchtty(int ch, int forg);
void colrprtc(int ch, int forg, int back);
void colrprta(int ch, int forg, int back);
void colrprts(const char* s, int forg, int back);
void colrprtb(const char* s, int forg, int back, int n);
int colrprtn(const char* s, int forg, int back, int n);
void editprtb(const char* s, int forg, int back, int n);
int editprtn(const char* s, int forg, int back, int n);
void curlocat(int row, int col);
void curadv();
void curget(int* row, int* col);
void getscmod(int* mode, int* columns, int* page);
int rdchatr(char* ch, int* forg, int* back);
int paint(int top, int left, int bottom, int right, int forg, int back);
// The attribute byte of a foreground and a background under the colour model.
uint8_t kro_attr(int forg, int back);

// ---- Windows ----

extern WIN_PTR win_top;  // the topmost window, NULL when none is open
extern char wrap_flg;    // word wrap of window output
extern int win_sbuf;     // declared, used by no routine

void win_init();
WIN_PTR win_open(int row, int col, int rows, int cols, int forg, int back, int bord, int bforg,
                 int bback, const char* header, int hforg, int hback, const char* trailer,
                 int tforg, int tback);
WIN_PTR win_quik(int row, int col, int rows, int cols, int forg, int back);
int win_close(WIN_PTR w);
int win_rstr(WIN_PTR w);
int win_locat(int row, int col);
int win_curget(WIN_PTR w);
void win_curset(int row, int col);
int win_scrl(WIN_PTR w, int lines, int direction);
int chk_scrl(WIN_PTR w);

// Rectangles: top row, left column, bottom row, right column, inclusive.
int scroll(int lines, int forg, int back, int top, int left, int bottom, int right, int direction);
int savwindo(int top, int left, int bottom, int right, uint8_t* buffer);
int rstwindo(int top, int left, int bottom, int right, const uint8_t* buffer);
int swpwindo(int top, int left, int bottom, int right, uint8_t* buffer);
void wborder(int top, int left, int bottom, int right, int forg, int back, int style);
void chborder(int top, int left, int bottom, int right, int forg, int back, int style);

// ---- Shadows ----

extern int zet_light[4];  // light source, pattern, shadow foreground, shadow background
extern int zet_shadfunctinit;
extern int (*win_shadowhook)(ZET_Shadow_ptr);
extern int (*win_shadolocathook)(ZET_Shadow_ptr);
extern void (*win_shadorstrhook)(ZET_Shadow_ptr);
extern void (*win_shadofreehook)(ZET_Shadow_ptr);

void set_shadow(int light, int sforg, int sback, int pattern);
void zet_light_init();
void gen_shadow(int row, int col, int height, int width, ZET_Shadow_ptr shadow);
void clr_shadow2(ZET_Shadow_ptr shadow);  // frees the record with free(): allocate it with calloc
int win_shadow(ZET_Shadow_ptr shadow);
int win_shadolocat(ZET_Shadow_ptr shadow);
void win_shadorstr(ZET_Shadow_ptr shadow);
void win_shadofree(ZET_Shadow_ptr shadow);
int intfunct_shadptr(ZET_Shadow_ptr shadow);
void voidfunct_shadptr(ZET_Shadow_ptr shadow);

// ---- Window output ----

int win_prts(WIN_PTR w, const char* s);
int win_prtf(WIN_PTR w, int control, const char* format, ...) __attribute__((format(printf, 3, 4)));
int dispmsg(int row, int col, int forg, int back, const char* s);
int strchind(int ch, const char* s);
int strdelr(int n, char* s);
int strsub(const char* source, char* destination, int start, int count, int size);

// ---- Menus and the answer dialog ----

int smenu(int row, int col, const char* const items[], int count, int forg, int back, int bord,
          const char* title, int title_bottom, const KRO_MSG* messages);
int scrlmenu(int row, int col, const char* const items[], int count, int visible, int forg,
             int back, int bord, const char* title, int title_bottom, const KRO_MSG* messages);
int dlg_answ(int type, int row, int col, int bord, int forg, int back, int bforg, int bback,
             const char* const lines[], int count);

// ---- Plain lines ----

// Where no terminal shows the screen, the texts of windows, menus and the answer dialog go to
// standard error once each; this adds the answer that a caller took (an edited field, a menu's
// item, a button) as the line "> " and its text.
void kro_plain_answer(const char* answer);

// ---- Keyboard, mouse and cursor ----

int getkey(int* key);
int get_chr(int filter);
int inkey(int* key);

// Key codes of get_chr (and kro_key_code): the character of an ordinary key, the negated scan code
// of an extended one.
constexpr int KRO_BACKSPACE = 8, KRO_TAB = 9, KRO_CTRL_ENTER = 10, KRO_ENTER = 13, KRO_ESC = 27,
              KRO_SHIFT_TAB = -15, KRO_HOME = -71, KRO_UP = -72, KRO_PGUP = -73, KRO_LEFT = -75,
              KRO_RIGHT = -77, KRO_END = -79, KRO_DOWN = -80, KRO_PGDN = -81, KRO_INS = -82,
              KRO_DEL = -83, KRO_CTRL_LEFT = -115, KRO_CTRL_RIGHT = -116, KRO_CTRL_END = -117,
              KRO_CTRL_HOME = -119;

// Key exits: the library's defaults are weak definitions that do nothing; a program replaces one
// by defining a routine of the same name and signature.
void chr_exit();
int f1_exit(int* code);
int f2_exit(int* code);
int f3_exit(int* code);
int f4_exit(int* code);
int f5_exit(int* code);
int f6_exit(int* code);
int f7_exit(int* code);
int f8_exit(int* code);
int f9_exit(int* code);
int f10_exit(int* code);
int ext_exit(int* code);

int m_instal();
void m_curon();
void m_curoff();
void m_posbut(int* x, int* y, int* left, int* right);
void m_setcur(int x, int y);
void zet_micf();

int curtype(int hide, int start, int end);
int curon();
int curoff();
int curback();
int curfwd();

// ---- Files and directories ----

extern void (*execute_replace)();

int makdir(const char* path);
int remdir(const char* path);
int chadir(const char* path);
int creatfil(const char* path, int attribute, int* handle);
int openfil(const char* path, int mode, int* handle);
int closefil(int handle);
int readfil(int handle, unsigned count, void* buffer, unsigned* done);
int writefil(int handle, unsigned count, const void* buffer, unsigned* done);
int getstamp(int handle, unsigned* date, unsigned* time);
int setstamp(int handle, unsigned date, unsigned time);
int findfrst(const char* pattern, int mask, find_rec* found);
int findnxt(find_rec* found);
int filexist(const char* path);
// 1 when the last component of a DOS path names a character device (CON, NUL, PRN, AUX, COM1 to
// COM4, LPT1 to LPT3, CLOCK$, in any case and with any extension), which DOS opens in any
// directory; else 0.
int isdevice(const char* path);
int copyfil(const char* source, const char* destination, int overwrite);
int actucopy(int source, int destination, unsigned date, unsigned time, int* error_flag,
             const char* source_path, const char* destination_path, int replace);
int delfil(const char* pattern, int recurse, int dir_mode);
// Renames `from` onto `to`, replacing a file of that name in one step (the file named `to` is
// at every moment either the old one or the whole new one): 0 or the DOS error code.
int replfil(const char* from, const char* to);

// ---- The standard library's text files ----

// Whole DOS text files as the DOS C library's text mode has them: reading takes CR LF or LF line
// ends, gives '\n' and ends at a Ctrl-Z; writing turns every '\n' into CR LF and is whole or
// nothing (the old file stays on any failure). 0, the DOS error code, or -3 on a full disk.
int txtread(const char* path, std::string& text);
int txtwrite(const char* path, const std::string& text);

// ---- Time and system ----

void sysitime(int* hours, int* minutes, int* seconds, int* hundredths);
double elaptime(int h1, int m1, int s1, int c1, int h2, int m2, int s2, int c2, int* hours,
                int* minutes, int* seconds, int* hundredths);
int syspause(int hours, int minutes, int seconds, int hundredths);
void equipmnt(int* printers, int* game_port, int* serial_ports, int* diskettes, int* video,
              int* memory_kb);

// ---- The standard library's process calls ----

int sys_command(const char* command);  // through the command processor: the command's status
// Starts the program with argv (ending with a null pointer) and waits: the child's exit status,
// or -1 when it cannot be started. added_environment: "NAME=VALUE" entries (ending with a null
// pointer) set in the child's environment only.
int sys_spawn(const char* program, const char* const argv[], const char* const added_environment[] = nullptr);
// Replaces the running program; returns -1 only when it cannot be started.
int sys_exec(const char* program, const char* const argv[]);

// ---- The standard library's text console ----

void con_color(int forg);        // text colour of console output
void con_background(int back);   // background of console output
void con_gotoxy(int x, int y);   // 1-based column and row
void con_puts(const char* s);    // in the console's colours at the cursor, advancing
void con_clear();                // the whole screen in the console's colours, cursor to 1, 1
extern int con_direct_video;     // 1: console output straight into video memory, 0: through the BIOS
void con_delay(unsigned ms);     // a pause in milliseconds
void con_randomize();            // seeds the generator from the time
int con_random();                // 0 to 32767
