#ifndef QUIMBARA_OBJECTOUTLINE_H
#define QUIMBARA_OBJECTOUTLINE_H

#include <cstdint>
#include <utility>
#include <vector>

#include "TMXMap.h"

// The debug outlines of an object group, where the editor shows its
// objects, in world pixels and with no graphics library: every face's
// drawObjectShapes draws these lines with its own shape drawer, so that
// all faces outline the same points.
namespace quimbara {

/// One line of an outline: a polygon, closed from its last point back to
/// its first, or an open polyline.
struct ObjectOutline {
    /// The line's points in world pixels.
    std::vector<std::pair<float, float>> points;
    /// Whether the last point joins back to the first.
    bool closed = false;
};

/// Sides of the polygon an ellipse is outlined as.
constexpr int kOutlineEllipseSides = 32;
/// Half the length of each arm of the cross that marks a point object, in
/// world pixels.
constexpr float kOutlinePointMark = 3;

/// Appends the outlines of an object group's objects, in its order, visible
/// or not: a rectangle, an ellipse (kOutlineEllipseSides sides), a polygon,
/// a text's box and a tile object's picture as closed polygons with their
/// rotation; a polyline open; a point as a cross of two open lines, the
/// horizontal one first. The shapes are quimbara::objectShape's (see
/// TMXCollision.h), which objectsIn tests.
void appendObjectOutlines(const TMXLayer& group, const TMXMap& map,
                          std::vector<ObjectOutline>& outlines);

/// Draws outlines with a face's shape drawer (quimbara::Shapes, SdlShapes,
/// Gl3Shapes: anything with outlinePolygon and polyline taking points and a
/// colour 0xAARRGGBB), so that every face draws them the same way.
template <typename Drawer>
void drawOutlines(const std::vector<ObjectOutline>& outlines, uint32_t argb, Drawer& drawer) {
    for (const ObjectOutline& outline : outlines) {
        if (outline.closed)
            drawer.outlinePolygon(outline.points, argb);
        else
            drawer.polyline(outline.points, argb);
    }
}

}  // namespace quimbara

#endif
