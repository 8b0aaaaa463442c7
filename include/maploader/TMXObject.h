#ifndef TMXOBJECT_H
#define TMXOBJECT_H

#include <cstdint>
#include <string>
#include <vector>

#include "TMXGid.h"
#include "TMXProperties.h"

namespace quimbara {

// One object of an object group (or of a tile's collision shapes): a
// rectangle, ellipse, point, polygon, polyline, text, or a tile when it has
// a gid. Positions are map pixels; a tile object's (x, y) is its bottom-left
// corner as the editor places it, other objects' their top-left corner.

enum class TMXShape { Rectangle, Ellipse, Point, Polygon, Polyline, Text };

struct TMXPoint {
    double x = 0, y = 0;
};

// A text object's text and how it is set.
struct TMXText {
    std::string text;
    std::string fontFamily = "sans-serif";
    int pixelSize = 16;
    bool wrap = false, bold = false, italic = false, underline = false, strikeout = false;
    bool kerning = true;
    uint32_t color = 0xFF000000u;  // 0xAARRGGBB
    std::string hAlign = "left";   // left, center, right or justify
    std::string vAlign = "top";    // top, center or bottom
};

struct TMXObject {
    int id = 0;
    std::string name;
    // The object's class (called "type" by editors before 1.9).
    std::string type;
    double x = 0, y = 0, width = 0, height = 0;
    double rotation = 0;  // degrees, clockwise
    uint32_t gid = 0;     // with its flip flags; 0 for an object that is no tile
    bool visible = true;
    TMXShape shape = TMXShape::Rectangle;
    std::vector<TMXPoint> points;  // a polygon's or polyline's, relative to (x, y)
    TMXText text;
    TMXProperties properties;
    // The template file the object was made from, as written (already
    // resolved: the fields above hold the template's values under the
    // object's own).
    std::string templateSource;

    uint32_t tile() const { return TMXGid::number(gid); }
};

}  // namespace quimbara

// The names these had before they moved into namespace quimbara, kept so
// that code written for them builds unchanged.
/// @cond QUIMBARA_GLOBAL_NAMES
using TMXShape = quimbara::TMXShape;
using TMXPoint = quimbara::TMXPoint;
using TMXText = quimbara::TMXText;
using TMXObject = quimbara::TMXObject;
/// @endcond

#endif
