// Screen primitives on the PC's video memory: the colour model, paint, the BIOS character family,
// block moves and the adapter tests, the gateway, the equipment list and the speaker.
#include <chrono>
#include <string>
#include <vector>

#include "bios_fixture.h"
#include "pc/dos.h"
#include "pc/drives.h"
#include "support/run_program.h"
#include "support/timing.h"
#include "winlib/winlib_internal.h"

namespace {

using testsupport::attr_at;
using testsupport::char_at;
using testsupport::screen;
using testsupport::text_at;

using ScreenTest = BiosFixture;

int cursor_col() {
  int row, col;
  curget(&row, &col);
  return col;
}

// Blink is colour bit 16 of the foreground and lands in bit 7, and the background's low three bits
// land in bits 4 to 6. So 20 on 1 is 0x80 + 0x10 + 4 = 0x94, and 31 on 7 fills the whole byte,
// 0xFF.
TEST_F(ScreenTest, AttributeBytesOfTheColourModel) {
  struct Case {
    int forg, back, bac16;
    uint8_t written, painted;  // by the masked routines, by paint
  };
  const Case cases[] = {
      {20, 1, 0, 0x94, 0x94},  // colour 4 blinking on blue
      {7, 9, 0, 0x17, 0x17},   // background 9 is background 1 without sixteen backgrounds
      {7, 1, 0, 0x17, 0x17},
      {9, 15, 0, 0x79, 0x79},
      {31, 7, 0, 0xFF, 0xFF},
      {16, 0, 0, 0x80, 0x80},
      {9, 15, 1, 0xF9, 0x79},  // paint keeps its mask 7Fh
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.forg << " on " << c.back << " bac16 " << c.bac16);
    // This global changes what kro_attr gives for the same two colours, so each row sets it before
    // anything is written: 9 on 15 is 0x79 with 0 and 0xF9 with 1.
    kro_bac16 = c.bac16;
    EXPECT_EQ(kro_attr(c.forg, c.back), c.written);
    curlocat(3, 4);
    colrprtc('x', c.forg, c.back);
    EXPECT_EQ(char_at(3, 4), 'x');
    EXPECT_EQ(attr_at(3, 4), c.written);
    ASSERT_EQ(paint(5, 6, 5, 6, c.forg, c.back), 0);
    EXPECT_EQ(attr_at(5, 6), c.painted);
  }
}

// The reverse of the table above, except that bit 7 comes back as 16 added to the foreground,
// never as a bright background: 0xF9 reads as 25 on 7, not as 9 on 15.
TEST_F(ScreenTest, RdchatrGivesTheColoursBack) {
  struct Case {
    uint8_t attr;
    int forg, back;
  };
  const Case cases[] = {{0x94, 20, 1}, {0x17, 7, 1}, {0xF9, 25, 7}, {0x0F, 15, 0}};
  for (const Case& c : cases) {
    // Two bytes a cell, the character first: row 7, column 8 is cell 568, so its character is at
    // offset 1136 and its attribute at 1137.
    pc::video_page(0)[(7 * 80 + 8) * 2] = 'q';
    pc::video_page(0)[(7 * 80 + 8) * 2 + 1] = c.attr;
    curlocat(7, 8);
    char ch = 0;
    int forg = -1, back = -1;
    EXPECT_EQ(rdchatr(&ch, &forg, &back), 0);
    EXPECT_EQ(ch, 'q');
    EXPECT_EQ(forg, c.forg) << int(c.attr);
    EXPECT_EQ(back, c.back) << int(c.attr);
  }
}

TEST_F(ScreenTest, PaintRefusesRectanglesOutsideItsRangesAndWritesNothing) {
  struct Case {
    int top, left, bottom, right;
  };
  // Each row breaks one limit. Width is right - left + 1 and height bottom - top + 1, so columns 0
  // to 80 make 81, and a right edge one less than the left makes 0.
  const Case refused[] = {
      {0, 80, 0, 80},  // left column 80
      {0, -1, 0, 3},   // left column -1
      {25, 0, 25, 0},  // top row 25
      {0, 5, 0, 4},    // width 0
      {0, 0, 0, 80},   // width 81
      {5, 0, 4, 0},    // height 0
      {0, 0, 25, 0},   // height 26
  };
  for (const Case& c : refused) {
    EXPECT_EQ(paint(c.top, c.left, c.bottom, c.right, 15, 4), -1) << c.top << "," << c.left << "," << c.bottom
                                                                   << "," << c.right;
    // The whole screen is compared after every refusal, so a call that painted some cells before
    // returning -1 would fail here.
    EXPECT_EQ(screen(), before);
  }
}

