// The window demonstration in a real terminal (tmux) at 80x25: frames as code page 437 glyphs,
// centred headers and trailers, the shadow strips of lights 1 and 3 in their cells and colours,
// hiding and showing the top window, closing the middle window first, and the screen after the
// last window closed equal to the screen before, cell for cell with colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/tmux_session.h"

namespace {

using testsupport::Cell;
using testsupport::CGA;
using testsupport::parse_cells;
using testsupport::Tmux;

using Cells = std::vector<std::vector<Cell>>;

class WindowDemoTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Tmux::tmux_program().empty()) GTEST_SKIP() << "tmux is not installed";
  }
};

std::string demo_command() {
  return "QVR_COLORS=truecolor " + testsupport::shell_quoted(testsupport::built_program("window_demo"));
}

std::string row_text(const Cells& cells, int row, int col, int length) {
  std::string s;
  for (int c = col; c < col + length; ++c) s += cells.at(row).at(c).ch;
  return s;
}

// The rectangle's cells keep the characters of `under` and show them in the shadow's colours.
void expect_shadow(const Cells& now, const Cells& under, int top, int left, int bottom, int right, int fg,
                   int bg, const std::string& pattern = "") {
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      const Cell& cell = now.at(r).at(c);
      EXPECT_EQ(cell.ch, pattern.empty() ? under.at(r).at(c).ch : pattern) << r << "," << c;
      EXPECT_EQ(cell.fg, CGA[fg]) << r << "," << c;
      EXPECT_EQ(cell.bg, CGA[bg]) << r << "," << c;
    }
  }
}

// Corners, edges: top-left, top-right, bottom-left, bottom-right, horizontal, vertical.
void expect_frame(const Cells& now, int top, int left, int bottom, int right, const std::vector<std::string>& glyph) {
  EXPECT_EQ(now.at(top).at(left).ch, glyph[0]);
  EXPECT_EQ(now.at(top).at(right).ch, glyph[1]);
  EXPECT_EQ(now.at(bottom).at(left).ch, glyph[2]);
  EXPECT_EQ(now.at(bottom).at(right).ch, glyph[3]);
  EXPECT_EQ(now.at(top).at(left + 1).ch, glyph[4]);
  EXPECT_EQ(now.at(bottom).at(right - 1).ch, glyph[4]);
  for (int r = top + 1; r < bottom; ++r) {
    EXPECT_EQ(now.at(r).at(left).ch, glyph[5]) << r;
    EXPECT_EQ(now.at(r).at(right).ch, glyph[5]) << r;
  }
}

void expect_same_cell(const Cells& now, const Cells& under, int r, int c) {
  EXPECT_EQ(now.at(r).at(c).ch, under.at(r).at(c).ch) << r << "," << c;
  EXPECT_EQ(now.at(r).at(c).fg, under.at(r).at(c).fg) << r << "," << c;
  EXPECT_EQ(now.at(r).at(c).bg, under.at(r).at(c).bg) << r << "," << c;
}

