// Small string routines: index of a character, removing trailing characters, and a bounded
// substring copy with its refusal codes.
#include <cstring>

#include "winlib/winlib.h"

int strchind(int ch, const char* s) {
  const char* at = std::strchr(s, ch);
  return at ? static_cast<int>(at - s) : -1;
}

int strdelr(int n, char* s) {
  if (n < 0) return -1;
  if (n == 0) return 0;
  int length = static_cast<int>(std::strlen(s));
  if (n < length) {
    std::memset(s + length - n, 0, n);
    return n;
  }
  std::memset(s, 0, length);
  return length;
}

int strsub(const char* source, char* destination, int start, int count, int size) {
  if (start < 0) return -1;
  if (size < 1) return -2;
  if (strnlen(source, start) < static_cast<size_t>(start)) return -3;
  if (count < 0) return -4;
  if (count > size - 1) return -5;
  int copied = 0;
  while (copied < count && source[start + copied] != 0) {
    destination[copied] = source[start + copied];
    ++copied;
  }
  destination[copied] = 0;
  return copied;
}
