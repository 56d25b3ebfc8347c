// Test support: a program in a real terminal. One tmux server of its own with one 80x25 pane,
// keys and bytes sent as a terminal sends them, the screen read back with its colours.
#pragma once
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/run_program.h"

namespace testsupport {

inline std::string shell_quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// One tmux server of its own, with one 80x25 pane running a command; killed at the end.
class Tmux {
 public:
  explicit Tmux(const std::string& command) {
    static int count = 0;
    socket_ = "qvrtest-" + std::to_string(getpid()) + "-" + std::to_string(++count);
    // The programs draw the PC's screen only with a UTF-8 locale, as the terminal shows it.
    std::string locale = utf8_locale() ? "" : "LC_ALL=C.UTF-8 ";
    run({"-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25",
         "env -u QVR_KEYS -u QVR_TERMINAL -u QVR_PC_SHM -u QVR_DRIVES " + locale + command, ";", "set-option",
         "-g", "status", "off"});
  }
  ~Tmux() { run({"kill-server"}); }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  std::string run(std::vector<std::string> args) {
    args.insert(args.begin(), {"-L", socket_});
    RunOptions options;
    options.unset = {"TMUX"};  // also when the tests themselves run inside tmux
    options.timeout_seconds = 20;
    return run_program(tmux_program(), args, options).out;
  }
  std::string capture(bool colours = false) {
    return colours ? run({"capture-pane", "-p", "-e", "-t", "0"}) : run({"capture-pane", "-p", "-t", "0"});
  }
  std::vector<std::string> lines() {
    std::vector<std::string> out;
    std::string all = capture(), line;
    for (char c : all) {
      if (c == '\n') out.push_back(line), line.clear();
      else line += c;
    }
    return out;
  }
  void keys(const std::string& key) { run({"send-keys", "-t", "0", key}); }
  void bytes(const std::string& text) { run({"send-keys", "-t", "0", "-l", text}); }
  std::string format(const std::string& f) {
    std::string s = run({"display-message", "-p", "-t", "0", f});
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }
  // Polls until the condition holds; false after ten seconds.
  bool wait_for(const std::function<bool()>& condition) {
    for (int i = 0; i < 200; ++i) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
  }
  bool wait_for_text(const std::string& text) {
    return wait_for([&] { return capture().find(text) != std::string::npos; });
  }
  // The last line of the demonstration's event box.
  bool wait_for_event(const std::string& text) {
    return wait_for([&] {
      std::vector<std::string> l = lines();
      return l.size() > 22 && l[22].find(text) != std::string::npos;
    });
  }

  // The test's own locale names UTF-8 (the first of LC_ALL, LC_CTYPE and LANG that is set).
  static bool utf8_locale() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* v = getenv(name);
      if (!v || !*v) continue;
      std::string s(v);
      return s.find("UTF-8") != std::string::npos || s.find("utf8") != std::string::npos ||
             s.find("utf-8") != std::string::npos || s.find("UTF8") != std::string::npos;
    }
    return false;
  }

  static std::string tmux_program() {
    for (const char* p : {"/usr/bin/tmux", "/usr/local/bin/tmux"})
      if (access(p, X_OK) == 0) return p;
    return "";
  }

 private:
  std::string socket_;
};

// A cell of a captured screen with its colours as tmux reports them ("38;2;r;g;b" forms).
struct Cell {
  std::string ch, fg, bg;
  bool blink = false;
};

// Reads `capture-pane -p -e` output into rows of cells.
inline std::vector<std::vector<Cell>> parse_cells(const std::string& captured) {
  std::vector<std::vector<Cell>> rows(1);
  Cell pen;
  for (size_t i = 0; i < captured.size();) {
    unsigned char c = static_cast<unsigned char>(captured[i]);
    if (c == '\n') {
      rows.emplace_back();
      ++i;
    } else if (c == 0x1b && i + 1 < captured.size() && captured[i + 1] == '[') {
      size_t end = captured.find('m', i);
      std::string params = captured.substr(i + 2, end - i - 2);
      i = end + 1;
      std::vector<std::string> p;
      size_t start = 0;
      for (size_t j = 0; j <= params.size(); ++j)
        if (j == params.size() || params[j] == ';') p.push_back(params.substr(start, j - start)), start = j + 1;
      for (size_t k = 0; k < p.size(); ++k) {
        if (p[k] == "0" || p[k].empty()) pen = Cell{};
        else if (p[k] == "5") pen.blink = true;
        else if ((p[k] == "38" || p[k] == "48") && k + 4 < p.size() && p[k + 1] == "2") {
          (p[k] == "38" ? pen.fg : pen.bg) = p[k + 2] + "," + p[k + 3] + "," + p[k + 4];
          k += 4;
        }
      }
    } else {
      size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      Cell cell = pen;
      cell.ch = captured.substr(i, len);
      rows.back().push_back(cell);
      i += len;
    }
  }
  return rows;
}

inline const char* const CGA[16] = {"0,0,0",      "0,0,170",     "0,170,0",     "0,170,170",
                             "170,0,0",    "170,0,170",   "170,85,0",    "170,170,170",
                             "85,85,85",   "85,85,255",   "85,255,85",   "85,255,255",
                             "255,85,85",  "255,85,255",  "255,255,85",  "255,255,255"};

}  // namespace testsupport
