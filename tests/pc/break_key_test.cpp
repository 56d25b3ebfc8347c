// Ctrl-Break: the program's handler runs once at its next DOS service.
#include <gtest/gtest.h>
#include <signal.h>

#include "pc/break_key.h"
#include "pc/dos.h"

namespace {

int calls = 0, deepest = 0, depth = 0;

void counting_handler() {
  ++calls;
  ++depth;
  deepest = std::max(deepest, depth);
  if (calls == 2) {
    pc::raise_break();            // a second break while the handler is busy (waiting for a key)
    pc::dos_get_current_drive();  // is handled by entering it again
  }
  --depth;
}

TEST(DosBreak, TheHandlerRunsAtTheNextDosServiceOnce) {
  pc::set_break_handler(counting_handler);
  EXPECT_TRUE(pc::break_handler_installed());
  raise(SIGINT);
  EXPECT_EQ(calls, 0);  // the signal only marks the break
  pc::dos_get_current_drive();
  EXPECT_EQ(calls, 1);
  pc::dos_get_current_drive();
  EXPECT_EQ(calls, 1);
  raise(SIGINT);
  pc::DosTime t{};
  pc::dos_get_time(t);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(deepest, 2);
  pc::set_break_handler(nullptr);
  EXPECT_FALSE(pc::break_handler_installed());
  pc::raise_break();
  pc::dos_get_current_drive();  // without a handler a break is dropped
  pc::set_break_handler(counting_handler);
  pc::dos_get_current_drive();
  EXPECT_EQ(calls, 3);
  pc::set_break_handler(nullptr);
}

}  // namespace
