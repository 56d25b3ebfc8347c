// The installer suite's stand-in for beep(): the linker sends every call of the library's beep
// (mangled _Z4beepv) here.
#include "beep_count.h"

namespace {

int count = 0;

}  // namespace

extern "C" void __wrap__Z4beepv() { ++count; }

namespace testsupport {

int beeps() { return count; }
void reset_beeps() { count = 0; }

}  // namespace testsupport
