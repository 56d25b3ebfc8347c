// The start-up files' rewriting on any text. CONFIG.SYS keeps every line but FILES statements,
// which may only become "FILES=30", and a second pass changes nothing. AUTOEXEC.BAT keeps every
// line, each line that mentions PATH followed by the path statement, or the statement at its end
// when none does; the path is then found there.
//
// Input: one byte for the target drive's letter, then the text.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "install/install.h"

namespace {

struct Line {
  std::string text;
  bool ended;  // followed by '\n'
  bool operator==(const Line&) const = default;
};

std::vector<Line> lines(const std::string& text) {
  std::vector<Line> out;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    if (end == std::string::npos) {
      out.push_back({text.substr(at), false});
      break;
    }
    out.push_back({text.substr(at, end - at), true});
    at = end + 1;
  }
  return out;
}

bool mentions(const std::string& line, const char* word) {
  std::string upper = line;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return upper.find(word) != std::string::npos;
}

void check_config_sys(const std::string& text) {
  bool changed = false;
  const std::string out = config_sys_text(text, &changed);
  const std::vector<Line> before = lines(text), after = lines(out);
  if (before.size() != after.size()) std::abort();
  bool any = false;
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i] == after[i]) continue;
    if (!(after[i] == Line{"FILES=30", true}) || !mentions(before[i].text, "FILES")) std::abort();
    any = true;
  }
  bool again = true;
  if (any != changed || config_sys_text(out, &again) != out || again) std::abort();
}

void check_autoexec(const std::string& text, char letter) {
  const Line statement{std::string("PATH=") + letter + ":\\QUIVAR\\BAT;%PATH%", true};
  const std::string out = autoexec_text(text, letter);
  const std::vector<Line> before = lines(text), after = lines(out);
  bool any = false;
  for (const Line& line : before) any = any || mentions(line.text, "PATH");
  size_t at = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    const bool path = mentions(before[i].text, "PATH");
    // A line gains a line end only where the statement follows it.
    const bool last_before_statement = !any && i + 1 == before.size();
    if (at >= after.size() || after[at].text != before[i].text) std::abort();
    if (path || last_before_statement ? !after[at].ended : after[at].ended != before[i].ended) std::abort();
    ++at;
    if (path && !(at < after.size() && after[at++] == statement)) std::abort();
  }
  if (!any && !(at < after.size() && after[at++] == statement)) std::abort();
  if (at != after.size() || !autoexec_has_path(out)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char letter = static_cast<char>('A' + data[0] % 26);
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  check_config_sys(text);
  check_autoexec(text, letter);
  return 0;
}
