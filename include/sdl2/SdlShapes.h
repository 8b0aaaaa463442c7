#ifndef QUIMBARA_SDLSHAPES_H
#define QUIMBARA_SDLSHAPES_H

#include <cstdint>
#include <utility>
#include <vector>

struct SDL_Renderer;

/// \class quimbara::SdlShapes
/// Debug shapes on SDL2's renderer, as quimbara::Shapes draws them on OpenGL
/// 1.1: rectangles, lines, polygons and ellipses in one colour 0xAARRGGBB,
/// blended over what is there. Coordinates are map pixels, placed as
/// SdlMapView places the map: for a view, map pixel (viewX, viewY) at the
/// target's top-left; for a camera, where the camera shows it.
///
/// The pixels are the ones OpenGL's rasteriser lights: an area's pixels are
/// those whose centres lie inside it (the edge rule of SdlRaster.h), and a
/// one-pixel line lights, along its longer axis, one pixel per row or column
/// from its first end (in) to its last (out), by OpenGL's diamond-exit rule
/// at its ends. Drawing goes to the
/// renderer's current target, inside its viewport; the renderer's draw
/// colour and blend mode are given back as they were.
namespace quimbara {

class Camera2D;

class SdlShapes {
public:
    /// Corners or points in map pixels.
    using Points = std::vector<std::pair<float, float>>;

    /// Map pixel (0, 0) at the target's top-left until placed otherwise.
    explicit SdlShapes(SDL_Renderer* renderer);

    /// Map pixel (viewX, viewY) at the target's top-left, unscaled.
    void setView(int viewX, int viewY);
    /// Where the camera shows each map pixel, zoom and turn included.
    void setCamera(const Camera2D& camera);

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
    void place(float x, float y, double& tx, double& ty) const;
    void fill(const Points& corners, uint32_t argb);
    void lines(const Points& points, bool closed, uint32_t argb);

    SDL_Renderer* m_Renderer;
    /// A map pixel (x, y) lands at (xx x + xy y + dx, yx x + yy y + dy).
    double m_XX = 1, m_XY = 0, m_YX = 0, m_YY = 1, m_DX = 0, m_DY = 0;
};

}  // namespace quimbara

#endif