TEST_F(WindowDemoTmux, WindowsShadowsAndTheScreenPutBack) {
  Tmux tmux(demo_command());
  ASSERT_TRUE(tmux.wait_for_text("window demo")) << tmux.capture();
  const std::string start = tmux.capture(true);
  const Cells background = parse_cells(start);
  ASSERT_GE(background.size(), 25u);
  auto step = [&](const std::function<bool()>& done) {
    tmux.keys("a");
    EXPECT_TRUE(tmux.wait_for(done)) << tmux.capture();
    return tmux.capture(true);
  };
  auto shows = [&](const std::string& text) { return [&tmux, text] { return tmux.capture().find(text) != std::string::npos; }; };

  // Alpha: rows 3 to 12, columns 5 to 42, double frame, shadow of light 1 in 8 on 0.
  const std::string alpha = step(shows("Alpha:"));
  Cells cells = parse_cells(alpha);
  expect_frame(cells, 3, 5, 12, 42, {"╔", "╗", "╚", "╝", "═", "║"});
  EXPECT_EQ(row_text(cells, 3, 19, 9), "═ Alpha ═");
  EXPECT_EQ(row_text(cells, 12, 18, 11), "═ light 1 ═");
  EXPECT_EQ(cells[3][20].bg, CGA[4]);
  EXPECT_EQ(cells[12][19].fg, CGA[11]);
  EXPECT_EQ(cells[4][5].fg, CGA[14]);
  EXPECT_EQ(cells[4][5].bg, CGA[2]);
  EXPECT_EQ(row_text(cells, 4, 6, 12), "Window Alpha");
  EXPECT_EQ(cells[4][6].fg, CGA[15]);
  expect_shadow(cells, background, 13, 7, 13, 44, 8, 0);
  expect_shadow(cells, background, 4, 43, 12, 44, 8, 0);
  for (auto [r, c] : {std::pair{13, 6}, {13, 45}, {3, 43}, {3, 44}, {4, 45}, {12, 45}, {14, 20}})
    expect_same_cell(cells, background, r, c);

  // Beta: rows 7 to 16, columns 30 to 65, single frame, shadow of light 3 to the lower left,
  // partly over Alpha.
  const std::string beta = step(shows("Beta:"));
  cells = parse_cells(beta);
  const Cells under_beta = parse_cells(alpha);
  expect_frame(cells, 7, 30, 16, 65, {"┌", "┐", "└", "┘", "─", "│"});
  EXPECT_EQ(row_text(cells, 7, 44, 8), "─ Beta ─");
  EXPECT_EQ(row_text(cells, 16, 42, 11), "─ light 3 ─");
  EXPECT_EQ(row_text(cells, 8, 31, 16), "Beta:   a single");  // the tab to column 8
  expect_shadow(cells, under_beta, 17, 28, 17, 63, 8, 0);
  expect_shadow(cells, under_beta, 8, 28, 16, 29, 8, 0);
  for (auto [r, c] : {std::pair{17, 27}, {17, 64}, {7, 28}, {7, 29}, {16, 27}, {18, 40}})
    expect_same_cell(cells, under_beta, r, c);

  // Gamma: rows 12 to 18, columns 20 to 51, a pattern shadow of light 1.
  const std::string gamma = step(shows("Gamma line 4"));
  cells = parse_cells(gamma);
  EXPECT_EQ(row_text(cells, 13, 21, 12), "Gamma line 1");
  expect_shadow(cells, cells, 19, 22, 19, 53, 7, 0, "▒");
  expect_shadow(cells, cells, 13, 52, 18, 53, 7, 0, "▒");
  expect_same_cell(cells, parse_cells(beta), 19, 21);

  // Past the last row the text scrolls up; then down by two.
  cells = parse_cells(step(shows("scrolled up")));
  EXPECT_EQ(row_text(cells, 13, 21, 12), "Gamma line 4");
  EXPECT_EQ(row_text(cells, 17, 21, 11), "scrolled up");
  EXPECT_EQ(tmux.capture().find("Gamma line 3"), std::string::npos);
  const std::string scrolled = step([&] { return parse_cells(tmux.capture(true)).at(15).at(21).ch == "G"; });
  cells = parse_cells(scrolled);
  EXPECT_EQ(row_text(cells, 13, 21, 12), "            ");
  EXPECT_EQ(row_text(cells, 15, 21, 12), "Gamma line 4");
  EXPECT_EQ(cells[18][20].ch, "╚");

  // Hidden, the screen is Alpha and Beta alone; shown again, as it was.
  step([&] { return tmux.capture(true) == beta; });
  step([&] { return tmux.capture(true) == scrolled; });

  // Beta closed from the middle of the stack: Gamma stays over Alpha, its shadow over Alpha too.
  cells = parse_cells(step([&] { return tmux.capture().find("Beta") == std::string::npos; }));
  EXPECT_EQ(row_text(cells, 15, 21, 12), "Gamma line 4");
  EXPECT_EQ(cells[7][42].ch, "║");
  EXPECT_EQ(cells[3][42].ch, "╗");
  expect_shadow(cells, parse_cells(alpha), 4, 43, 11, 44, 8, 0);
  expect_shadow(cells, cells, 13, 52, 18, 53, 7, 0, "▒");
  expect_same_cell(cells, background, 10, 60);

  // Alpha closed under Gamma, then Gamma: the screen of the start, cell for cell.
  cells = parse_cells(step([&] { return tmux.capture().find("Alpha") == std::string::npos; }));
  EXPECT_EQ(row_text(cells, 15, 21, 12), "Gamma line 4");
  expect_same_cell(cells, background, 4, 6);
  step([&] { return tmux.capture(true) == start; });
  EXPECT_EQ(tmux.capture(true), start);
}

}  // namespace
