#ifndef SHOWCASE_LAYOUT_H
#define SHOWCASE_LAYOUT_H

// Where everything sits in the showcase's 800 x 600 window, in pixels from
// the top-left corner. The level area, the top-left 640 x 448 pixels, shows
// the part of the level the camera sees; the panel with the minimap and the
// status lines fills the 160 pixels to its right, and the strip below both
// shows the font's alignment flags.
namespace layout {

constexpr int WINDOW_WIDTH = 800;
constexpr int WINDOW_HEIGHT = 600;

// The level as scripts/make_showcase_art.py draws it: 48 x 32 cells of 32
// pixels, larger than the area that shows it, so the camera scrolls.
constexpr int TILE = 32;
constexpr int LEVEL_COLUMNS = 48;
constexpr int LEVEL_ROWS = 32;
constexpr int LEVEL_WIDTH = LEVEL_COLUMNS * TILE;
constexpr int LEVEL_HEIGHT = LEVEL_ROWS * TILE;

// The level area: 20 x 14 cells' worth of the window, from (0, 0).
constexpr int AREA_WIDTH = 20 * TILE;
constexpr int AREA_HEIGHT = 14 * TILE;

// The panel right of the level area.
constexpr int PANEL_X = AREA_WIDTH;
constexpr int PANEL_WIDTH = WINDOW_WIDTH - AREA_WIDTH;
constexpr int TITLE_Y = 10;

// The minimap: one 3-pixel cell per level cell (3/32 of the level's size),
// centred in the panel below the title.
constexpr int MINIMAP_CELL = 3;
constexpr int MINIMAP_WIDTH = LEVEL_COLUMNS * MINIMAP_CELL;
constexpr int MINIMAP_HEIGHT = LEVEL_ROWS * MINIMAP_CELL;
constexpr int MINIMAP_X = PANEL_X + (PANEL_WIDTH - MINIMAP_WIDTH) / 2;
constexpr int MINIMAP_Y = 40;
static_assert(MINIMAP_WIDTH <= PANEL_WIDTH, "the minimap must fit in the panel");

// Status lines below the minimap, one glyph (8 pixels) high, 12 apart.
constexpr int STATUS_X = PANEL_X + 8;
constexpr int STATUS_LINE = 12;
constexpr int STATUS_Y = MINIMAP_Y + MINIMAP_HEIGHT + STATUS_LINE;

// The strip of alignment examples below the level area: two rows of three anchors.
constexpr int STRIP_CAPTION_Y = 460;
constexpr int ANCHOR_X[3] = {150, 400, 650};
constexpr int HORIZONTAL_ROW_Y = 492;
constexpr int VERTICAL_ROW_Y = 548;
constexpr int HELP_Y = 584;

}  // namespace layout

#endif
