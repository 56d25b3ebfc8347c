// The BIOS keyboard: keys from the key script or from the terminal, through the key decoder.
#include "pc/keyboard.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "pc/break_key.h"
#include "pc/clock.h"
#include "pc/drives.h"
#include "pc/key_codes.h"
#include "pc/popup_lines.h"
#include "pc/shared_state.h"
#include "pc/terminal.h"
#include "terminal/input.h"
#include "terminal/key_script.h"

namespace pc {
namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t MAX_STDIN_SCRIPT = 100000;  // it is passed on in the environment, which limits a value to 128 KiB
constexpr int NO_KEY_YET = -2;  // a pause of the script is running
constexpr int SCRIPT_END = -1;


// The key script and where this process stands in it; the position itself is the run's.
struct Script {
  std::vector<ScriptItem> items;
  bool typed = false;     // the program waits: the next key is "typed", and the next test sees it
  bool pausing = false;
  Clock::time_point pause_end;
};

enum class Source { script, terminal };

Script& script() {
  static Script s;
  return s;
}

std::string read_standard_input() {
  std::string text;
  char buf[4096];
  for (;;) {
    ssize_t n = read(0, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
    if (text.size() > MAX_STDIN_SCRIPT) terminal_end_run("qvr: the key script on standard input is longer than 100000 bytes\n");
  }
  return text;
}

Source decide_source() {
  const char* keys = std::getenv("QVR_KEYS");
  std::string text;
  if (keys) {
    text = keys;
  } else if (terminal_fd() >= 0) {
    return Source::terminal;
  } else {
    // Without a terminal the keys are standard input; the programs this one starts share the
    // script (and the position in it) through the environment.
    text = read_standard_input();
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    setenv("QVR_KEYS", text.c_str(), 1);
  }
  std::string error;
  if (!parse_key_script(text, script().items, error)) terminal_end_run(("qvr: " + error + "\n").c_str());
  input_ignore_terminal();
  return Source::script;
}

std::optional<Source>& chosen_source() {
  static std::optional<Source> s;
  return s;
}

Source source() {
  std::optional<Source>& s = chosen_source();
  if (!s) s = decide_source();
  return *s;
}

// Where each removable drive stands, for a moment: "A: disk 2 of 3 (maps/disk1)", "B: no disk".
void announce_media() {
  std::string notice;
  const DriveMap& map = drive_map();
  for (int drive = 0; drive < 26; ++drive) {
    const Drive& d = map.drives[drive];
    if (!d.mapped || !d.removable || d.media.empty()) continue;
    if (!notice.empty()) notice += "   ";
    notice += std::string(1, static_cast<char>('A' + drive)) + ": ";
    int m = medium_inserted(drive);
    if (m < 0) {
      notice += "no disk";
      continue;
    }
    notice += "disk " + std::to_string(m + 1) + " of " + std::to_string(d.media.size()) + " (" + medium_label(d, m) + ")";
  }
  if (!notice.empty()) terminal_flash(notice);
}

void change_media() {
  next_media();
  announce_media();
}

// Runs the script's commands and pauses up to its next key: the index of that key, SCRIPT_END, or
// (when not blocking) NO_KEY_YET while a pause lasts.
int script_next(bool blocking) {
  Script& s = script();
  uint32_t& pos = shared_state().key_script_pos;
  for (;;) {
    auto it = std::lower_bound(s.items.begin(), s.items.end(), pos,
                               [](const ScriptItem& item, uint32_t p) { return item.start < p; });
    if (it == s.items.end()) return SCRIPT_END;
    const ScriptItem& item = *it;
    switch (item.kind) {
      case ScriptItem::key:
        return static_cast<int>(it - s.items.begin());
      case ScriptItem::wait:
        if (!s.pausing) {
          s.pausing = true;
          s.pause_end = Clock::now() + std::chrono::milliseconds(item.ms);
        }
        if (Clock::now() < s.pause_end) {
          if (!blocking) return NO_KEY_YET;
          delay_ms(static_cast<unsigned>(
              std::chrono::duration_cast<std::chrono::milliseconds>(s.pause_end - Clock::now()).count() + 1));
          continue;
        }
        s.pausing = false;
        break;
      case ScriptItem::next:
        change_media();
        break;
      case ScriptItem::insert:
      case ScriptItem::eject: {
        const Drive& d = drive_map().drives[item.drive];
        std::string drive = std::string(1, static_cast<char>('A' + item.drive)) + ":";
        if (!d.mapped || !d.removable)
          terminal_end_run(("qvr: the key script changes the disk in " + drive + ", which is no removable drive\n").c_str());
        if (item.kind == ScriptItem::insert && item.medium >= static_cast<int>(d.media.size()))
          terminal_end_run(("qvr: the key script inserts disk " + std::to_string(item.medium + 1) + " into " + drive +
                    ", which has " + std::to_string(d.media.size()) + "\n").c_str());
        insert_medium(item.drive, item.kind == ScriptItem::insert ? item.medium : -1);
        break;
      }
    }
    pos = static_cast<uint32_t>(item.start + item.length);
  }
}

[[noreturn]] void script_ended() { terminal_end_run("qvr: the key script has ended while a key is awaited\n"); }

// Reads what the terminal has sent (see terminal/input.h); Ctrl-F4, the emulators' disk change,
// changes media and is no key for the program.
void pump(int timeout_ms) {
  input_pump(timeout_ms);
  std::deque<uint16_t>& keys = input_keys();
  for (auto it = keys.begin(); it != keys.end();) {
    if (*it != KEY_CTRL_F4) {
      ++it;
      continue;
    }
    it = keys.erase(it);
    change_media();
  }
}

// While the too-small notice holds the keys, Ctrl-C among them ends the program: the notice says
// so, and a person at a terminal that cannot grow has no other way out.
void leave_at_notice(const std::deque<uint16_t>& keys) {
  if (terminal_holds_keys() && std::find(keys.begin(), keys.end(), KEY_CTRL_C) != keys.end())
    terminal_end_run("qvr: ended by Ctrl-C while the terminal was too small for the PC's screen\n");
}

// Ctrl-C and Ctrl-Break go to the reader, and are a break too where a handler is installed.
uint16_t deliver(uint16_t key) {
  if ((key == KEY_CTRL_C || key == KEY_CTRL_BREAK) && break_handler_installed()) {
    raise_break();
    poll_break();
  }
  return key;
}

}  // namespace

uint16_t bios_read_key() {
  popup_lines_wait();
  if (source() == Source::script) {
    screen_update();
    poll_break();
    int i = script_next(true);
    if (i == SCRIPT_END) script_ended();
    Script& s = script();
    const ScriptItem& item = s.items[static_cast<size_t>(i)];
    shared_state().key_script_pos = static_cast<uint32_t>(item.start + item.length);
    s.typed = false;
    return deliver(item.code);
  }
  std::deque<uint16_t>& keys = input_keys();
  while (keys.empty() || terminal_holds_keys()) {
    terminal_key_wait(true);  // again after a break handler that waited for a key of its own
    screen_update();
    poll_break();
    pump(terminal_wake_ms());
    leave_at_notice(keys);
  }
  terminal_key_wait(false);
  uint16_t key = keys.front();
  keys.pop_front();
  return deliver(key);
}

bool bios_key_ready(uint16_t& key) {
  popup_lines_wait();
  screen_update();
  poll_break();
  if (source() == Source::script) {
    Script& s = script();
    int i = script_next(false);
    if (i == NO_KEY_YET) {
      delay_ms(1);
      return false;
    }
    // A test at the end is a look; a test by a program that waits is waiting for a key.
    if (i == SCRIPT_END) {
      if (s.typed) script_ended();
      return false;
    }
    if (!s.typed) return false;
    key = s.items[static_cast<size_t>(i)].code;
    return true;
  }
  std::deque<uint16_t>& keys = input_keys();
  pump(0);
  if (keys.empty()) pump(5);  // a program that polls for keys does not spin the processor
  leave_at_notice(keys);
  if (keys.empty() || terminal_holds_keys()) return false;
  key = keys.front();
  return true;
}

void keyboard_waiting() {
  if (source() == Source::script) script().typed = true;
}

void keyboard_flush() {
  if (source() != Source::terminal) return;
  pump(0);
  input_keys().clear();
}

bool use_key_script(std::string_view text, std::string& error) {
  std::vector<ScriptItem> items;
  if (!parse_key_script(text, items, error)) return false;
  script() = Script{};
  script().items = std::move(items);
  shared_state().key_script_pos = 0;
  chosen_source() = Source::script;
  input_ignore_terminal();
  return true;
}

}  // namespace pc
