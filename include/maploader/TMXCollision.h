#ifndef QUIMBARA_TMXCOLLISION_H
#define QUIMBARA_TMXCOLLISION_H

#include <cstdint>
#include <vector>

#include "TMXMap.h"
#include "TMXObject.h"

// The shapes a game collides with, in world pixels: objects where the editor
// shows them, a tile's collision objects where its cell puts them, and
// whether a shape overlaps a rectangle. Pure arithmetic on the model: no
// OpenGL. TMXLoader's cellsIn, tileShapes, objectsIn and drawObjectShapes
// are built on these.
namespace quimbara {

/// A rectangle of world pixels, sides along the world's axes.
struct WorldRect {
    /// The rectangle's top-left corner and size.
    ///@{
    double x = 0, y = 0, width = 0, height = 0;
    ///@}
};

/// A shape as world points: a closed outline (rectangle, ellipse, polygon,
/// tile picture, cell), an open line (polyline), or one point.
struct WorldShape {
    /// The shape's points, in world pixels.
    std::vector<TMXPoint> points;
    /// Whether the last point joins back to the first (false for a polyline or a point).
    bool closed = true;
};

/// Whether a query can use the rectangle: finite numbers, both sides > 0.
bool usableRect(const WorldRect& rect);

/// Whether the shape and the rectangle share more than their edges: a
/// closed shape's area meets the rectangle's inside, an open line or a point
/// passes through its inside. Concave outlines are fine. False for a
/// rectangle usableRect refuses and for a shape without points.
bool overlaps(const WorldShape& shape, const WorldRect& rect);

/// Where the editor shows an object, whatever its group's offset: its
/// rectangle (a text's box), ellipse, polygon, polyline or point, or for a
/// tile object its picture's rectangle placed by the tileset's object
/// alignment; turned about the object's position by its rotation, and on
/// isometric maps with positions projected as the editor projects them. An
/// ellipse is its box when ellipseSides < 3, else a polygon of that many
/// sides.
WorldShape objectShape(const TMXObject& object, const TMXMap& map, int ellipseSides);

/// The size of a gid's tile picture: its tileset's tile size, or its own
/// image's in an image collection. False (and 0 x 0) for a gid no tileset
/// draws.
bool tilePictureSize(const TMXMap& map, uint32_t gid, double& width, double& height);

/// One of a tile's collision objects (in the tile's own pixels, y down from
/// its top-left corner) as it lies under a cell drawn with that gid: turned
/// with the gid's flips as the tile's picture is turned (on hexagonal maps
/// the diagonal and 120-degree flags turn by sixths), and moved so that the
/// picture's footprint has its bottom-left corner at (left, bottom), where
/// the editor anchors a cell's tile. Polygons and
/// polylines come back with their rotation applied to their points;
/// rectangles, ellipses and texts turned by a quarter come back unturned
/// with their sides swapped.
TMXObject placeTileObject(const TMXObject& object, uint32_t gid, const TMXMap& map,
                          double tileWidth, double tileHeight, double left, double bottom);

}  // namespace quimbara

#endif