TEST_F(ScreenTest, PaintSetsOnlyTheAttributesOfItsRectangle) {
  ASSERT_EQ(paint(24, 79, 24, 79, 14, 1), 0);
  // Offset 3999, the attribute of the last cell on the screen. An odd offset alone in the list
  // shows that the character byte beside it was left as it was.
  EXPECT_EQ(changed(before, screen()), std::vector<int>{(24 * 80 + 79) * 2 + 1});
  EXPECT_EQ(attr_at(24, 79), 0x1E);

  ASSERT_EQ(paint(2, 10, 4, 12, 0, 7), 0);
  // Offsets in rising order, the order of the list they are compared with. The corner cell painted
  // above goes in last, because the comparison is still with the screen as it was before both
  // calls.
  std::vector<int> expected;
  for (int row = 2; row <= 4; ++row)
    for (int col = 10; col <= 12; ++col) expected.push_back((row * 80 + col) * 2 + 1);
  expected.push_back((24 * 80 + 79) * 2 + 1);
  EXPECT_EQ(changed(before, screen()), expected);
}

TEST_F(ScreenTest, PaintStopsAtTheScreensEdges) {
  // Accepted by the range checks, but reaching past column 79 and row 24: nothing wraps onto the
  // next row or lands beyond the screen.
  ASSERT_EQ(paint(0, 70, 0, 89, 15, 4), 0);
  // Ten rows from row 20 pass the height check, but only rows 20 to 24 exist. The same holds for
  // the twenty columns from 70 above, of which ten are on the screen.
  ASSERT_EQ(paint(20, 0, 29, 0, 15, 4), 0);
  std::vector<int> expected;
  for (int col = 70; col < 80; ++col) expected.push_back(col * 2 + 1);
  for (int row = 20; row < 25; ++row) expected.push_back(row * 160 + 1);
  EXPECT_EQ(changed(before, screen()), expected);
}

TEST_F(ScreenTest, CountedOutputWritesUpToItsCountAndTheNul) {
  struct Case {
    const char* text;
    int n, written;
  };
  const Case cases[] = {{"abc", 5, 3}, {"abcdefg", 5, 5}, {"", 4, 0}};
  for (const Case& c : cases) {
    // The pattern is put back for each row, or the cells written by the row before would be
    // counted as changes too.
    testsupport::fill_pattern();
    curlocat(6, 10);
    EXPECT_EQ(colrprtn(c.text, 15, 1, c.n), c.written) << c.text;
    EXPECT_EQ(text_at(6, 10, c.written), std::string(c.text, static_cast<size_t>(c.written)));
    EXPECT_EQ(cursor_col(), 10 + c.written);
    // Two bytes a written cell, character and attribute, so "abcdefg" with a count of 5 changes
    // exactly 10 bytes.
    EXPECT_EQ(changed(before, screen()).size(), static_cast<size_t>(2 * c.written)) << c.text;
  }
}

TEST_F(ScreenTest, TabAndNulInTheCountedOutputs) {
  struct Case {
    const char* name;
    // The four routines differ in return type, so captureless lambdas give them one signature, and
    // those without a result return -1 to match the table.
    int (*print)(const char*);
    std::string cells;
    int advance, result;  // result -1: the routine has none
  };
  // The routines ending in b write all five cells, the NUL and the c after it included, while
  // those ending in n stop at the NUL after three. The edit pair shows the tab as a space; the
  // colr pair writes it as a character. The explicit length 5 keeps the NUL inside the expected
  // string, which would otherwise end at b.
  const Case cases[] = {
      {"colrprtb", [](const char* s) { colrprtb(s, 7, 0, 5); return -1; }, std::string("a\tb\0c", 5), 5, -1},
      {"editprtb", [](const char* s) { editprtb(s, 7, 0, 5); return -1; }, std::string("a b\0c", 5), 5, -1},
      {"editprtn", [](const char* s) { return editprtn(s, 7, 0, 5); }, "a b", 3, 3},
      {"colrprtn", [](const char* s) { return colrprtn(s, 7, 0, 5); }, "a\tb", 3, 3},
  };
  for (const Case& c : cases) {
    curlocat(1, 0);
    EXPECT_EQ(c.print("a\tb\0c"), c.result) << c.name;
    EXPECT_EQ(text_at(1, 0, c.advance), c.cells) << c.name;
    EXPECT_EQ(attr_at(1, 0), 0x07);
    EXPECT_EQ(cursor_col(), c.advance) << c.name;
  }
  // A count of 0 must neither write a cell nor move the cursor.
  testsupport::Screen now = screen();
  curlocat(1, 0);
  colrprtb("zz", 7, 0, 0);
  editprtb("zz", 7, 0, 0);
  EXPECT_EQ(screen(), now);
  EXPECT_EQ(cursor_col(), 0);
}

