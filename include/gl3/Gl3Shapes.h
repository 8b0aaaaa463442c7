#ifndef QUIMBARA_GL3SHAPES_H
#define QUIMBARA_GL3SHAPES_H

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

/// \class quimbara::Gl3Shapes
/// Debug shapes on OpenGL 3.3 core, OpenGL ES 2 or WebGL, as quimbara::Shapes
/// draws them on OpenGL 1.1 (the same triangles and one-pixel lines, so the
/// same pixels): rectangles, lines, polygons and ellipses in one colour
/// 0xAARRGGBB, blended source-over. Coordinates are map pixels, placed as
/// Gl3MapView places the map: for a view, map pixel (viewX, viewY) at the
/// viewport's top-left (or at the origin of a projection set); for a
/// camera, where the camera shows it.
///
/// Made, used and destroyed with the same context current. A draw leaves
/// blending on (as Gl3MapView does) and no program, vertex array or array
/// buffer bound.
namespace quimbara {

class Camera2D;

class Gl3Shapes {
public:
    /// Corners or points in map pixels.
    using Points = std::vector<std::pair<float, float>>;

    /// Compiles the shader pair; problem() says why it could not, and
    /// nothing is drawn then. Map pixel (0, 0) at the top-left until placed.
    Gl3Shapes();
    ~Gl3Shapes();
    Gl3Shapes(const Gl3Shapes&) = delete;
    Gl3Shapes& operator=(const Gl3Shapes&) = delete;

    /// True when the shader pair compiled and shapes can be drawn.
    bool ready() const;
    /// Why the shader pair could not be compiled; empty when ready().
    const std::string& problem() const;

    /// Map pixel (viewX, viewY) at the top-left, unscaled.
    void setView(int viewX, int viewY);
    /// Where the camera shows each map pixel, zoom and turn included.
    void setCamera(const Camera2D& camera);
    /// A projection (column-major) from the placed pixels to clip space, in
    /// place of the viewport's; null goes back to the viewport's.
    void setProjection(const float m[16]);

    /// The rectangle's area: pixels whose centres lie inside it.
    void fillRect(float x, float y, float w, float h, uint32_t argb);
    /// The rectangle's border as one-pixel lines along its sides.
    void outlineRect(float x, float y, float w, float h, uint32_t argb);
    /// A one-pixel line from (x1, y1) to (x2, y2).
    void line(float x1, float y1, float x2, float y2, uint32_t argb);
    /// A convex polygon's area, as a fan from the first corner; nothing
    /// below 3 corners.
    void fillPolygon(const Points& corners, uint32_t argb);
    /// A closed outline through the corners, last back to first.
    void outlinePolygon(const Points& corners, uint32_t argb);
    /// An open line through the points.
    void polyline(const Points& points, uint32_t argb);
    /// The ellipse about (cx, cy) with radii rx and ry.
    ///@{
    void fillEllipse(float cx, float cy, float rx, float ry, uint32_t argb);
    void outlineEllipse(float cx, float cy, float rx, float ry, uint32_t argb);
    ///@}

private:
    void draw(unsigned mode, const Points& points, uint32_t argb);

    struct State;
    std::unique_ptr<State> m_State;
};

}  // namespace quimbara

#endif
