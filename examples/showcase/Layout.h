#ifndef SHOWCASE_LAYOUT_H
#define SHOWCASE_LAYOUT_H

// Where everything sits in the showcase's 800 x 600 window, in pixels from
// the top-left corner. The level fills the top-left 640 x 448 pixels, the
// panel with the minimap and the status lines the 160 pixels to its right,
// and the strip below both shows the font's alignment flags.
namespace layout {

constexpr int WINDOW_WIDTH = 800;
constexpr int WINDOW_HEIGHT = 600;

// The level: 20 x 14 cells of 32 pixels, drawn from (0, 0).
constexpr int TILE = 32;
constexpr int MAP_WIDTH = 20 * TILE;
constexpr int MAP_HEIGHT = 14 * TILE;

// The panel right of the level.
constexpr int PANEL_X = MAP_WIDTH;
constexpr int PANEL_WIDTH = WINDOW_WIDTH - MAP_WIDTH;
constexpr int TITLE_Y = 10;

// The minimap: one 8-pixel cell per level cell, so a quarter of the level's size.
constexpr int MINIMAP_X = PANEL_X;
constexpr int MINIMAP_Y = 40;
constexpr int MINIMAP_CELL = 8;

// Status lines below the minimap, one glyph (8 pixels) high, 12 apart.
constexpr int STATUS_X = PANEL_X + 8;
constexpr int STATUS_Y = 164;
constexpr int STATUS_LINE = 12;

// The strip of alignment examples below the level: two rows of three anchors.
constexpr int STRIP_CAPTION_Y = 460;
constexpr int ANCHOR_X[3] = {150, 400, 650};
constexpr int HORIZONTAL_ROW_Y = 492;
constexpr int VERTICAL_ROW_Y = 548;
constexpr int HELP_Y = 584;

}  // namespace layout

#endif