TEST_F(ScreenTest, CharacterOutputAndTheCursor) {
  curlocat(4, 20);
  colrprta('A', 15, 4);
  // No curlocat in between: the string starts where colrprta left the cursor, so three characters
  // from column 20 end at column 23.
  colrprts("bc", 14, 1);
  EXPECT_EQ(text_at(4, 20, 3), "Abc");
  EXPECT_EQ(attr_at(4, 20), 0x4F);
  EXPECT_EQ(attr_at(4, 22), 0x1E);
  EXPECT_EQ(cursor_col(), 23);

  wrtchatr(3, '*', 2, 0);  // the cursor stays
  EXPECT_EQ(text_at(4, 23, 3), "***");
  EXPECT_EQ(attr_at(4, 25), 0x02);
  // wrtch takes no colours and must leave the cell's attribute alone, so the attribute is read
  // before the call and compared afterwards.
  uint8_t kept = attr_at(4, 27);
  curlocat(4, 27);
  wrtch(2, '#');
  EXPECT_EQ(text_at(4, 27, 2), "##");
  EXPECT_EQ(attr_at(4, 27), kept);
  EXPECT_EQ(cursor_col(), 27);

  curlocat(9, 78);
  colrprts("wxyz", 7, 0);  // past the last column nothing is written, nothing wraps
  EXPECT_EQ(text_at(9, 78, 2), "wx");
  // The last changed byte is the attribute at row 9, column 79, so nothing reached row 10. This
  // has to be checked before the output to row 10 below.
  EXPECT_EQ(changed(before, screen()).back(), (9 * 80 + 79) * 2 + 1);
  // The cursor counts all four characters, 78 + 4, although only two cells were written.
  EXPECT_EQ(cursor_col(), 82);

  curlocat(10, 5);
  wrtchtty('t', 0);
  // A carriage return is carried out, not drawn: the column goes to 0 and the row stays 10.
  wrtchtty('\r', 0);
  int row, col;
  curget(&row, &col);
  EXPECT_EQ(char_at(10, 5), 't');
  EXPECT_EQ(row, 10);
  EXPECT_EQ(col, 0);
  curadv();
  EXPECT_EQ(cursor_col(), 1);

  int mode, columns, page;
  getscmod(&mode, &columns, &page);
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(columns, 80);
  EXPECT_EQ(page, 0);
  int lines = 0;
  getlines(&lines);
  EXPECT_EQ(lines, 25);
}

TEST_F(ScreenTest, BlockMovesBetweenMemoryAndScreen) {
  std::vector<uint8_t> row(160);
  // The values 1 to 160 are all different, so a shifted row or an exchanged character and
  // attribute would show.
  for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i + 1);
  for (int cga = 0; cga < 2; ++cga) {
    if (cga) adapter(0x0061, 0x00, 3);
    // The count is in cells and the offset in bytes: 80 cells are 160 bytes, and offset 320 is the
    // start of row 2.
    memtoscr(80, 2 * 160, row.data());
    testsupport::Screen now = screen();
    EXPECT_EQ(std::vector<uint8_t>(now.begin() + 320, now.begin() + 480), row);
    std::vector<uint8_t> back(160);
    scrtomem(80, 2 * 160, back.data());
    EXPECT_EQ(back, row);
  }
  // Nothing is read or written past the end of video memory.
  std::vector<uint8_t> tail(20, 0xEE);
  // Ten cells are 20 bytes, but only 4 remain before the end of the eight 4096-byte pages. Bytes 0
  // to 3 are filled, and byte 4 keeps its 0xEE.
  scrtomem(10, 8 * 4096 - 4, tail.data());
  EXPECT_EQ(tail[3], pc::video_page(7)[4095]);
  EXPECT_EQ(tail[4], 0xEE);
}

