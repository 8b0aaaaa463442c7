#include "Gl3Sink.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quimbara {

namespace {

// One shared index buffer serves every draw: quad q is the triangles
// (4q, 4q+1, 4q+2) and (4q, 4q+2, 4q+3). 16-bit indices (all OpenGL ES 2
// has) reach 16384 quads; longer runs are drawn in pieces of that many.
constexpr int kMaxQuadsPerDraw = 16384;
// Blocks' buffers kept beyond those the painter keeps compiled, for a
// frame drawn in several calls; the least recently drawn go first.
constexpr size_t kMaxBlockBuffers = 512;

enum Attribute : GLuint { Position = 0, TexCoord = 1, Colour = 2 };

constexpr const char* kVertexShader = R"(
ATTRIBUTE vec2 a_position;
ATTRIBUTE vec2 a_texCoord;
ATTRIBUTE vec4 a_colour;
uniform mat4 u_transform;
VARYING vec2 v_texCoord;
VARYING vec4 v_colour;
void main() {
    v_texCoord = a_texCoord;
    v_colour = a_colour;
    gl_Position = u_transform * vec4(a_position, 0.0, 1.0);
}
)";

constexpr const char* kFragmentShader = R"(
VARYING vec2 v_texCoord;
VARYING vec4 v_colour;
uniform sampler2D u_texture;
void main() {
    FRAGMENT_COLOUR = SAMPLE(u_texture, v_texCoord) * v_colour;
}
)";

// The version prefixes: GLSL 3.30 core for desktop contexts, GLSL ES 1.00
// for OpenGL ES 2 and WebGL (and later ES, which run it too).
constexpr const char* kCoreVertex =
    "#version 330 core\n#define ATTRIBUTE in\n#define VARYING out\n";
constexpr const char* kCoreFragment =
    "#version 330 core\n#define VARYING in\nout vec4 fragmentColour;\n"
    "#define FRAGMENT_COLOUR fragmentColour\n#define SAMPLE texture\n";
constexpr const char* kEsVertex =
    "#version 100\n#define ATTRIBUTE attribute\n#define VARYING varying\n";
// Texture coordinates of large sheets need more than mediump's 11 bits.
constexpr const char* kEsFragment =
    "#version 100\n#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\n"
    "precision mediump float;\n#endif\n#define VARYING varying\n"
    "#define FRAGMENT_COLOUR gl_FragColor\n#define SAMPLE texture2D\n";

bool esContext() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version != nullptr && std::strncmp(version, "OpenGL ES", 9) == 0;
}

GLuint compile(GLenum kind, const char* prefix, const char* body, std::string& problem) {
    GLuint shader = glCreateShader(kind);
    const char* parts[2] = {prefix, body};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    char log[512] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    problem = std::string("the map shader does not compile: ") + log;
    glDeleteShader(shader);
    return 0;
}

}  // namespace

Gl3Sink::Gl3Sink() {
    if (!build()) return;
    glGenBuffers(1, &m_Dynamic);
#if QUIMBARA_GL3_HAS_VERTEX_ARRAYS
    // A core profile draws nothing without a vertex array object bound.
    if (!esContext()) glGenVertexArrays(1, &m_VertexArray);
    if (m_VertexArray != 0) glBindVertexArray(m_VertexArray);
#endif
    makeIndices();
#if QUIMBARA_GL3_HAS_VERTEX_ARRAYS
    if (m_VertexArray != 0) glBindVertexArray(0);
#endif
}

Gl3Sink::~Gl3Sink() {
    dropBlocks();
    if (m_Dynamic != 0) glDeleteBuffers(1, &m_Dynamic);
    if (m_Indices != 0) glDeleteBuffers(1, &m_Indices);
#if QUIMBARA_GL3_HAS_VERTEX_ARRAYS
    if (m_VertexArray != 0) glDeleteVertexArrays(1, &m_VertexArray);
#endif
    if (m_Program != 0) glDeleteProgram(m_Program);
}

