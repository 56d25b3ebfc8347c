// BIOS video and memory: the data area, timer ticks, scrolling, character writes, teletype.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pc/video.h"
#include "support/screen_cells.h"

namespace {

using namespace pc;

// The characters of a row of page 0, as text.
std::string row_text(int row, int from = 0, int to = 79) { return testsupport::text_at(row, from, to - from + 1); }

using testsupport::attr_at;

class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bios_set_active_page(0);
    // Every row gets its own letter, so that moved rows can be told apart.
    for (int r = 0; r < 25; ++r) {
      bios_set_cursor_pos(0, r, 0);
      bios_write_char_attr(0, static_cast<uint8_t>('A' + r), 0x07, 80);
    }
  }
};

TEST_F(VideoTest, BiosDataAreaAndFarPointers) {
  const uint8_t* bda = far_pointer(0x40, 0);
  ASSERT_NE(bda, nullptr);
  EXPECT_EQ(bda[BDA_EQUIPMENT + 0] & 0x30, 0x20);  // 80x25 colour
  EXPECT_EQ(bda[BDA_VIDEO_MODE], 3);
  EXPECT_EQ(bda[BDA_COLUMNS], 80);
  EXPECT_EQ(bda[BDA_CRT_PORT] | bda[BDA_CRT_PORT + 1] << 8, 0x3D4);
  EXPECT_EQ(bda[BDA_ROWS_MINUS_1], 24);
  EXPECT_NE(bda[BDA_EGA_INFO], 0);
  EXPECT_EQ(bda[BDA_EGA_INFO] & 8, 0);  // the adapter is the active display
  EXPECT_EQ(far_pointer(0xB800, 0), video_page(0));
  EXPECT_EQ(far_pointer(0xB000, 0), video_page(0));
  EXPECT_EQ(far_pointer(0xB800, 4096), video_page(1));
  EXPECT_EQ(far_pointer(0xB800, 0x8000), nullptr);
  EXPECT_EQ(far_pointer(0x40, 256), nullptr);
  EXPECT_EQ(far_pointer(0x1234, 0), nullptr);
  int mode, cols, page;
  bios_get_video_mode(mode, cols, page);
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(cols, 80);
  EXPECT_EQ(page, 0);
  EXPECT_EQ(bios_char_gen_rows(), 24);
  EXPECT_EQ(bios_memory_kb(), 640);
  EXPECT_FALSE(desqview_present());
  EXPECT_TRUE(bios_snow_free());
}

TEST_F(VideoTest, TimerTicksCountFromMidnight) {
  const uint8_t* t = far_pointer(0x40, BDA_TIMER_TICKS);
  uint32_t ticks = t[0] | t[1] << 8 | t[2] << 16 | static_cast<uint32_t>(t[3]) << 24;
  EXPECT_LT(ticks, 0x1800B0u);  // a day has 1,573,040 ticks
}

TEST_F(VideoTest, ScrollUpAndDown) {
  struct Case {
    bool up;
    int lines;
    const char* rows_2_to_6;  // first letter of rows 2..6 afterwards ('.' blank)
  };
  // The rectangle is rows 2..6, columns 10..19.
  const Case cases[] = {
      {true, 1, "DEFG."},  {true, 0, "....."},  {true, 5, "....."}, {true, 7, "....."},
      {false, 1, ".CDEF"}, {false, 0, "....."}, {false, 5, "....."}, {true, 4, "G...."},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.up) bios_scroll_up(c.lines, 0x1E, 2, 10, 6, 19);
    else bios_scroll_down(c.lines, 0x1E, 2, 10, 6, 19);
    std::string got;
    for (int r = 2; r <= 6; ++r) {
      std::string inside = row_text(r, 10, 19);
      EXPECT_EQ(inside.find_first_not_of(inside[0]), std::string::npos) << "row " << r;
      got += inside[0] == ' ' ? '.' : inside[0];
      if (inside[0] == ' ') {
        EXPECT_EQ(attr_at(r, 10), 0x1E);
      }
      // Outside the rectangle nothing moves.
      EXPECT_EQ(row_text(r, 9, 9)[0], 'A' + r);
      EXPECT_EQ(row_text(r, 20, 20)[0], 'A' + r);
    }
    EXPECT_EQ(got, c.rows_2_to_6) << (c.up ? "up " : "down ") << c.lines;
    EXPECT_EQ(row_text(1, 10, 10)[0], 'B');
    EXPECT_EQ(row_text(7, 10, 10)[0], 'H');
  }
}