// A round says how many of the cells left go by each of three ways. Up to 94 cells go bytewise;
// beyond that up to 240 go as a burst, followed by at most 94 bytewise. So 1000 cells take 240 +
// 94 twice, leaving 332 for a last round of 240 + 92.
TEST_F(ScreenTest, AdapterTestsDecideTheRoundsOfABlockMove) {
  struct Case {
    const char* adapter;
    uint16_t equipment;
    uint8_t ega, mode;
    int cells;
    std::vector<MoveRound> rounds;
  };
  const Case cases[] = {
      {"monochrome", 0x0071, 0x08, 3, 300, {{300, 0, 0}}},
      {"active EGA or VGA", 0x0061, 0x60, 3, 300, {{300, 0, 0}}},
      {"colour graphics, mode 3", 0x0061, 0x00, 3, 300, {{0, 240, 60}}},
      {"inactive EGA, mode 3", 0x0061, 0x08, 3, 1000, {{0, 240, 94}, {0, 240, 94}, {0, 240, 92}}},
      {"colour graphics, mode 4", 0x0061, 0x00, 4, 300, {{300, 0, 0}}},
      {"colour graphics, 94 cells", 0x0061, 0x00, 2, 94, {{0, 0, 94}}},
      {"colour graphics, 95 cells", 0x0061, 0x00, 2, 95, {{0, 95, 0}}},
  };
  for (const Case& c : cases) {
    adapter(c.equipment, c.ega, c.mode);
    std::vector<MoveRound> rounds;
    // The loop ends only if every round moves at least one cell.
    for (int left = c.cells; left > 0;) {
      MoveRound r = move_round(left);
      rounds.push_back(r);
      left -= r.whole + r.burst + r.bytewise;
    }
    ASSERT_EQ(rounds.size(), c.rounds.size()) << c.adapter;
    for (size_t i = 0; i < rounds.size(); ++i) {
      EXPECT_EQ(rounds[i].whole, c.rounds[i].whole) << c.adapter << " round " << i;
      EXPECT_EQ(rounds[i].burst, c.rounds[i].burst) << c.adapter << " round " << i;
      EXPECT_EQ(rounds[i].bytewise, c.rounds[i].bytewise) << c.adapter << " round " << i;
    }
  }
}

TEST_F(ScreenTest, FarMemoryOfThePC) {
  EXPECT_EQ(peekword(MK_FP(0x40, pc::BDA_EQUIPMENT)), 0x0061);
  // A word has its low byte first, so offset 2 gives the second cell's character in the low byte
  // and its attribute in the high one.
  EXPECT_EQ(peekword(MK_FP(0xB800, 2)), before[2] | before[3] << 8);
  EXPECT_EQ(MK_FP(0x1234, 0), nullptr);
  // The source comes before the destination, in segmov as in varmov below: row 0 is copied over
  // row 1.
  segmov(160, MK_FP(0xB800, 0), MK_FP(0xB800, 160));
  testsupport::Screen now = screen();
  EXPECT_EQ(std::vector<uint8_t>(now.begin() + 160, now.begin() + 320), std::vector<uint8_t>(before.begin(), before.begin() + 160));
  char a[4] = "abc", b[4] = {};
  varmov(4, a, b);
  EXPECT_STREQ(b, "abc");
}

TEST_F(ScreenTest, EquipmentListAndMonochrome) {
  struct Case {
    uint16_t word;
    int printers, game, serial, diskettes, video, mono;
  };
  const int UNSET = -5;
  // In 0xD2C1, bits 14 and 15 give 3 printers, bit 12 the game port and bits 9 to 11 one serial
  // port. Bits 6 and 7 hold the diskette drives less one, counted only when bit 0 is set: 0xD2C1
  // gives 4 but 0x00C0 gives 0. Video bits 4 and 5 of 2, 3 and 1 become 1, 0 and 2; when they are
  // 0 the caller's int is left unchanged, hence UNSET.
  const Case cases[] = {
      {0x0061, 0, 0, 0, 2, 1, 0}, {0x0031, 0, 0, 0, 1, 0, 1},     {0x0010, 0, 0, 0, 0, 2, 0},
      {0x0000, 0, 0, 0, 0, UNSET, 0}, {0xD2C1, 3, 1, 1, 4, UNSET, 0}, {0x00C0, 0, 0, 0, 0, UNSET, 0},
  };
  for (const Case& c : cases) {
    pc::bda_set_word(pc::BDA_EQUIPMENT, c.word);
    int printers = UNSET, game = UNSET, serial = UNSET, diskettes = UNSET, video = UNSET, memory = UNSET;
    equipmnt(&printers, &game, &serial, &diskettes, &video, &memory);
    EXPECT_EQ(printers, c.printers) << std::hex << c.word;
    EXPECT_EQ(game, c.game) << std::hex << c.word;
    EXPECT_EQ(serial, c.serial) << std::hex << c.word;
    EXPECT_EQ(diskettes, c.diskettes) << std::hex << c.word;
    EXPECT_EQ(video, c.video) << std::hex << c.word;
    EXPECT_EQ(memory, 640);
    EXPECT_EQ(ifmono(), c.mono) << std::hex << c.word;
  }
}

