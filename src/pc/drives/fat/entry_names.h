// Names as FAT directory entries hold them: 11 bytes, the name and the extension padded with
// blanks, upper case.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace pc::fat {

using RawName = uint8_t[11];

enum class NameForm { ok, wildcard, invalid };

// A path component (or pattern, with allow_wildcards) in the entry's form, as DOS parses names: a
// part longer than 8 (or 3) characters is cut, '*' fills the rest of its part with '?', a pattern
// of "*" alone matches every name. ok, wildcard (a '*' or '?' where none is allowed) or invalid.
NameForm entry_name(std::string_view component, RawName out, bool allow_wildcards = false);

// Whether a name read from a directory is one a DOS program can use: no control character, no
// separator or wildcard, no dot (but for the "." and ".." entries), no blank inside a part.
bool usable_name(const uint8_t* raw);

// "NAME.EXT" of an entry's name (0x05 in front is the byte 0xE5, as stored for that reason).
std::string shown_name(const uint8_t* raw);

// Whether an entry's name matches a pattern in the entry's form ('?' matches anything, a blank too;
// letters in any case).
bool name_matches(const uint8_t* pattern, const uint8_t* raw);

}  // namespace pc::fat
