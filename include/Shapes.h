#ifndef QUIMBARA_SHAPES_H
#define QUIMBARA_SHAPES_H

#include <cstdint>
#include <utility>
#include <vector>

/// \class quimbara::Shapes
/// Debug shapes: rectangles, lines, polygons and ellipses in one colour, for
/// collision boxes, cell outlines, paths. Colours are 0xAARRGGBB, blended as
/// the window blends. Shapes are drawn in the current transform (a camera's,
/// say), in the window's units, and may be drawn inside a sprite batch: the
/// quads collected so far are drawn first, so the shape lands on top of
/// them. Each call leaves the OpenGL state as it found it (texturing,
/// blending, the current colour); it needs a current OpenGL context.
namespace quimbara {

class Shapes {
public:
    /// Corners or points in the pixels of the current transform.
    using Points = std::vector<std::pair<float, float>>;

    Shapes() = delete;

    /// The rectangle's area: pixels whose centres lie inside it.
    static void fillRect(float x, float y, float w, float h, uint32_t argb);
    /// The rectangle's border as one-pixel lines along its sides.
    static void outlineRect(float x, float y, float w, float h, uint32_t argb);
    /// A one-pixel line from (x1, y1) to (x2, y2).
    static void line(float x1, float y1, float x2, float y2, uint32_t argb);
    /// A convex polygon's area, as a fan from the first corner (a concave
    /// polygon's fan may cover more than its area); nothing below 3 corners.
    static void fillPolygon(const Points& corners, uint32_t argb);
    /// A closed outline through the corners, last back to first.
    static void outlinePolygon(const Points& corners, uint32_t argb);
    /// An open line through the points.
    static void polyline(const Points& points, uint32_t argb);
    /// The ellipse about (cx, cy) with radii rx and ry.
    ///@{
    static void fillEllipse(float cx, float cy, float rx, float ry, uint32_t argb);
    static void outlineEllipse(float cx, float cy, float rx, float ry, uint32_t argb);
    ///@}
};

}  // namespace quimbara

#endif
