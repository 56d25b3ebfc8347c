// Helpers shared only inside the text-window library.
#pragma once
#include <string>

// 1 when a search for `pattern` with the attribute mask finds an entry, else 0; the search is
// not left open.
int find_any(const char* pattern, int mask);

// A path in the directory of `path` that names nothing yet, for a file that is written in full
// and then renamed into place (replfil); empty when none is free.
std::string temporary_beside(const char* path);
