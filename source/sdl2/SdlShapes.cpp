/*
 * Turns rectangles, ellipses, polygons and lines into runs of target pixels worked out on the CPU,
 * then blends those runs in one colour through SDL's renderer. Each shape method makes a list of
 * points and hands it to fill() or lines(), which carry the points through the current map with
 * place(), gather spans and pass them to drawSpans() in a single call. The map is the state the
 * shapes share: whichever of setView() and setCamera() ran last holds for what is drawn next.
 */
#include "SdlShapes.h"

#include <SDL.h>

#include "Camera2D.h"
#include "SdlRaster.h"
#include "ShapeGeometry.h"

namespace quimbara {

namespace {

// Fills the spans in the colour, blended, and gives the renderer back its
// draw colour and blend mode.
void drawSpans(SDL_Renderer* renderer, const std::vector<PixelSpan>& spans, uint32_t argb) {
    if (spans.empty()) return;
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
    SDL_GetRenderDrawBlendMode(renderer, &mode);
    // The casts keep the low eight bits of each shift, so 0x80FF0000 gives red 255, green and blue
    // 0, and alpha 128.
    SDL_SetRenderDrawColor(renderer, Uint8(argb >> 16), Uint8(argb >> 8), Uint8(argb),
                           Uint8(argb >> 24));
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    std::vector<SDL_Rect> rects;
    rects.reserve(spans.size());
    for (const PixelSpan& span : spans) rects.push_back({span.x, span.y, span.width, 1});
    SDL_RenderFillRects(renderer, rects.data(), int(rects.size()));
    SDL_SetRenderDrawColor(renderer, r, g, b, a);
    SDL_SetRenderDrawBlendMode(renderer, mode);
}

// Only the size is taken: SDL draws relative to the viewport's corner, so spans are cut to a box
// that starts at (0, 0).
void clipSize(SDL_Renderer* renderer, int& width, int& height) {
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer, &viewport);
    width = viewport.w;
    height = viewport.h;
}

}  // namespace

SdlShapes::SdlShapes(SDL_Renderer* renderer) : m_Renderer(renderer) {}

void SdlShapes::setView(int viewX, int viewY) {
    // All six numbers are set, so nothing of an earlier camera stays. With the view at (100, 40),
    // the point (110, 45) lands at (10, 5).
    m_XX = m_YY = 1;
    m_XY = m_YX = 0;
    m_DX = -double(viewX);
    m_DY = -double(viewY);
}

// The camera's own matrix, as OpenGL 1.1 takes it under Camera2D::apply().
void SdlShapes::setCamera(const Camera2D& camera) {
    float m[16];
    camera.matrix(m);
    // OpenGL keeps matrices column by column: x's factors are m[0] and m[1], y's are m[4] and
    // m[5], and the move is m[12] and m[13].
    m_XX = m[0], m_YX = m[1], m_XY = m[4], m_YY = m[5], m_DX = m[12], m_DY = m[13];
}

void SdlShapes::place(float x, float y, double& tx, double& ty) const {
    tx = m_XX * x + m_XY * y + m_DX;
    ty = m_YX * x + m_YY * y + m_DY;
}

// A fan from the first corner, each of its triangles lighting its own
// pixels: a pixel on an edge two triangles share is lit once.
void SdlShapes::fill(const Points& corners, uint32_t argb) {
    if (corners.size() < 3) return;
    int width = 0, height = 0;
    clipSize(m_Renderer, width, height);
    std::vector<PixelSpan> spans;
    double x[3], y[3];
    place(corners[0].first, corners[0].second, x[0], y[0]);
    // Five corners give the triangles (0, 1, 2), (0, 2, 3) and (0, 3, 4). The corners should go
    // round a shape such a fan covers without overlap, as a convex one: a pixel in two triangles
    // would be blended twice.
    for (size_t i = 1; i + 1 < corners.size(); ++i) {
        place(corners[i].first, corners[i].second, x[1], y[1]);
        place(corners[i + 1].first, corners[i + 1].second, x[2], y[2]);
        triangleSpans(x, y, width, height, spans);
    }
    drawSpans(m_Renderer, spans, argb);
}

void SdlShapes::lines(const Points& points, bool closed, uint32_t argb) {
    // This must come before the subtraction below, where an empty list's unsigned size would wrap
    // round.
    if (points.size() < 2) return;
    int width = 0, height = 0;
    clipSize(m_Renderer, width, height);
    std::vector<PixelSpan> spans;
    // Three points make three segments when closed and two when open; the modulo below leads the
    // last point back to the first.
    const size_t segments = closed ? points.size() : points.size() - 1;
    for (size_t i = 0; i < segments; ++i) {
        const auto& from = points[i];
        const auto& to = points[(i + 1) % points.size()];
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        place(from.first, from.second, x1, y1);
        place(to.first, to.second, x2, y2);
        linePixels(x1, y1, x2, y2, width, height, spans);
    }
    drawSpans(m_Renderer, spans, argb);
}

void SdlShapes::fillRect(float x, float y, float w, float h, uint32_t argb) {
    fill(rectCorners(x, y, w, h), argb);
}

void SdlShapes::outlineRect(float x, float y, float w, float h, uint32_t argb) {
    lines(rectBorder(x, y, w, h), true, argb);
}

void SdlShapes::line(float x1, float y1, float x2, float y2, uint32_t argb) {
    lines({{x1, y1}, {x2, y2}}, false, argb);
}

void SdlShapes::fillPolygon(const Points& corners, uint32_t argb) { fill(corners, argb); }

void SdlShapes::outlinePolygon(const Points& corners, uint32_t argb) { lines(corners, true, argb); }

void SdlShapes::polyline(const Points& points, uint32_t argb) { lines(points, false, argb); }

void SdlShapes::fillEllipse(float cx, float cy, float rx, float ry, uint32_t argb) {
    fill(ellipseCorners(cx, cy, rx, ry), argb);
}

void SdlShapes::outlineEllipse(float cx, float cy, float rx, float ry, uint32_t argb) {
    lines(ellipseCorners(cx, cy, rx, ry), true, argb);
}

}  // namespace quimbara
