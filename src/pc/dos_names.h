// The DOS rules for names: wildcards, case-insensitive equality and order, device names, and
// the trailing dot that only says a name has no extension.
#pragma once
#include <string>
#include <string_view>

namespace pc {

// Case-insensitive (ASCII) equality and order of names, as DOS compares them.
bool same_name(std::string_view a, std::string_view b);
bool name_before(std::string_view a, std::string_view b);

// Whether a name holds a DOS wildcard, '*' or '?'.
bool has_wildcard(std::string_view name);

// Whether a name (its part before the first '.') names a DOS character device: NUL, CON, AUX, ...
bool device_name(std::string_view name, std::string& device);

// DOS reads "NAME." as NAME: a trailing dot only says that there is no extension.
std::string without_trailing_dots(std::string_view part);

}  // namespace pc
