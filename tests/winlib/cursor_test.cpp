// The text cursor's shapes and single steps, and the mouse calls without a driver.
#include "bios_fixture.h"
#include "winlib/winlib_internal.h"

namespace {

using CursorTest = BiosFixture;

struct Shape {
  int start, end;
};

// The start line is the high byte of the word and the end line the low byte, so 0x0607 reads as
// {6, 7}.
Shape shape() {
  uint16_t w = pc::bda_word(pc::BDA_CURSOR_SHAPE);
  return {w >> 8, w & 0xFF};
}

TEST_F(CursorTest, CurfwdAndCurbackStopAtTheEdges) {
  struct Case {
    const char* step;
    int row, col, result, to_row, to_col;
  };
  // Going forward wraps from column 79 to column 0 of the next row and fails only at 24,79; going
  // back does not wrap, so 5,0 is refused although row 4 lies above it.
  const Case cases[] = {
      {"fwd", 24, 79, -1, 24, 79}, {"fwd", 10, 79, 0, 11, 0}, {"fwd", 24, 78, 0, 24, 79},
      {"fwd", 0, 0, 0, 0, 1},      {"back", 5, 0, -1, 5, 0},  {"back", 5, 1, 0, 5, 0},
  };
  for (const Case& c : cases) {
    curlocat(c.row, c.col);
    EXPECT_EQ(c.step[0] == 'f' ? curfwd() : curback(), c.result) << c.step << " " << c.row << "," << c.col;
    int row, col;
    curget(&row, &col);
    EXPECT_EQ(row, c.to_row);
    EXPECT_EQ(col, c.to_col);
  }
}

TEST_F(CursorTest, CurtypeRefusesLinesOutsideTheCell) {
  pc::bios_set_cursor_shape(6, 7);
  const Shape refused[] = {{14, 0}, {0, 14}, {-1, 5}, {5, -1}};
  for (const Shape& s : refused) {
    EXPECT_EQ(curtype(0, s.start, s.end), -1) << s.start << "," << s.end;
    EXPECT_EQ(shape().start, 6);
    EXPECT_EQ(shape().end, 7);
  }
  EXPECT_EQ(curtype(1, 0, 0), 0);  // hidden as menus hide it
  EXPECT_EQ(shape().start, 0x10);
  EXPECT_EQ(curtype(0, 13, 13), 0);
  EXPECT_EQ(shape().start, 13);
}

TEST_F(CursorTest, ShapesForColourAndMonochrome) {
  struct Case {
    uint16_t equipment;
    Shape on, off;
  };
  // Bits 4 and 5 of the equipment word hold the video type: 0x0071 gives 3, monochrome, while
  // 0x0061 gives 2 and 0x0001 gives 0, both taken as colour. The off shapes have a start line
  // after their end line.
  const Case cases[] = {{0x0061, {6, 7}, {8, 0}}, {0x0071, {11, 12}, {13, 0}}, {0x0001, {6, 7}, {8, 0}}};
  for (const Case& c : cases) {
    pc::bda_set_word(pc::BDA_EQUIPMENT, c.equipment);
    EXPECT_EQ(curon(), 0);
    EXPECT_EQ(shape().start, c.on.start) << std::hex << c.equipment;
    EXPECT_EQ(shape().end, c.on.end);
    EXPECT_EQ(curoff(), 0);
    EXPECT_EQ(shape().start, c.off.start) << std::hex << c.equipment;
    EXPECT_EQ(shape().end, c.off.end);
  }
}

TEST(Mouse, WithoutADriverNothingIsFoundAndTheCallsAreHarmless) {
  EXPECT_EQ(peekword(MK_FP(0, 0x33 * 4)) | peekword(MK_FP(0, 0x33 * 4 + 2)), 0);  // no terminal here
  EXPECT_EQ(m_instal(), 0);
  EXPECT_EQ(kromouse, 0);

  // The library's copy of the visibility counter: -1 hidden, 0 shown, never above 0.
  zet_mouse_icf = -1;
  m_curon();
  EXPECT_EQ(zet_mouse_icf, 0);
  m_curon();
  EXPECT_EQ(zet_mouse_icf, 0);
  m_curoff();
  m_curoff();
  EXPECT_EQ(zet_mouse_icf, -2);
  m_curon();
  EXPECT_EQ(zet_mouse_icf, -1);

  m_setcur(600, 192);
  int x = -1, y = -1, left = -1, right = -1;
  m_posbut(&x, &y, &left, &right);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 0);
  EXPECT_EQ(x, 600);
  EXPECT_EQ(y, 192);
  // The counter is global, so it goes back to hidden for tests that run later in this process.
  zet_mouse_icf = -1;
}

}  // namespace
