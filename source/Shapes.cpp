/*
 * Draws filled and outlined shapes in one colour with immediate-mode OpenGL. Each shape becomes a
 * list of points and goes through drawPoints, whose PlainColour object sets the state for the call
 * and restores it at the end.
 */
#include "Shapes.h"

#include <SDL/SDL_opengl.h>

#include "CImage.h"
#include "ShapeGeometry.h"

namespace quimbara {

namespace {

// Draws with plain colour and restores what it changed when it goes. A
// sprite batch's waiting quads are drawn first so that they stay below.
class PlainColour {
public:
    explicit PlainColour(uint32_t argb) {
        CImage::flushBatch();
        // Saved before the changes below; the destructor's pop must match this push, hence no
        // copies.
        glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT);
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        // 0x80FF4000 gives red 255, green 64, blue 0 and alpha 128; each cast keeps the low byte.
        glColor4ub(GLubyte(argb >> 16), GLubyte(argb >> 8), GLubyte(argb), GLubyte(argb >> 24));
    }
    ~PlainColour() { glPopAttrib(); }
    PlainColour(const PlainColour&) = delete;
    PlainColour& operator=(const PlainColour&) = delete;
};

void drawPoints(GLenum mode, const Shapes::Points& points, uint32_t argb) {
    PlainColour colour(argb);
    glBegin(mode);
    for (const auto& p : points) glVertex2f(p.first, p.second);
    glEnd();
}

}  // namespace

void Shapes::fillRect(float x, float y, float w, float h, uint32_t argb) {
    drawPoints(GL_QUADS, rectCorners(x, y, w, h), argb);
}

void Shapes::outlineRect(float x, float y, float w, float h, uint32_t argb) {
    drawPoints(GL_LINE_LOOP, rectBorder(x, y, w, h), argb);
}

void Shapes::line(float x1, float y1, float x2, float y2, uint32_t argb) {
    drawPoints(GL_LINES, {{x1, y1}, {x2, y2}}, argb);
}

void Shapes::fillPolygon(const Points& corners, uint32_t argb) {
    // A fan from the first corner fills convex shapes exactly; five corners make three triangles.
    // Fewer than three draw nothing.
    if (corners.size() >= 3) drawPoints(GL_TRIANGLE_FAN, corners, argb);
}

void Shapes::outlinePolygon(const Points& corners, uint32_t argb) {
    drawPoints(GL_LINE_LOOP, corners, argb);
}

void Shapes::polyline(const Points& points, uint32_t argb) {
    drawPoints(GL_LINE_STRIP, points, argb);
}

void Shapes::fillEllipse(float cx, float cy, float rx, float ry, uint32_t argb) {
    drawPoints(GL_TRIANGLE_FAN, ellipseCorners(cx, cy, rx, ry), argb);
}

void Shapes::outlineEllipse(float cx, float cy, float rx, float ry, uint32_t argb) {
    drawPoints(GL_LINE_LOOP, ellipseCorners(cx, cy, rx, ry), argb);
}

}  // namespace quimbara
