#include "Panel.h"

#include <cmath>
#include <cstdint>

#include <SDL/SDL_opengl.h>

#include "Layout.h"
#include "Shapes.h"

namespace {

constexpr int FONT_SHEET_SIZE = 128;           // 16 x 16 glyphs of 8 x 8 pixels
constexpr int MINIMAP_TILES = 8;               // flat tiles on the minimap sheet, 4 per row
constexpr float MARK_HALF = 8.0f;              // the marker is 16 x 16, its cross at the middle
constexpr uint32_t FRAME_COLOUR = 0xFFFFFFFF;  // the camera's frame on the minimap

// One example of the alignment strip: the flag's name, drawn with that flag
// at one anchor.
struct AlignmentExample {
    const char* label;
    int flag;
    int column;  // index into layout::ANCHOR_X
    int rowY;
};
const AlignmentExample ALIGNMENTS[] = {
    {"LEFT", CFont::CFONT_LEFT, 0, layout::HORIZONTAL_ROW_Y},
    {"HCENTER", CFont::CFONT_HCENTER, 1, layout::HORIZONTAL_ROW_Y},
    {"RIGHT", CFont::CFONT_RIGHT, 2, layout::HORIZONTAL_ROW_Y},
    {"TOP", CFont::CFONT_TOP, 0, layout::VERTICAL_ROW_Y},
    {"VCENTER", CFont::CFONT_VCENTER, 1, layout::VERTICAL_ROW_Y},
    {"BOTTOM", CFont::CFONT_BOTTOM, 2, layout::VERTICAL_ROW_Y},
};

std::string numberPair(int a, int b) { return std::to_string(a) + "," + std::to_string(b); }

// A length in level pixels as whole minimap pixels, rounded down.
int onMinimap(float levelPixels) { return int(levelPixels) * layout::MINIMAP_CELL / layout::TILE; }

}  // namespace

bool Panel::load(const char* fontSheet, const char* minimapSheet, const char* minimapMap,
                 const char* markerImage) {
    if (!font.loadFont(fontSheet, FONT_SHEET_SIZE, FONT_SHEET_SIZE)) return false;
    if (!minimap.loadMap(minimapMap)) return false;
    if (!minimap.loadTileMap(minimapSheet, layout::MINIMAP_CELL, layout::MINIMAP_CELL, 0, 0, 0, 0,
                             4, MINIMAP_TILES / 4, MINIMAP_TILES)) {
        return false;
    }
    // Both markers load the same file; the texture cache uploads it once.
    if (!anchorMark.loadImage(markerImage) || !playerDot.loadImage(markerImage)) return false;
    playerDot.setScale(0.5f);
    return true;
}

void Panel::draw(const Status& status) {
    text(layout::PANEL_X + layout::PANEL_WIDTH / 2, layout::TITLE_Y, 2.0f, "SHOWCASE",
         CFont::CFONT_HCENTER);
    drawMinimap(status);
    drawStatus(status);
    drawAlignments();
}

// A text tile map always draws from (0, 0), so the minimap is moved into the
// panel with the modelview matrix. Level pixels scale by MINIMAP_CELL / TILE:
// the camera's frame and the player's dot (at the minimap cell under the
// player's centre) are placed that way, the dot in front.
void Panel::drawMinimap(const Status& status) {
    glPushMatrix();
    glTranslatef(layout::MINIMAP_X, layout::MINIMAP_Y, 0.0f);
    minimap.draw();
    glPopMatrix();

    if (status.rotation == 0.0f) {
        drawCameraFrame(status);
    } else {
        drawTurnedFrame(status);
    }

    const float scale = float(layout::MINIMAP_CELL) / layout::TILE;
    const float centreX = layout::MINIMAP_X + (status.playerX + layout::TILE / 2) * scale;
    const float centreY = layout::MINIMAP_Y + (status.playerY + layout::TILE / 2) * scale;
    playerDot.setPosition(centreX - MARK_HALF, centreY - MARK_HALF);
    playerDot.draw();
}