TEST_F(VideoTest, ScrollClipsToTheScreen) {
  bios_scroll_up(1, 0x07, 23, 0, 30, 200);
  EXPECT_EQ(row_text(23), std::string(80, 'Y'));
  EXPECT_EQ(row_text(24), std::string(80, ' '));
}

TEST_F(VideoTest, WriteRepeatCountsAndCharacterOnly) {
  bios_set_cursor_pos(0, 3, 78);
  bios_write_char_attr(0, 'x', 0x4F, 5);  // runs on into the next row
  EXPECT_EQ(row_text(3, 76, 79), "DDxx");
  EXPECT_EQ(row_text(4, 0, 3), "xxxE");
  EXPECT_EQ(attr_at(4, 2), 0x4F);
  EXPECT_EQ(attr_at(4, 3), 0x07);
  bios_set_cursor_pos(0, 3, 0);
  bios_write_char(0, 'y', 2);  // attributes stay
  EXPECT_EQ(row_text(3, 0, 2), "yyD");
  EXPECT_EQ(attr_at(3, 0), 0x07);
  bios_write_char_attr(0, 'z', 0x07, 0);  // a count of 0 writes nothing
  EXPECT_EQ(row_text(3, 0, 0), "y");
  bios_set_cursor_pos(0, 24, 79);
  bios_write_char_attr(0, 'w', 0x07, 100);  // ends at the end of the page
  EXPECT_EQ(row_text(24, 79, 79), "w");
  int row, col, start, end;
  bios_get_cursor(0, row, col, start, end);
  EXPECT_EQ(row, 24);
  EXPECT_EQ(col, 79);
  uint8_t ch, attr;
  bios_set_cursor_pos(0, 4, 1);
  bios_read_char_attr(0, ch, attr);
  EXPECT_EQ(ch, 'x');
  EXPECT_EQ(attr, 0x4F);
}

TEST_F(VideoTest, TeletypeControlsWrapAndScroll) {
  bios_set_cursor_pos(0, 10, 0);
  for (char c : std::string("ab\bc\rd")) bios_teletype(static_cast<uint8_t>(c), 0);
  EXPECT_EQ(row_text(10, 0, 2), "dcK");
  int row, col, start, end;
  bios_get_cursor(0, row, col, start, end);
  EXPECT_EQ(row, 10);
  EXPECT_EQ(col, 1);
  bios_teletype('\n', 0);
  bios_get_cursor(0, row, col, start, end);
  EXPECT_EQ(row, 11);
  EXPECT_EQ(col, 1);  // a line feed keeps the column

  // Wrap at the last column of the last row scrolls the page up.
  bios_set_cursor_pos(0, 24, 78);
  bios_teletype('1', 0);
  bios_teletype('2', 0);
  bios_get_cursor(0, row, col, start, end);
  EXPECT_EQ(row, 24);
  EXPECT_EQ(col, 0);
  EXPECT_EQ(row_text(23, 76, 79), "YY12");
  EXPECT_EQ(row_text(24), std::string(80, ' '));
  EXPECT_EQ(row_text(0, 0, 0), "B");
  bios_teletype('\b', 0);  // never before column 0
  bios_get_cursor(0, row, col, start, end);
  EXPECT_EQ(col, 0);
}

TEST_F(VideoTest, CursorShapeAndPages) {
  bios_set_cursor_shape(0x20, 0);
  int row, col, start, end;
  bios_get_cursor(0, row, col, start, end);
  EXPECT_EQ(start, 0x20);
  EXPECT_EQ(end, 0);
  bios_set_cursor_shape(6, 7);
  bios_set_cursor_pos(1, 5, 6);
  bios_get_cursor(1, row, col, start, end);
  EXPECT_EQ(row, 5);
  EXPECT_EQ(col, 6);
  bios_set_active_page(1);
  bios_scroll_up(0, 0x70, 0, 0, 24, 79);  // the active page only
  EXPECT_EQ(video_page(1)[1], 0x70);
  EXPECT_EQ(row_text(0, 0, 0), "A");
  bios_set_active_page(0);
}

}  // namespace