TEST_F(ScreenTest, MonochromeEquipmentPutsTheScreenAtB000) {
  adapter(0x0031, 0x00, 7);
  EXPECT_EQ(video_segment(), 0xB000u);
  adapter(0x0021, 0x00, 3);
  EXPECT_EQ(video_segment(), 0xB800u);
}

TEST(Gateway, InterruptZeroGivesTheRegistersWithTheDataSegment) {
  intregs in{0, 0, 5, 6, 1, 2, 3, 4, 7, 8, 9, 10};
  intregs out{};
  EXPECT_EQ(gdosint(0, &in, &out), 0);
  EXPECT_NE(out.ds, 0);
  EXPECT_EQ(out.es, out.ds);
  EXPECT_EQ(out.si, 5);
  EXPECT_EQ(out.dl, 10);
  // The first two members are ds and es. A zero es was replaced by the data segment above, while a
  // nonzero one is kept. One struct serves as input and output here.
  intregs given{0x2222, 0x3333};
  EXPECT_EQ(gdosint(0, &given, &given), 0);
  EXPECT_EQ(given.ds, out.ds);  // always the program's own, never a loaded value
  EXPECT_EQ(given.es, 0x3333);
}

TEST(Gateway, ResultsFollowTheCarryFlag) {
  testsupport::TempDir dir;
  pc::DriveMap map;
  std::string error;
  ASSERT_TRUE(pc::parse_drive_map("C=" + dir.sub("c") + ";A=360K@0:" + dir.sub("a") + ";B=720K:" + dir.sub("b"),
                                  map, error))
      << error;
  pc::use_drive_map(map);
  // The inserted media are shared state that can outlast a test, so every drive is set back to
  // what the map gives it.
  for (auto& m : pc::shared_state().inserted) m = pc::MEDIUM_FROM_MAP;

  struct Case {
    const char* service;
    int intno, ah, al, dl;
    int result, out_ah;
  };
  // With carry set the result is the whole of AX: a disk error has its code in the high byte, 0x80
  // giving 0x8000, and a DOS error in the low byte, 6 or 1 with ah 0. Without carry the result is
  // 0.
  const Case cases[] = {
      {"verify of an empty drive", 0x13, 0x04, 1, 0, 0x8000, 0x80},
      {"verify of a drive with a disk", 0x13, 0x04, 1, 1, 0, 0},
      {"close of a handle never opened", 0x21, 0x3E, 0, 0, 6, 0},
      {"a DOS function the PC lacks", 0x21, 0x99, 0, 0, 1, 0},
      {"mouse reset without a driver", 0x33, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    intregs r{};
    r.ah = c.ah;
    r.al = c.al;
    r.dl = c.dl;
    if (c.intno == 0x21 && c.ah == 0x3E) r.bl = 99;
    EXPECT_EQ(gdosint(c.intno, &r, &r), c.result) << c.service;
    EXPECT_EQ(r.ah, c.out_ah) << c.service;
  }
  intregs t = regs_ah(0x2C);
  ASSERT_EQ(gdosint(0x21, &t, &t), 0);
  pc::DosTime now;
  pc::dos_get_time(now);
  EXPECT_EQ(t.ch, now.hour);
  EXPECT_LE(t.cl, 59);
}

TEST(Speaker, BeepLastsFourTimerTicks) {
  auto ticks = [] { return peekword(MK_FP(0x40, pc::BDA_TIMER_TICKS)); };
  int start = ticks();
  auto t0 = std::chrono::steady_clock::now();
  beep();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  // The tick word wraps, so the difference is masked: from 0xFFFE to 0x0002 is still 4.
  EXPECT_GE((ticks() - start) & 0xFFFF, 4);
  // The first of the four ticks may be nearly over when the beep starts, so only three whole ones
  // of about 54 ms are certain.
  EXPECT_GE(ms, 3 * 54);
  EXPECT_TRUE(testsupport::within_one_of_three(std::chrono::seconds(1), [] { beep(); }));
}

}  // namespace