bool Gl3Sink::build() {
    const bool es = esContext();
    const GLuint vertex =
        compile(GL_VERTEX_SHADER, es ? kEsVertex : kCoreVertex, kVertexShader, m_Problem);
    if (vertex == 0) return false;
    const GLuint fragment =
        compile(GL_FRAGMENT_SHADER, es ? kEsFragment : kCoreFragment, kFragmentShader, m_Problem);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, Position, "a_position");
    glBindAttribLocation(program, TexCoord, "a_texCoord");
    glBindAttribLocation(program, Colour, "a_colour");
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        m_Problem = "the map shaders do not link";
        glDeleteProgram(program);
        return false;
    }
    m_Program = program;
    m_TransformAt = glGetUniformLocation(program, "u_transform");
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
    glUseProgram(0);
    return true;
}

bool Gl3Sink::makeIndices() {
    std::vector<GLushort> indices(size_t(kMaxQuadsPerDraw) * 6);
    for (int q = 0; q < kMaxQuadsPerDraw; ++q) {
        const GLushort first = static_cast<GLushort>(q * 4);
        const GLushort quad[6] = {first, GLushort(first + 1), GLushort(first + 2),
                                  first, GLushort(first + 2), GLushort(first + 3)};
        std::copy(quad, quad + 6, indices.begin() + size_t(q) * 6);
    }
    glGenBuffers(1, &m_Indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)),
                 indices.data(), GL_STATIC_DRAW);
    return true;
}

void Gl3Sink::begin(const float projection[16], double originX, double originY) {
    std::copy(projection, projection + 16, m_Projection);
    m_OriginX = originX;
    m_OriginY = originY;
    ++m_Uses;
    glUseProgram(m_Program);
#if QUIMBARA_GL3_HAS_VERTEX_ARRAYS
    if (m_VertexArray != 0) glBindVertexArray(m_VertexArray);
#endif
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Indices);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Flips turn a quad's corners around: both windings must be drawn.
    glDisable(GL_CULL_FACE);
    glEnableVertexAttribArray(Position);
    glEnableVertexAttribArray(TexCoord);
    setTransform(0, 0);
}

// The array buffer goes back to none: a caller's client-side arrays (the
// OpenGL 1.1 sink's, in a compatibility context) would read it otherwise.
// Without a vertex array object of its own (OpenGL ES 2, WebGL) the sink's
// index buffer and enabled attributes are the context's: they go too, or a
// caller's next draw would take its indices from that buffer or be refused
// for arrays too short.
void Gl3Sink::end() {
    drawPending();
    letGoOfOldBuffers();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (m_VertexArray == 0) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glDisableVertexAttribArray(Position);
        glDisableVertexAttribArray(TexCoord);
    }
#if QUIMBARA_GL3_HAS_VERTEX_ARRAYS
    if (m_VertexArray != 0) glBindVertexArray(0);
#endif
    glUseProgram(0);
}

void Gl3Sink::dropBlocks() {
    for (auto& entry : m_Blocks) glDeleteBuffers(1, &entry.second.buffer);
    m_Blocks.clear();
}

// The projection times a move of the layer by (moveX, moveY) less the view's
// origin; the sum is taken in double, so that far map pixels keep theirs.
void Gl3Sink::setTransform(double moveX, double moveY) {
    float m[16];
    std::copy(m_Projection, m_Projection + 16, m);
    const double dx = moveX - m_OriginX, dy = moveY - m_OriginY;
    for (int row = 0; row < 4; ++row)
        m[12 + row] = static_cast<float>(m_Projection[row] * dx + m_Projection[4 + row] * dy +
                                         m_Projection[12 + row]);
    glUniformMatrix4fv(m_TransformAt, 1, GL_FALSE, m);
}

void Gl3Sink::beginLayer(double moveX, double moveY) {
    drawPending();
    setTransform(moveX, moveY);
}

void Gl3Sink::endLayer() { drawPending(); }

// A turned quad's corners are turned clockwise (y down) about its origin and
// moved there, as one transform would.
void Gl3Sink::quad(const PaintQuad& q) {
    if (m_Vertices.size() / 32 >= size_t(kMaxQuadsPerDraw)) drawPending();
    const int index = static_cast<int>(m_Vertices.size() / 32);
    const double radians = q.rotation * M_PI / 180;
    const double c = std::cos(radians), s = std::sin(radians);
    for (int k = 0; k < 4; ++k) {
        double x = q.x[k], y = q.y[k];
        if (q.placedByOrigin()) {
            const double tx = x * c - y * s + q.originX, ty = x * s + y * c + q.originY;
            x = tx, y = ty;
        }
        const float vertex[8] = {float(x),    float(y),    q.u[k],      q.v[k],
                                 q.colour[0], q.colour[1], q.colour[2], q.colour[3]};
        m_Vertices.insert(m_Vertices.end(), vertex, vertex + 8);
    }
    if (!m_Runs.empty() && m_Runs.back().texture == q.texture)
        ++m_Runs.back().quads;
    else
        m_Runs.push_back({q.texture, index, 1});
}

