#ifndef QUIMBARA_SHAPEGEOMETRY_H
#define QUIMBARA_SHAPEGEOMETRY_H

#include <utility>
#include <vector>

// The corners every face's debug-shape drawer (quimbara::Shapes on OpenGL
// 1.1, SdlShapes, Gl3Shapes) draws a rectangle's border and an ellipse
// through, worked out once with no graphics library, so that all of them
// light the same pixels.
namespace quimbara {

/// Corners or points of a shape, in pixels.
using ShapePoints = std::vector<std::pair<float, float>>;

/// A rectangle's corners clockwise from the top-left.
ShapePoints rectCorners(float x, float y, float w, float h);
/// The closed line along a rectangle's border pixels: through their centres,
/// half a pixel in, so that each side lights exactly one row or column.
ShapePoints rectBorder(float x, float y, float w, float h);
/// The polygon an ellipse about (cx, cy) with radii rx and ry is drawn as.
ShapePoints ellipseCorners(float cx, float cy, float rx, float ry);

}  // namespace quimbara

#endif
