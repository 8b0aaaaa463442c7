#include "Panel.h"

#include <SDL/SDL_opengl.h>

#include "Layout.h"

namespace {

constexpr int FONT_SHEET_SIZE = 128;  // 16 x 16 glyphs of 8 x 8 pixels
constexpr int MINIMAP_TILES = 8;      // flat tiles on the minimap sheet, 4 per row
constexpr float MARK_HALF = 8.0f;     // the marker is 16 x 16, its cross at the middle

// The camera's frame on the minimap: the level area scaled as the level is.
constexpr int CAMERA_FRAME_WIDTH = layout::AREA_WIDTH * layout::MINIMAP_CELL / layout::TILE;
constexpr int CAMERA_FRAME_HEIGHT = layout::AREA_HEIGHT * layout::MINIMAP_CELL / layout::TILE;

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

    drawCameraFrame(status.cameraX, status.cameraY);

    const float scale = float(layout::MINIMAP_CELL) / layout::TILE;
    const float centreX = layout::MINIMAP_X + (status.playerX + layout::TILE / 2) * scale;
    const float centreY = layout::MINIMAP_Y + (status.playerY + layout::TILE / 2) * scale;
    playerDot.setPosition(centreX - MARK_HALF, centreY - MARK_HALF);
    playerDot.draw();
}

// A one-pixel white outline round the part of the minimap the level area
// shows, drawn as four untextured rectangles (rectangles, unlike lines, fill
// exactly the pixels they cover). Whole minimap pixels, rounded down, so the
// frame keeps its size as the camera moves. OpenGL draws it directly, so the
// quads collected before it are drawn first, or they would land on top.
void Panel::drawCameraFrame(int cameraX, int cameraY) {
    CImage::flushBatch();
    const int left = layout::MINIMAP_X + cameraX * layout::MINIMAP_CELL / layout::TILE;
    const int top = layout::MINIMAP_Y + cameraY * layout::MINIMAP_CELL / layout::TILE;
    const int right = left + CAMERA_FRAME_WIDTH;
    const int bottom = top + CAMERA_FRAME_HEIGHT;
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT);  // the colour and texturing come back
    glDisable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glRecti(left, top, right, top + 1);
    glRecti(left, bottom - 1, right, bottom);
    glRecti(left, top + 1, left + 1, bottom - 1);
    glRecti(right - 1, top + 1, right, bottom - 1);
    glPopAttrib();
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
    text(layout::WINDOW_WIDTH / 2, layout::HELP_Y, 1.0f, "Arrow keys move the player - Esc quits",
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
