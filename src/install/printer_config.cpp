// The printer choice and the product's configuration file "config.ini": its four lines as the
// fresh file after a program installation, as rewritten with a map name, and as read back.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "install/install.h"

namespace {

constexpr int PRINTERS = 8;

struct PrinterRow {
  const char* name;
  const char* driver;
  int max_res;
};
const PrinterRow printer_rows[PRINTERS] = {
    {"Generic Dot Matrix ", "GENDOT.DRV", 2},    {"Dot Matrix Letter Quality", "DOTLQ.DRV", 1},
    {"HP LaserJet Series", "HPLJ.DRV", 3},       {"HP LaserJet IIP", "HPLJ2P.DRV", 3},
    {"HP LaserJet III", "HPLJ3.DRV", 3},         {"HP DeskJet,Plus", "HPDJ.DRV", 3},
    {"HP PaintJet", "HPPJ.DRV", 1},              {"HP ThinkJet", "HPTJ.DRV", 1},
};

// DOS's message for an error of a file's writing (txtwrite's -3: the disk took fewer bytes).
const char* dos_error_words(int error) {
  switch (error) {
    case -3: return "Insufficient disk space";
    case 2: return "File not found";
    case 3: return "Path not found";
    case 4: return "Too many open files";
    case 5: return "Access denied";
    case 15: return "Invalid drive specification";
    case 19: return "Write protect error";
    case 21: return "Drive not ready";
    case 29: return "Write fault";
    default: return "General failure";
  }
}

// The file in the product directory of the target drive.
void config_path(char* path, size_t size) { std::snprintf(path, size, "%c:\\quivar\\config.ini", target[0]); }

// Formatted input over the text after line 1, as the C library's scanf reads it.
struct Scanner {
  const char* at;

  void skip_space() {
    while (*at && std::isspace(static_cast<unsigned char>(*at))) ++at;
  }
  // "%02d": an optionally signed decimal number of at most two characters.
  bool number2(int* value) {
    skip_space();
    const char* p = at;
    char digits[3] = {};
    int n = 0;
    if (*p == '+' || *p == '-') digits[n++] = *p++;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    digits[n++] = *p++;
    if (n < 2 && std::isdigit(static_cast<unsigned char>(*p))) digits[n++] = *p++;
    *value = std::atoi(digits);
    at = p;
    return true;
  }
  // "%f" into a double.
  bool real(double* value) {
    skip_space();
    char* end = nullptr;
    double v = std::strtod(at, &end);
    if (end == at) return false;
    *value = v;
    at = end;
    return true;
  }
  // "%s" into a buffer of `size` bytes: one blank-delimited word, cut to what the buffer holds.
  bool word(char* out, size_t size) {
    skip_space();
    const char* p = at;
    while (*p && !std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (p == at) return false;
    size_t n = static_cast<size_t>(p - at) < size - 1 ? static_cast<size_t>(p - at) : size - 1;
    std::memcpy(out, at, n);
    out[n] = '\0';
    at = p;
    return true;
  }
};

}  // namespace

int printer_setup() {
  const char* items[PRINTERS];
  for (int i = 0; i < PRINTERS; ++i) {
    std::snprintf(printer_name[i], sizeof printer_name[i], "%s", printer_rows[i].name);
    std::snprintf(printer_driver[i], sizeof printer_driver[i], "%s", printer_rows[i].driver);
    printer_max_res[i] = printer_rows[i].max_res;
    items[i] = printer_name[i];
  }
  con_delay(150);
  curoff();
  show_pointer();
  con_delay(500);
  clearkb();
  int choice = scrlmenu(10, 20, items, PRINTERS, 8, 15, 1, -2, "Select Your Printer ", 0, nullptr);
  m_curoff();
  curlocat(20, 10);
  curoff();
  if (choice < 0) return 1;
  char lines[3][31];
  std::snprintf(lines[0], sizeof lines[0], "   Your printer is:");
  con_delay(500);
  std::snprintf(lines[1], sizeof lines[1], "   %.27s", printer_name[choice]);
  std::snprintf(lines[2], sizeof lines[2], " Are you ready to continue?");
  const char* const question[] = {lines[0], lines[1], lines[2]};
  if (ask_answer(0, question, 3) != 0 || drive_ready(source[0]) != 0) return 1;
  printer.number = choice + 1;
  return 0;
}

std::string first_config_text(int number) {
  char line4[40];
  std::snprintf(line4, sizeof line4, "LPT1 %02d 01 01 02 00 01 \n", number);
  return std::string("   \n") + "01 02 03 05 04 00 02 03 08 09 07 01 \n" + "10 01 2.000000 \n" + line4;
}

std::string save_config_text() {
  // A port word never read (a file that ended early) is written as the fresh file's, since an
  // empty word would shift every later read of the line.
  const char* port = printer.port[0] ? printer.port : "LPT1";
  char text[320];
  const int* f = feature_color;
  std::snprintf(text, sizeof text,
                "%.14s         \n"
                "%02d %02d %02d %02d %02d %02d %02d %02d %02d %02d %02d %02d\n"
                "%02d %02d 2.000000 \n"
                "%.4s %02d %02d %02d %02d %02d %02d\n",
                map_name, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11], c_speed,
                c_auto, port, printer.number, printer.resolution, printer.orientation, printer.page,
                printer.reverse, printer.emms);
  return text;
}

void load_config_text(const std::string& text) {
  if (text.empty()) return;  // no line 1: nothing is read
  size_t end = text.find('\n');
  std::string line1 = text.substr(0, end == std::string::npos ? text.size() : end);
  std::snprintf(map_fname, sizeof map_fname, "%.11s", line1.c_str());
  Scanner in{text.c_str() + (end == std::string::npos ? text.size() : end + 1)};
  for (int& color : feature_color)
    if (!in.number2(&color)) return;
  if (!in.number2(&c_speed) || !in.number2(&c_auto) || !in.real(&zm_ratio)) return;
  if (!in.word(printer.port, sizeof printer.port)) return;
  for (int* field : {&printer.number, &printer.resolution, &printer.orientation, &printer.page, &printer.reverse,
                     &printer.emms})
    if (!in.number2(field)) return;
}

int first_config() {
  char path[40];
  config_path(path, sizeof path);
  return txtwrite(path, first_config_text(printer.number));
}

int save_config() {
  char path[40];
  config_path(path, sizeof path);
  return txtwrite(path, save_config_text());
}

void config_not_written(int error) {
  char path[40];
  config_path(path, sizeof path);
  curoff();
  clearkb();
  beep();
  msg_open(5, 10, 6, 45, 4);
  msg_line(0, " The configuration file");
  msg_line(1, " %s", path);
  msg_line(2, " could not be written:");
  msg_line(3, " %s.", dos_error_words(error));
  msg_line(5, " Press any key to continue.          ");
  msg_wait();
}

int load_config() {
  char path[40];
  config_path(path, sizeof path);
  std::string text;
  if (txtread(path, text) != 0) return 1;
  load_config_text(text);
  return 0;
}
