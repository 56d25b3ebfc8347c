// The installer suite's beep(), in place of the library's weak one: every beep is counted.
#include "beep_count.h"

namespace {

int count = 0;

}  // namespace

void beep() { ++count; }

namespace testsupport {

int beeps() { return count; }
void reset_beeps() { count = 0; }

}  // namespace testsupport
