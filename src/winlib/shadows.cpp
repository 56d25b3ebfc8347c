// Shadows of windows, menus and dialogs: the light source setting, the four hooks through which
// the owners reach this module, and the shadow's placement, drawing, toggling and release.
#include <cstdlib>

#include "winlib/winlib.h"

// Light, pattern, foreground and background, as set_shadow stores them; a light of 0 means no
// shadow.
int zet_light[4] = {0, 0, 0, 0};
// 0 before zet_light_init, 1 with the do-nothing hooks, 2 once set_shadow has put in the real
// ones.
int zet_shadfunctinit = 0;

int intfunct_shadptr(ZET_Shadow_ptr) { return 0; }
void voidfunct_shadptr(ZET_Shadow_ptr) {}

// The hooks start at the do-nothing routines, so that a call before win_init is harmless.
int (*win_shadowhook)(ZET_Shadow_ptr) = intfunct_shadptr;
int (*win_shadolocathook)(ZET_Shadow_ptr) = intfunct_shadptr;
void (*win_shadorstrhook)(ZET_Shadow_ptr) = voidfunct_shadptr;
void (*win_shadofreehook)(ZET_Shadow_ptr) = voidfunct_shadptr;

namespace {

// Where a light's strips fall for a rectangle, and the cell that must lie on the screen.
struct Geometry {
  // The horizontal strip is row wrow from wscol to wecol; the vertical one is two columns wide
  // from uplcol, on rows hsrow to herow. The fields of an absent strip stay 0.
  bool horizontal, vertical;
  int wrow, wscol, wecol;
  int uplcol, hsrow, herow;
  int min_rows, min_cols;
  bool test_row, test_col;
  int row, col;  // the tested row and column
};

bool light_known(int light) { return light >= 1 && light <= 8; }

// Lights 1 to 3 put a strip below the rectangle and 5 to 7 above it; 3 to 5 put one at its left
// and 1, 7 and 8 at its right. For light 1 and a rectangle at row 5, column 10, 4 rows by 20
// columns, the horizontal strip is row 9, columns 12 to 31, and the vertical one columns 30 and
// 31, rows 6 to 8. The corner belongs to the horizontal strip, so no cell is saved twice.
Geometry geometry(int light, int r, int c, int h, int w) {
  Geometry g = {};
  bool below = light <= 3, above = light >= 5 && light <= 7;
  bool right = light == 1 || light == 7 || light == 8, left = light >= 3 && light <= 5;
  g.horizontal = below || above;
  g.vertical = light != 2 && light != 6;
  if (g.horizontal) {
    g.wrow = below ? r + h : r - 1;
    g.wscol = left ? c - 2 : c + 2;
    g.wecol = right ? c + w + 1 : c + w - 3;
  }
  if (g.vertical) {
    g.uplcol = left ? c - 2 : c + w;
    if (light == 4 || light == 8) g.hsrow = r + 1, g.herow = r + h - 2;
    else if (below) g.hsrow = r + 1, g.herow = r + h - 1;
    else g.hsrow = r, g.herow = r + h - 2;
  }
  // The smallest sizes that leave each strip at least one cell: with light 2 the strip runs from c
  // + 2 to c + w - 3, so a width of 5 gives one column.
  g.min_rows = g.horizontal && g.vertical ? 2 : g.horizontal ? 1 : 3;
  g.min_cols = g.horizontal && g.vertical ? 2 : g.horizontal ? 5 : 1;
  g.test_row = g.horizontal;
  g.test_col = g.vertical;
  g.row = g.wrow;
  // The outer of the vertical strip's two columns, the one that leaves the screen first.
  g.col = left ? c - 2 : c + w + 1;
  return g;
}

Geometry geometry_of(const ZET_Shadow* s, int light) {
  return geometry(light, s->winbeg_row, s->winbeg_col, s->winnum_rows, s->winnum_cols);
}

// Both strips are saved before anything is painted, so that remove can put back the cells as they
// were. Pattern 0 only recolours the cells and leaves their text readable; another pattern is
// printed over them.
void draw(ZET_Shadow_ptr s) {
  Geometry g = geometry_of(s, s->light_source);
  if (g.horizontal) savwindo(s->wrow, s->wscol, s->wrow, s->wecol, s->width_shadow);
  if (g.vertical) savwindo(s->hsrow, s->uplcol, s->herow, s->lowrcol, s->height_shadow);
  if (s->pattern == 0) {
    if (g.horizontal) paint(s->wrow, s->wscol, s->wrow, s->wecol, s->sforg, s->sback);
    if (g.vertical) paint(s->hsrow, s->uplcol, s->herow, s->lowrcol, s->sforg, s->sback);
  } else {
    int row, col;
    // Printing the pattern moves the cursor, so its position is kept and put back afterwards.
    curget(&row, &col);
    auto put = [s](int r, int c) {
      curlocat(r, c);
      colrprtc(s->pattern, s->sforg, s->sback);
    };
    if (g.horizontal)
      for (int c = s->wscol; c <= s->wecol; ++c) put(s->wrow, c);
    if (g.vertical)
      for (int r = s->hsrow; r <= s->herow; ++r) put(r, s->uplcol), put(r, s->lowrcol);
    curlocat(row, col);
  }
  s->shadow_stat = 1;
}

// Keeps the buffers and sets state 2, so that the shadow can be drawn again.
void remove(ZET_Shadow_ptr s) {
  Geometry g = geometry_of(s, s->light_source);
  if (g.horizontal) rstwindo(s->wrow, s->wscol, s->wrow, s->wecol, s->width_shadow);
  if (g.vertical) rstwindo(s->hsrow, s->uplcol, s->herow, s->lowrcol, s->height_shadow);
  s->shadow_stat = 2;
}

}  // namespace

