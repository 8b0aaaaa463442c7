#ifndef TMXOBJECT_H
#define TMXOBJECT_H

#include <cstdint>
#include <string>
#include <vector>

#include "TMXGid.h"
#include "TMXProperties.h"

namespace quimbara {

/// The shape of an object that is no tile.
enum class TMXShape { Rectangle, Ellipse, Point, Polygon, Polyline, Text };

/// A point in map pixels.
struct TMXPoint {
    /// Its coordinates.
    ///@{
    double x = 0, y = 0;
    ///@}
};

/// A text object's text and how it is set.
struct TMXText {
    /// The text shown.
    std::string text;
    /// The font's family name, as the editor writes it.
    std::string fontFamily = "sans-serif";
    /// The font's size in pixels.
    int pixelSize = 16;
    /// Whether lines wrap at the object's width, and the font's style.
    ///@{
    bool wrap = false, bold = false, italic = false, underline = false, strikeout = false;
    ///@}
    /// Whether the font's kerning is used.
    bool kerning = true;
    uint32_t color = 0xFF000000u;  ///< 0xAARRGGBB
    std::string hAlign = "left";   ///< left, center, right or justify
    std::string vAlign = "top";    ///< top, center or bottom
};

/// One object of an object group (or of a tile's collision shapes): a
/// rectangle, ellipse, point, polygon, polyline, text, or a tile when it has
/// a gid. Positions are map pixels; a tile object's (x, y) is its bottom-left
/// corner as the editor places it, other objects' their top-left corner.
struct TMXObject {
    /// The id the editor gave the object (unique in the map).
    int id = 0;
    /// The object's name.
    std::string name;
    /// The object's class (called "type" by editors before 1.9).
    std::string type;
    /// The object's place (see above) and size, in map pixels.
    ///@{
    double x = 0, y = 0, width = 0, height = 0;
    ///@}
    double rotation = 0;  ///< degrees, clockwise
    uint32_t gid = 0;     ///< with its flip flags; 0 for an object that is no tile
    /// Whether the editor shows it.
    bool visible = true;
    /// The object's shape (a tile object keeps Rectangle).
    TMXShape shape = TMXShape::Rectangle;
    std::vector<TMXPoint> points;  ///< a polygon's or polyline's, relative to (x, y)
    /// A text object's text.
    TMXText text;
    /// The object's custom properties, the template's under its own.
    TMXProperties properties;
    /// The template file the object was made from, as written (already
    /// resolved: the fields above hold the template's values under the
    /// object's own).
    std::string templateSource;

    /// The gid without its flip flags; 0 for an object that is no tile.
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
