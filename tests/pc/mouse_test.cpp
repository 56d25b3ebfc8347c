// The mouse driver's status read (function 3) on reports as the terminal's decoder hands them over.
#include <gtest/gtest.h>

#include "terminal/key_decoder.h"
#include "pc/mouse.h"
#include "terminal/input.h"

namespace {

// Hands reports to the mouse driver and reads its status through function 3; the driver keeps its
// state between calls, so each button test ends released.
int buttons_read() {
  pc::MouseRegs r{3, 0, 0, 0};
  pc::mouse_int33(r);
  return r.bx;
}

pc::MouseEvent report(int button, bool release, int row = 5, int col = 10) {
  pc::MouseEvent e;
  e.button = button;
  e.release = release;
  e.row = row;
  e.col = col;
  return e;
}

// Both reports precede the first read, so the press must be kept until one read has returned it.
TEST(MouseStatus, PressAndReleaseInOneReadAreSeenAsOneClick) {
  pc::input_mouse_report(report(0, false));
  pc::input_mouse_report(report(0, true));
  EXPECT_EQ(buttons_read(), 1);
  EXPECT_EQ(buttons_read(), 0);
}

// Button 2 of a report is bit 1 of the status, hence the value 2.
TEST(MouseStatus, HeldButtonStaysDownUntilReleased) {
  pc::input_mouse_report(report(2, false));
  EXPECT_EQ(buttons_read(), 2);
  EXPECT_EQ(buttons_read(), 2);
  pc::input_mouse_report(report(2, true));
  EXPECT_EQ(buttons_read(), 0);
}

TEST(MouseStatus, PositionIsTheReportedCellInVirtualPixels) {
  pc::input_mouse_report(report(3, false, 6, 11));
  pc::MouseRegs r{3, 0, 0, 0};
  pc::mouse_int33(r);
  // Cells count from 0 and are 8 pixels each way: 11 x 8 = 88, 6 x 8 = 48.
  EXPECT_EQ(r.cx, 88);
  EXPECT_EQ(r.dx, 48);
}

}  // namespace
