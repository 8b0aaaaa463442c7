#ifndef SHOWCASE_PANEL_H
#define SHOWCASE_PANEL_H

#include <string>
#include <utility>
#include <vector>

#include "CFont.h"
#include "CImage.h"
#include "CTilesMap.h"

// Everything the showcase draws around the level area: the title, a minimap
// (the whole level as a text tile map, one 3-pixel cell per level cell, with
// a dot for the player and a frame round what the camera shows, turned as
// the view is), status lines, and a strip showing each of the font's
// alignment flags at an anchor marked with a yellow cross.
class Panel {
public:
    // What the status lines report.
    struct Status {
        std::vector<std::string> layers;  // the level's layer names, bottom first
        float playerX, playerY;           // the player's top-left corner in the level
        int cameraX, cameraY;             // the level pixel at the level area's centre
        float zoom;                       // screen pixels per level pixel
        float rotation;                   // degrees the view is turned, clockwise
        // The level area's corners in level pixels, clockwise from its top-left.
        std::vector<std::pair<float, float>> view;
        int playerCol, playerRow;  // the level cell under the player's centre
        int topTile;               // the top layer's tile there, -1 for none
        int hits;                  // times the player has touched a slime
        int sprites;               // sprites on the level
    };

    // Loads the glyph sheet (16 x 16 cells), the minimap's tile sheet (3-pixel
    // tiles, 4 per row) and text map, and the 16 x 16 marker image. False when
    // any of them cannot be loaded.
    bool load(const char* fontSheet, const char* minimapSheet, const char* minimapMap,
              const char* markerImage);

    // Draws the panel, the minimap and the alignment strip. Inside a sprite
    // batch too: the camera's frame on the minimap is drawn with
    // quimbara::Shapes, which draws the quads collected before it first.
    void draw(const Status& status);

private:
    void drawMinimap(const Status& status);
    static void drawCameraFrame(const Status& status);
    static void drawTurnedFrame(const Status& status);
    void drawStatus(const Status& status);
    void drawAlignments();
    void text(float x, float y, float scale, const std::string& line, int flags);

    CFont font;
    CTilesMap minimap;
    CImage anchorMark;  // the cross at each text anchor
    CImage playerDot;   // the same image at half size, on the minimap
};

#endif