void zet_light_init() {
  // Later calls must not put the do-nothing hooks back over those of set_shadow.
  if (zet_shadfunctinit != 0) return;
  win_shadowhook = intfunct_shadptr;
  win_shadolocathook = intfunct_shadptr;
  win_shadorstrhook = voidfunct_shadptr;
  win_shadofreehook = voidfunct_shadptr;
  zet_shadfunctinit = 1;
}

void set_shadow(int light, int sforg, int sback, int pattern) {
  zet_light_init();
  if (zet_shadfunctinit == 1) {
    win_shadowhook = win_shadow;
    win_shadolocathook = win_shadolocat;
    win_shadorstrhook = win_shadorstr;
    win_shadofreehook = win_shadofree;
    zet_shadfunctinit = 2;
  }
  // Takes effect for shadows generated from now on; win_shadow copies the values into each shadow,
  // so one already drawn keeps its own.
  zet_light[0] = light;
  zet_light[1] = pattern;
  zet_light[2] = sforg;
  zet_light[3] = sback;
}

// The result of the hook is dropped: a shadow that cannot be drawn does not stop its owner.
void gen_shadow(int row, int col, int height, int width, ZET_Shadow_ptr shadow) {
  if (!shadow) return;
  shadow->winbeg_row = row;
  shadow->winbeg_col = col;
  shadow->winnum_rows = height;
  shadow->winnum_cols = width;
  win_shadowhook(shadow);
}

// The restore hook needs the saved cells, so it runs before the free hook. The structure itself is
// freed too, so it has to come from the heap and must not be used afterwards.
void clr_shadow2(ZET_Shadow_ptr shadow) {
  if (!shadow) return;
  win_shadorstrhook(shadow);
  win_shadofreehook(shadow);
  std::free(shadow);
}

// Returns 0 when drawn, -3 for an unknown light, -4 for a rectangle too small, -1 without memory
// and -2 when the shadow would leave the screen.
int win_shadow(ZET_Shadow_ptr s) {
  int light = zet_light[0];
  if (!light_known(light)) {
    s->light_source = 0;
    s->shadow_stat = 0;
    return -3;
  }
  Geometry g = geometry_of(s, light);
  if (s->winnum_rows < g.min_rows || s->winnum_cols < g.min_cols) {
    s->shadow_stat = 0;
    return -4;
  }
  // Two bytes a cell, character and attribute: a strip of 20 columns takes 40 bytes.
  if (g.horizontal)
    s->width_shadow = static_cast<uint8_t*>(std::calloc(g.wecol - g.wscol + 1, 2));
  if (g.vertical)
    s->height_shadow = static_cast<uint8_t*>(std::calloc(2 * (g.herow - g.hsrow + 1), 2));
  // If one buffer is missing the other is given up too; freeing the null one does nothing.
  if ((g.horizontal && !s->width_shadow) || (g.vertical && !s->height_shadow)) {
    std::free(s->width_shadow);
    std::free(s->height_shadow);
    s->width_shadow = s->height_shadow = nullptr;
    s->shadow_stat = 0;
    return -1;
  }
  // Set only once the buffers exist, because win_shadofree takes a nonzero light as the sign that
  // there is something to free.
  s->light_source = light;
  s->pattern = zet_light[1];
  s->sforg = zet_light[2];
  s->sback = zet_light[3];
  s->shadow_stat = 2;
  if (win_shadolocat(s) != 0) {
    // The buffers stay allocated here until win_shadofree releases them.
    s->shadow_stat = 3;
    return -2;
  }
  draw(s);
  return 0;
}

// Works out the strips again from the rectangle in the structure, and stores them even when it
// returns -2.
int win_shadolocat(ZET_Shadow_ptr s) {
  if (!light_known(s->light_source)) return 0;
  Geometry g = geometry_of(s, s->light_source);
  s->wrow = g.wrow;
  s->wscol = g.wscol;
  s->wecol = g.wecol;
  s->uplcol = g.uplcol;
  s->lowrcol = g.vertical ? g.uplcol + 1 : 0;
  s->hsrow = g.hsrow;
  s->herow = g.herow;
  if (g.test_row && (g.row < 0 || g.row > kro_rows)) return -2;
  if (g.test_col && (g.col < 0 || g.col > 79)) return -2;
  return 0;
}

// A toggle: state 1 (drawn) and 2 (hidden) change places through remove and draw. States 3 and 4
// do the same for a shadow off the screen, without touching any cells; state 0 is left as it is.
void win_shadorstr(ZET_Shadow_ptr s) {
  switch (s->shadow_stat) {
    case 1:
      if (s->light_source != 0) remove(s);
      break;
    case 2:
      if (s->light_source != 0) draw(s);
      break;
    case 3:
      s->shadow_stat = 4;
      break;
    case 4:
      s->shadow_stat = 3;
      break;
  }
}

void win_shadofree(ZET_Shadow_ptr s) {
  if (s->light_source == 0) return;
  std::free(s->width_shadow);
  std::free(s->height_shadow);
  s->width_shadow = s->height_shadow = nullptr;
  // Makes a second call return at once.
  s->light_source = 0;
  s->shadow_stat = 0;
}