// A one-pixel white outline round the part of the minimap the level area
// shows while the view is not turned, drawn as four filled rectangles
// (rectangles, unlike lines, fill exactly the pixels they cover). Whole
// minimap pixels, rounded down, so the frame keeps its size as the camera
// moves.
void Panel::drawCameraFrame(const Status& status) {
    const auto& [viewLeft, viewTop] = status.view[0];
    const auto& [viewRight, viewBottom] = status.view[2];
    const int left = layout::MINIMAP_X + onMinimap(viewLeft);
    const int top = layout::MINIMAP_Y + onMinimap(viewTop);
    const int width = onMinimap(viewRight - viewLeft);
    const int height = onMinimap(viewBottom - viewTop);
    using quimbara::Shapes;
    Shapes::fillRect(left, top, width, 1, FRAME_COLOUR);
    Shapes::fillRect(left, top + height - 1, width, 1, FRAME_COLOUR);
    Shapes::fillRect(left, top + 1, 1, height - 2, FRAME_COLOUR);
    Shapes::fillRect(left + width - 1, top + 1, 1, height - 2, FRAME_COLOUR);
}

// A turned view is no rectangle along the minimap's sides: its four corners,
// scaled as the level is, joined by lines.
void Panel::drawTurnedFrame(const Status& status) {
    const float scale = float(layout::MINIMAP_CELL) / layout::TILE;
    quimbara::Shapes::Points corners;
    for (const auto& [x, y] : status.view) {
        corners.emplace_back(layout::MINIMAP_X + x * scale, layout::MINIMAP_Y + y * scale);
    }
    quimbara::Shapes::outlinePolygon(corners, FRAME_COLOUR);
}

void Panel::drawStatus(const Status& status) {
    const int left = CFont::CFONT_LEFT;
    float y = layout::STATUS_Y;
    auto line = [&](const std::string& words) {
        text(layout::STATUS_X, y, 1.0f, words, left);
        y += layout::STATUS_LINE;
    };
    line("Layers: " + std::to_string(status.layers.size()));
    for (size_t i = 0; i < status.layers.size(); ++i) {
        line(" " + std::to_string(i + 1) + " " + status.layers[i]);
    }
    y += layout::STATUS_LINE;
    line("Player " + numberPair(int(status.playerX), int(status.playerY)));
    line("Camera " + numberPair(status.cameraX, status.cameraY));
    line("Zoom   " + std::to_string(std::lround(status.zoom * 100)) + "%");
    line("Turn   " + std::to_string(std::lround(status.rotation)));
    line("Cell   " + numberPair(status.playerCol, status.playerRow));
    line("Top tile " + std::to_string(status.topTile));
    line("Hits   " + std::to_string(status.hits));
    line("Sprites " + std::to_string(status.sprites));
}

// Each flag's name is drawn with that flag, twice the font's size, at an
// anchor marked by a cross: horizontal flags on the first row, vertical ones
// on the second.
void Panel::drawAlignments() {
    text(layout::WINDOW_WIDTH / 2, layout::STRIP_CAPTION_Y, 1.0f,
         "CFont alignment flags: text anchored at the yellow crosses", CFont::CFONT_HCENTER);
    for (const AlignmentExample& example : ALIGNMENTS) {
        const float x = layout::ANCHOR_X[example.column];
        anchorMark.setPosition(x - MARK_HALF, example.rowY - MARK_HALF);
        anchorMark.draw();
        text(x, example.rowY, 2.0f, example.label, example.flag);
    }
    text(layout::WINDOW_WIDTH / 2, layout::HELP_Y, 1.0f,
         "Arrows move - PgUp/PgDn zoom - R turns - Home resets - F1 debug - Esc quits",
         CFont::CFONT_HCENTER);
}

// Draws one line of text anchored at (x, y). The scale goes on the modelview
// matrix, about the anchor, so it enlarges the advance and the alignment
// offsets along with the glyphs (the font's own scale would only enlarge each
// glyph about its centre).
void Panel::text(float x, float y, float scale, const std::string& line, int flags) {
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    glScalef(scale, scale, 1.0f);
    font.draw(0.0f, 0.0f, line.c_str(), flags);
    glPopMatrix();
}