void Gl3Sink::drawPending() {
    if (m_Runs.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, m_Dynamic);
    // A new store each time: the driver need not wait for the last draw.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_Vertices.size() * sizeof(float)), m_Vertices.data(),
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(Colour);
    drawRuns(0, 2 * sizeof(float), 8 * sizeof(float), m_Runs);
    glDisableVertexAttribArray(Colour);
    m_Vertices.clear();
    m_Runs.clear();
}

// Each run's arrays start at its first quad, so that the shared indices
// (from 0) reach it; the colour, when enabled, is the fourth to eighth floats.
void Gl3Sink::drawRuns(GLsizeiptr positionOffset, GLsizeiptr texCoordOffset, GLsizei stride,
                       const std::vector<QuadBlock::Run>& runs) {
    const bool interleaved = stride != 0;
    const GLsizeiptr vertexBytes = interleaved ? stride : 2 * sizeof(float);
    for (const QuadBlock::Run& run : runs) {
        glBindTexture(GL_TEXTURE_2D, run.texture);
        for (int done = 0; done < run.quads; done += kMaxQuadsPerDraw) {
            const GLsizeiptr first = GLsizeiptr(run.firstQuad + done) * 4 * vertexBytes;
            const int quads = std::min(kMaxQuadsPerDraw, run.quads - done);
            glVertexAttribPointer(Position, 2, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(positionOffset + first));
            glVertexAttribPointer(TexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(texCoordOffset + first));
            if (interleaved)
                glVertexAttribPointer(Colour, 4, GL_FLOAT, GL_FALSE, stride,
                                      reinterpret_cast<const void*>(4 * sizeof(float) + first));
            glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
        }
    }
}

// A block's buffer holds its positions, then its texture coordinates; it is
// filled again when the block's version moved on.
Gl3Sink::BlockBuffer& Gl3Sink::bufferFor(const QuadBlock& block) {
    BlockBuffer& kept = m_Blocks[&block];
    if (kept.buffer == 0) glGenBuffers(1, &kept.buffer);
    glBindBuffer(GL_ARRAY_BUFFER, kept.buffer);
    if (kept.version != block.version || kept.version == 0) {
        const GLsizeiptr positions = GLsizeiptr(block.positions.size() * sizeof(float));
        const GLsizeiptr texCoords = GLsizeiptr(block.texCoords.size() * sizeof(float));
        glBufferData(GL_ARRAY_BUFFER, positions + texCoords, nullptr, GL_STATIC_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, positions, block.positions.data());
        glBufferSubData(GL_ARRAY_BUFFER, positions, texCoords, block.texCoords.data());
        kept.version = block.version;
    }
    kept.lastUsed = m_Uses;
    return kept;
}

void Gl3Sink::block(const QuadBlock& block, const float colour[4]) {
    drawPending();
    bufferFor(block);
    glVertexAttrib4fv(Colour, colour);
    drawRuns(0, GLsizeiptr(block.positions.size() * sizeof(float)), 0, block.runs);
}

void Gl3Sink::letGoOfOldBuffers() {
    if (m_Blocks.size() <= kMaxBlockBuffers) return;
    std::vector<std::pair<uint64_t, const QuadBlock*>> byAge;
    for (const auto& entry : m_Blocks) byAge.push_back({entry.second.lastUsed, entry.first});
    std::sort(byAge.begin(), byAge.end());
    for (size_t i = 0; i < byAge.size() - kMaxBlockBuffers / 2; ++i) {
        auto found = m_Blocks.find(byAge[i].second);
        glDeleteBuffers(1, &found->second.buffer);
        m_Blocks.erase(found);
    }
}

}  // namespace quimbara
