/*
 * Builds the transform from map pixels to clip space, in which a placement (a view's corner or a
 * camera) acts first and a projection second. Gl3Placement stores both; with no projection set,
 * transform() reads the viewport anew each time, so it follows a resize but needs a current
 * context.
 */
#include "Gl3Projection.h"

#include <algorithm>

#include "Camera2D.h"
#include "Gl3Api.h"

namespace quimbara {

void viewportProjection(float m[16]) {
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // At least 1, so an empty viewport does not divide by zero.
    const float w = float(std::max(viewport[2], 1)), h = float(std::max(viewport[3], 1));
    std::fill(m, m + 16, 0.0f);
    // In an 800 x 600 viewport x = 0 gives -1 and x = 800 gives 1, while y = 0 gives 1 and y = 600
    // gives -1.
    m[0] = 2 / w;
    m[5] = -2 / h;
    m[10] = 1;
    m[12] = -1;
    m[13] = 1;
    m[15] = 1;
}

void multiplyAsOpenGl(const float projection[16], const float place[16], float out[16]) {
    for (int column = 0; column < 4; ++column) {
        // Results are written while both inputs are still being read, so `out` must not overlap
        // either.
        const float* b = &place[column * 4];
        for (int row = 0; row < 4; ++row)
            out[column * 4 + row] = projection[row] * b[0] + projection[4 + row] * b[1] +
                                    projection[8 + row] * b[2] + projection[12 + row] * b[3];
    }
}

namespace {

// A move by (x, y), column-major.
void translation(double x, double y, float m[16]) {
    std::fill(m, m + 16, 0.0f);
    m[0] = m[5] = m[10] = m[15] = 1;
    m[12] = float(x);
    m[13] = float(y);
}

}  // namespace

Gl3Placement::Gl3Placement() { translation(0, 0, m_Place); }

void Gl3Placement::setView(int viewX, int viewY) {
    // Widened before negating, since the lowest int has no positive counterpart.
    translation(-double(viewX), -double(viewY), m_Place);
}

void Gl3Placement::setCamera(const Camera2D& camera) { camera.matrix(m_Place); }

void Gl3Placement::setProjection(const float m[16]) {
    m_Projected = m != nullptr;
    if (m != nullptr) std::copy(m, m + 16, m_Projection);
}

void Gl3Placement::transform(float out[16]) const {
    float projection[16];
    if (m_Projected)
        std::copy(m_Projection, m_Projection + 16, projection);
    else
        viewportProjection(projection);
    multiplyAsOpenGl(projection, m_Place, out);
}

}  // namespace quimbara
