/*
 * Draws filled and outlined shapes in one plain colour with a small shader program. Each shape
 * method makes a list of points and hands it to draw(), which uploads them, sets the transform and
 * colour, and issues one draw call in the given primitive mode. Placement and projection persist
 * between calls, while the points are sent afresh each time. A context must be current when the
 * drawer is made, used and destroyed.
 */
#include "Gl3Shapes.h"

#include <algorithm>

#include "Camera2D.h"
#include "Gl3Api.h"
#include "Gl3Projection.h"
#include "Gl3Sink.h"
#include "ShapeGeometry.h"

namespace quimbara {

namespace {

// ATTRIBUTE and FRAGMENT_COLOUR are not GLSL words; linkGl3Program() has to give them a meaning
// for the kind of context in use.
constexpr const char* kVertexShader = R"(
ATTRIBUTE vec2 a_position;
uniform mat4 u_transform;
void main() {
    gl_Position = u_transform * vec4(a_position, 0.0, 1.0);
}
)";

constexpr const char* kFragmentShader = R"(
uniform vec4 u_colour;
void main() {
    FRAGMENT_COLOUR = u_colour;
}
)";

// draw() uses this location without asking the program, so a_position must be linked to it.
constexpr GLuint kPositionAttribute = 0;

}  // namespace

struct Gl3Shapes::State {
    GLuint program = 0;
    GLint transformAt = -1, colourAt = -1;
    GLuint buffer = 0;
    GLuint vertexArray = 0;
    std::string problem;
    Gl3Placement placement;
};

Gl3Shapes::Gl3Shapes() : m_State(new State()) {
    m_State->program = linkGl3Program(kVertexShader, kFragmentShader, m_State->problem);
    // Without a program no buffer is made, ready() stays false and draw() returns at once;
    // problem() keeps the reason.
    if (m_State->program == 0) return;
    m_State->transformAt = glGetUniformLocation(m_State->program, "u_transform");
    m_State->colourAt = glGetUniformLocation(m_State->program, "u_colour");
    glGenBuffers(1, &m_State->buffer);
#if QUIMBARA_GL3_HAS_VERTEX_ARRAYS
    glGenVertexArrays(1, &m_State->vertexArray);
#endif
}

Gl3Shapes::~Gl3Shapes() {
#if QUIMBARA_GL3_HAS_VERTEX_ARRAYS
    // Names still at 0 were never made, as after a failed link, and are skipped.
    if (m_State->vertexArray != 0) glDeleteVertexArrays(1, &m_State->vertexArray);
#endif
    if (m_State->buffer != 0) glDeleteBuffers(1, &m_State->buffer);
    if (m_State->program != 0) glDeleteProgram(m_State->program);
}

bool Gl3Shapes::ready() const { return m_State->program != 0; }

const std::string& Gl3Shapes::problem() const { return m_State->problem; }

void Gl3Shapes::setView(int viewX, int viewY) { m_State->placement.setView(viewX, viewY); }

void Gl3Shapes::setCamera(const Camera2D& camera) { m_State->placement.setCamera(camera); }

void Gl3Shapes::setProjection(const float m[16]) { m_State->placement.setProjection(m); }

// The points go through one buffer of the drawer's; the caller's bindings
// are let go of as Gl3MapView lets go of them.
void Gl3Shapes::draw(unsigned mode, const Points& points, uint32_t argb) {
    if (!ready() || points.empty()) return;
    float transform[16];
    m_State->placement.transform(transform);
    std::vector<float> corners;
    corners.reserve(points.size() * 2);
    // Pairs are flattened in order: (1, 2), (3, 4) becomes 1, 2, 3, 4, the tightly packed layout
    // the attribute pointer below describes.
    for (const auto& p : points) corners.insert(corners.end(), {p.first, p.second});

    glUseProgram(m_State->program);
    glUniformMatrix4fv(m_State->transformAt, 1, GL_FALSE, transform);
    // Alpha is the top byte: 0x80FF0000 gives red 1, green 0, blue 0 and alpha 128/255, about 0.5.
    // The colour is not premultiplied; the blending below does that.
    glUniform4f(m_State->colourAt, float((argb >> 16) & 0xFF) / 255,
                float((argb >> 8) & 0xFF) / 255, float(argb & 0xFF) / 255, float(argb >> 24) / 255);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 0.5
    // = 1, where GL_SRC_ALPHA would give 0.75. Blending and these factors stay set after the draw.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
#if QUIMBARA_GL3_HAS_VERTEX_ARRAYS
    glBindVertexArray(m_State->vertexArray);
#endif
    glBindBuffer(GL_ARRAY_BUFFER, m_State->buffer);
    // Replaces the buffer's whole contents, so nothing of the last shape remains whatever its
    // size.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(corners.size() * sizeof(float)), corners.data(),
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(kPositionAttribute);
    glVertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays(GLenum(mode), 0, GLsizei(points.size()));
    glDisableVertexAttribArray(kPositionAttribute);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
#if QUIMBARA_GL3_HAS_VERTEX_ARRAYS
    glBindVertexArray(0);
#endif
    glUseProgram(0);
}

void Gl3Shapes::fillRect(float x, float y, float w, float h, uint32_t argb) {
    draw(GL_TRIANGLE_FAN, rectCorners(x, y, w, h), argb);
}

void Gl3Shapes::outlineRect(float x, float y, float w, float h, uint32_t argb) {
    draw(GL_LINE_LOOP, rectBorder(x, y, w, h), argb);
}

void Gl3Shapes::line(float x1, float y1, float x2, float y2, uint32_t argb) {
    draw(GL_LINES, {{x1, y1}, {x2, y2}}, argb);
}

void Gl3Shapes::fillPolygon(const Points& corners, uint32_t argb) {
    // Fewer than three corners enclose no area. The fan spreads from the first corner, which fills
    // exactly the polygon when it is convex.
    if (corners.size() >= 3) draw(GL_TRIANGLE_FAN, corners, argb);
}

void Gl3Shapes::outlinePolygon(const Points& corners, uint32_t argb) {
    // The loop joins the last corner to the first, so the first need not be repeated; polyline()
    // uses a strip and stays open.
    draw(GL_LINE_LOOP, corners, argb);
}

void Gl3Shapes::polyline(const Points& points, uint32_t argb) { draw(GL_LINE_STRIP, points, argb); }

void Gl3Shapes::fillEllipse(float cx, float cy, float rx, float ry, uint32_t argb) {
    draw(GL_TRIANGLE_FAN, ellipseCorners(cx, cy, rx, ry), argb);
}

void Gl3Shapes::outlineEllipse(float cx, float cy, float rx, float ry, uint32_t argb) {
    draw(GL_LINE_LOOP, ellipseCorners(cx, cy, rx, ry), argb);
}

}  // namespace quimbara
