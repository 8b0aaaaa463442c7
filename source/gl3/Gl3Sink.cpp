#include "Gl3Sink.h"

#include "Gl3Projection.h"
#include "Gl3Textures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace quimbara {

namespace {

// One shared index buffer serves every draw: quad q is the triangles
// (4q, 4q+1, 4q+2) and (4q, 4q+2, 4q+3). 16-bit indices (all OpenGL ES 2
// has) reach 16384 quads; longer runs are drawn in pieces of that many.
constexpr int kMaxQuadsPerDraw = 16384;
// Blocks' buffers kept beyond those the painter keeps compiled, for a
// frame drawn in several calls; the least recently drawn go first.
constexpr size_t kMaxBlockBuffers = 512;
// Floats of one tile drawn as a sprite: its rectangle (left, top, width,
// height), the texture coordinates at its top-left corner and their change
// to the top-right corner, and their change to the bottom-left corner.
constexpr int kTileFloats = 10;
// Compatibility contexts give point sprites their coordinates only while
// this is enabled (core and ES contexts always do); glcorearb.h lacks it.
constexpr GLenum kPointSprite = 0x8861;

enum Attribute : GLuint {
    Position = 0,
    TexCoord = 1,
    Colour = 2,
    TileRect = 3,
    TileTexAcross = 4,
    TileTexDown = 5,
};

// Texture units: the tiles' pictures, and a grid's cells.
constexpr GLenum kCellsUnit = GL_TEXTURE1;
// A grid cell's texel corner is kept in 14 bits a coordinate (its two
// bytes' other bits hold the flips and whether the cell has a tile).
constexpr int kLargestGridTexel = (1 << 14) - 1;
// The share of a grid's cells a run must fill to be drawn as a grid.
constexpr double kDenseGrid = 0.5;

constexpr const char* kQuadVertexShader = R"(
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

constexpr const char* kQuadFragmentShader = R"(
VARYING vec2 v_texCoord;
VARYING vec4 v_colour;
uniform sampler2D u_texture;
void main() {
    FRAGMENT_COLOUR = SAMPLE(u_texture, v_texCoord) * v_colour;
}
)";

// A tile as a point: a square of its longer side whose top-left corner is
// the tile's, so that its edges stay on whole pixels.
constexpr const char* kTileVertexShader = R"(
ATTRIBUTE vec4 a_rect;
ATTRIBUTE vec4 a_texAcross;
ATTRIBUTE vec2 a_texDown;
uniform mat4 u_transform;
VARYING vec4 v_texAcross;
VARYING vec4 v_texDown;
void main() {
    float side = max(a_rect.z, a_rect.w);
    v_texAcross = a_texAcross;
    v_texDown = vec4(a_texDown, vec2(side) / a_rect.zw);
    gl_PointSize = side;
    gl_Position = u_transform * vec4(a_rect.xy + 0.5 * side, 0.0, 1.0);
}
)";

// gl_PointCoord runs from 0 to 1 over the square, top-left first; scaled,
// from 0 to 1 over the tile's own rectangle, beyond 1 where the square is
// larger. Pixel centres fall half a pixel inside the tile's edges, far from
// where the test could go either way even at mediump.
constexpr const char* kTileFragmentShader = R"(
VARYING vec4 v_texAcross;
VARYING vec4 v_texDown;
uniform sampler2D u_texture;
uniform vec4 u_colour;
void main() {
    vec2 across = gl_PointCoord * v_texDown.zw;
    if (across.x > 1.0 || across.y > 1.0) discard;
    vec2 texCoord = v_texAcross.xy + across.x * v_texAcross.zw + across.y * v_texDown.xy;
    FRAGMENT_COLOUR = SAMPLE(u_texture, texCoord) * u_colour;
}
)";

// A block of tiles on one lattice, drawn as one rectangle per run of one
// texture: each pixel finds its cell and reads, in the cells' texture, the
// texel at its tile's top-left corner and how the tile's texels run from
// there: across the tile and down it, each forwards or backwards, and
// swapped when the tile is turned (a diagonal flip). A cell is four bytes:
// the corner's x in 14 bits (low byte, then the high bits with "turned" at
// 128 and "across runs backwards" at 64) and its y likewise ("down runs
// backwards" at 128, "has a tile" at 64). GLSL ES 1.00 has no bit
// operations, hence the arithmetic. Pixel centres and texel centres fall
// half a unit inside whole numbers, so no floor below is near a tie.
constexpr const char* kGridVertexShader = R"(
ATTRIBUTE vec2 a_position;
uniform mat4 u_transform;
VARYING vec2 v_pixel;
void main() {
    v_pixel = a_position;
    gl_Position = u_transform * vec4(a_position, 0.0, 1.0);
}
)";

constexpr const char* kGridFragmentShader = R"(
VARYING vec2 v_pixel;
uniform sampler2D u_texture;
uniform sampler2D u_cells;
uniform vec4 u_grid;      // the lattice's origin and its tiles' size
uniform vec4 u_gridSize;  // columns, rows; the picture's width, height
uniform vec4 u_colour;
void main() {
    vec2 local = v_pixel - u_grid.xy;
    vec2 cell = floor(local / u_grid.zw);
    vec4 c = floor(SAMPLE(u_cells, (cell + 0.5) / u_gridSize.xy) * 255.0 + 0.5);
    float turned = floor(c.y / 128.0);
    float backAcross = floor((c.y - 128.0 * turned) / 64.0);
    float x = (c.y - 128.0 * turned - 64.0 * backAcross) * 256.0 + c.x;
    float backDown = floor(c.w / 128.0);
    float present = floor((c.w - 128.0 * backDown) / 64.0);
    float y = (c.w - 128.0 * backDown - 64.0 * present) * 256.0 + c.z;
    if (present < 0.5) discard;
    vec2 along = (local - cell * u_grid.zw) * vec2(1.0 - 2.0 * backAcross, 1.0 - 2.0 * backDown);
    vec2 texel = vec2(x, y) + mix(along, along.yx, turned);
    FRAGMENT_COLOUR = SAMPLE(u_texture, texel / u_gridSize.zw) * u_colour;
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

struct AttributeName {
    Attribute at;
    const char* name;
};
constexpr AttributeName kAttributeNames[] = {
    {Position, "a_position"}, {TexCoord, "a_texCoord"},       {Colour, "a_colour"},
    {TileRect, "a_rect"},     {TileTexAcross, "a_texAcross"}, {TileTexDown, "a_texDown"},
};

bool esContext() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version != nullptr && std::strncmp(version, "OpenGL ES", 9) == 0;
}

#if QUIMBARA_GL3_DESKTOP
// A desktop context without the core profile's bit keeps the compatibility
// profile's point state; one older than 3.2 has no profiles to ask about.
bool compatibilityContext() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    if (version == nullptr || std::sscanf(version, "%d.%d", &major, &minor) != 2 ||
        major * 10 + minor < 32)
        return true;
    GLint mask = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
    return (mask & GL_CONTEXT_CORE_PROFILE_BIT) == 0;
}
#endif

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

// Links a shader pair, every attribute at its fixed place; 0 when either
// does not compile or they do not link.
GLuint link(bool es, const char* vertexBody, const char* fragmentBody, std::string& problem) {
    const GLuint vertex =
        compile(GL_VERTEX_SHADER, es ? kEsVertex : kCoreVertex, vertexBody, problem);
    if (vertex == 0) return 0;
    const GLuint fragment =
        compile(GL_FRAGMENT_SHADER, es ? kEsFragment : kCoreFragment, fragmentBody, problem);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    for (const AttributeName& attribute : kAttributeNames)
        glBindAttribLocation(program, attribute.at, attribute.name);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        problem = "the map shaders do not link";
        glDeleteProgram(program);
        program = 0;
    }
    return program;
}

// Pixels and texels from float coordinates are whole within far less than
// the half pixel that decides where a pixel's centre falls.
bool whole(double value) { return std::fabs(value - std::round(value)) < 1e-3; }
bool sameLength(double texels, double pixels) { return std::fabs(texels - pixels) < 1e-3; }
// A scale of pixels per unit of clip space, which errs by a few ulps only.
bool near(double value, double wanted) { return std::fabs(value - wanted) < 1e-6; }

// Whether one corner's texture coordinates, in texels, lie on a texel's edge.
bool onTexelEdge(float u, float v, int width, int height) {
    return whole(double(u) * width) && whole(double(v) * height);
}

// Whether a quad is an upright rectangle on whole pixels whose texture
// coordinates show one texel a pixel (in any of the eight flips); its tile
// vertex goes to `tile`.
bool tileOfQuad(const float* p, const float* t, int texWidth, int texHeight, float* tile) {
    const float left = p[0], top = p[1], right = p[2], bottom = p[7];
    const bool upright = p[3] == top && p[4] == right && p[5] == bottom && p[6] == left &&
                         right > left && bottom > top;
    if (!upright || !whole(left) || !whole(top) || !whole(right) || !whole(bottom)) return false;
    const double w = double(right) - left, h = double(bottom) - top;
    const double acrossU = (double(t[2]) - t[0]) * texWidth,
                 acrossV = (double(t[3]) - t[1]) * texHeight;
    const double downU = (double(t[6]) - t[0]) * texWidth,
                 downV = (double(t[7]) - t[1]) * texHeight;
    const bool straight = sameLength(std::fabs(acrossU), w) && sameLength(acrossV, 0) &&
                          sameLength(downU, 0) && sameLength(std::fabs(downV), h);
    const bool swapped = sameLength(acrossU, 0) && sameLength(std::fabs(acrossV), w) &&
                         sameLength(std::fabs(downU), h) && sameLength(downV, 0);
    // The bottom-right corner completes the parallelogram.
    const bool closed = sameLength((double(t[4]) - t[2] - t[6] + t[0]) * texWidth, 0) &&
                        sameLength((double(t[5]) - t[3] - t[7] + t[1]) * texHeight, 0);
    if (!(straight || swapped) || !closed || !onTexelEdge(t[0], t[1], texWidth, texHeight))
        return false;
    const float vertex[kTileFloats] = {left, top,         float(w),    float(h),    t[0],
                                       t[1], t[2] - t[0], t[3] - t[1], t[6] - t[0], t[7] - t[1]};
    std::copy(vertex, vertex + kTileFloats, tile);
    return true;
}

// A block's quads as tile vertices; false when one of them cannot be drawn
// as a sprite.
bool tileVertices(const QuadBlock& block, const TextureSource& textures,
                  std::vector<float>& tiles) {
    tiles.assign(block.positions.size() / 8 * kTileFloats, 0.0f);
    for (const QuadBlock::Run& run : block.runs) {
        int width = 0, height = 0;
        if (!textures.size(run.texture, width, height)) return false;
        for (int q = run.firstQuad; q < run.firstQuad + run.quads; ++q) {
            float* tile = &tiles[size_t(q) * kTileFloats];
            if (!tileOfQuad(&block.positions[size_t(q) * 8], &block.texCoords[size_t(q) * 8], width,
                            height, tile))
                return false;
        }
    }
    return true;
}

// One cell of a grid's cells texture for a tile vertex (see the grid
// shader); false when its corner lies beyond the 14 bits a coordinate has.
bool encodeCell(const float* tile, int texWidth, int texHeight, uint8_t cell[4]) {
    const long x = std::lround(double(tile[4]) * texWidth);
    const long y = std::lround(double(tile[5]) * texHeight);
    if (x < 0 || y < 0 || x > kLargestGridTexel || y > kLargestGridTexel) return false;
    const double acrossU = double(tile[6]) * texWidth, acrossV = double(tile[7]) * texHeight;
    const double downU = double(tile[8]) * texWidth, downV = double(tile[9]) * texHeight;
    const bool turned = std::fabs(acrossU) < 0.5;
    const bool backAcross = (turned ? acrossV : acrossU) < 0;
    const bool backDown = (turned ? downU : downV) < 0;
    cell[0] = uint8_t(x & 0xFF);
    cell[1] = uint8_t((x >> 8) | (turned ? 128 : 0) | (backAcross ? 64 : 0));
    cell[2] = uint8_t(y & 0xFF);
    cell[3] = uint8_t((y >> 8) | (backDown ? 128 : 0) | 64);
    return true;
}

// Narrows a box (x, y, width, height) to its overlap with another.
void intersect(GLint box[4], const GLint other[4]) {
    const GLint x0 = std::max(box[0], other[0]), y0 = std::max(box[1], other[1]);
    const GLint x1 = std::min(box[0] + box[2], other[0] + other[2]);
    const GLint y1 = std::min(box[1] + box[3], other[1] + other[3]);
    box[0] = x0, box[1] = y0, box[2] = std::max(x1 - x0, 0), box[3] = std::max(y1 - y0, 0);
}

void setArrays(std::initializer_list<GLuint> attributes, bool enabled) {
    for (GLuint at : attributes)
        if (enabled)
            glEnableVertexAttribArray(at);
        else
            glDisableVertexAttribArray(at);
}

// Where a block's tiles lie. Within each run, the lowest bottom so far and
// the highest top from there on only grow along the run, whatever its
// order, so a frame's tiles of the run are found by halving; in rows drawn
// downwards (the usual render order, kept within each texture's run when
// the painter groups a block's tiles by texture) that leaves out the rows
// above and below the frame.
Gl3Sink::TileSpan spanOf(const std::vector<float>& tiles,
                         const std::vector<QuadBlock::Run>& runs) {
    Gl3Sink::TileSpan span;
    const size_t count = tiles.size() / kTileFloats;
    span.bottomsSoFar.resize(count);
    span.topsFromHere.resize(count);
    span.left = span.top = INFINITY;
    span.right = span.bottom = -INFINITY;
    for (const QuadBlock::Run& run : runs) {
        const size_t first = size_t(run.firstQuad), end = first + size_t(run.quads);
        float lowest = -INFINITY, highest = INFINITY;
        for (size_t i = first; i < end; ++i) {
            const float* tile = &tiles[i * kTileFloats];
            span.left = std::min(span.left, tile[0]);
            span.right = std::max(span.right, tile[0] + tile[2]);
            span.top = std::min(span.top, tile[1]);
            span.bottom = std::max(span.bottom, tile[1] + tile[3]);
            span.largestSide = std::max({span.largestSide, tile[2], tile[3]});
            span.bottomsSoFar[i] = lowest = std::max(lowest, tile[1] + tile[3]);
            const size_t back = end - 1 - (i - first);
            span.topsFromHere[back] = highest = std::min(highest, tiles[back * kTileFloats + 1]);
        }
    }
    return span;
}

bool stale(uint64_t keptVersion, const QuadBlock& block) {
    return keptVersion != block.version || keptVersion == 0;
}

}  // namespace

GLuint linkGl3Program(const char* vertexBody, const char* fragmentBody, std::string& problem) {
    return link(esContext(), vertexBody, fragmentBody, problem);
}

Gl3Sink::Gl3Sink() {
    if (!build()) return;
    readLimits();
    glGenBuffers(1, &m_Dynamic);
#if QUIMBARA_GL3_HAS_VERTEX_ARRAYS
    // A core profile draws nothing without a vertex array object bound.
    if (!m_Es) glGenVertexArrays(1, &m_VertexArray);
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
    if (m_Grids.id != 0) glDeleteProgram(m_Grids.id);
    if (m_Tiles.id != 0) glDeleteProgram(m_Tiles.id);
    if (m_Quads.id != 0) glDeleteProgram(m_Quads.id);
}

// The quads' program is required; the tiles' and the grids' are not
// (without them, every block is drawn as quads, or as sprites).
bool Gl3Sink::build() {
    m_Es = esContext();
    m_Quads.id = link(m_Es, kQuadVertexShader, kQuadFragmentShader, m_Problem);
    if (m_Quads.id == 0) return false;
    std::string tileProblem;
    m_Tiles.id = link(m_Es, kTileVertexShader, kTileFragmentShader, tileProblem);
    if (m_Tiles.id != 0)
        m_Grids.id = link(m_Es, kGridVertexShader, kGridFragmentShader, tileProblem);
    for (Program* program : {&m_Quads, &m_Tiles, &m_Grids}) {
        if (program->id == 0) continue;
        program->transformAt = glGetUniformLocation(program->id, "u_transform");
        program->colourAt = glGetUniformLocation(program->id, "u_colour");
        program->gridAt = glGetUniformLocation(program->id, "u_grid");
        program->gridSizeAt = glGetUniformLocation(program->id, "u_gridSize");
        glUseProgram(program->id);
        glUniform1i(glGetUniformLocation(program->id, "u_texture"), 0);
        glUniform1i(glGetUniformLocation(program->id, "u_cells"), kCellsUnit - GL_TEXTURE0);
    }
    glUseProgram(0);
    return true;
}

void Gl3Sink::readLimits() {
#if QUIMBARA_GL3_DESKTOP
    m_Compatibility = !m_Es && compatibilityContext();
#endif
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, m_MaxViewport);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_MaxTextureSize);
    GLfloat range[2] = {0, 0};
#if QUIMBARA_GL3_DESKTOP
    glGetFloatv(GL_POINT_SIZE_RANGE, range);
#else
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, range);
#endif
    m_MaxPointSize = range[1];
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

void Gl3Sink::begin(const float projection[16], double originX, double originY,
                    const TextureSource* textures) {
    std::copy(projection, projection + 16, m_Projection);
    m_Placed = false;
    m_OriginX = originX;
    m_OriginY = originY;
    m_Textures = textures;
    m_CellsUnitUsed = false;
    ++m_Uses;
#if QUIMBARA_GL3_HAS_VERTEX_ARRAYS
    if (m_VertexArray != 0) glBindVertexArray(m_VertexArray);
#endif
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Indices);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Flips turn a quad's corners around: both windings must be drawn.
    glDisable(GL_CULL_FACE);
    startSprites();
    m_Using = nullptr;
    use(m_Quads);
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
    use(m_Quads);
    stopSprites();
    if (m_CellsUnitUsed) {
        glActiveTexture(kCellsUnit);
        glBindTexture(GL_TEXTURE_2D, GLuint(m_CallerCells));
        glActiveTexture(GL_TEXTURE0);
    }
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
    m_Using = nullptr;
}

void Gl3Sink::begin(const float projection[16], const float place[16],
                    const TextureSource* textures) {
    begin(projection, 0, 0, textures);
    std::copy(place, place + 16, m_Place);
    m_Placed = true;
    setTransform(0, 0);
}

// Sprites need the tiles' program, the textures' sizes and a viewport that
// can be doubled about its centre on whole pixels.
void Gl3Sink::startSprites() {
    m_FrameSprites = false;
    if (m_Tiles.id == 0 || m_Textures == nullptr || m_MaxPointSize < 1) return;
    GLint* viewport = m_Caller.viewport;
    glGetIntegerv(GL_VIEWPORT, viewport);
    const GLint w = viewport[2], h = viewport[3];
    if (w <= 0 || h <= 0 || w % 2 != 0 || h % 2 != 0 || w > m_MaxViewport[0] / 2 ||
        h > m_MaxViewport[1] / 2)
        return;
    m_Caller.scissorOn = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    glGetIntegerv(GL_SCISSOR_BOX, m_Caller.scissor);
    std::copy(viewport, viewport + 4, m_Box);
    if (m_Caller.scissorOn) intersect(m_Box, m_Caller.scissor);
    glEnable(GL_SCISSOR_TEST);
    glScissor(m_Box[0], m_Box[1], m_Box[2], m_Box[3]);
    glViewport(viewport[0] - w / 2, viewport[1] - h / 2, 2 * w, 2 * h);
#if QUIMBARA_GL3_DESKTOP
    if (!m_Es) {
        m_Caller.pointSizeOn = glIsEnabled(GL_PROGRAM_POINT_SIZE) == GL_TRUE;
        glEnable(GL_PROGRAM_POINT_SIZE);
    }
    if (m_Compatibility) {
        m_Caller.pointSpritesOn = glIsEnabled(kPointSprite) == GL_TRUE;
        glEnable(kPointSprite);
    }
#endif
    m_LargestSprite = std::min({m_MaxPointSize, float(w), float(h)});
    m_FrameSprites = true;
}

void Gl3Sink::stopSprites() {
    if (!m_FrameSprites) return;
    m_FrameSprites = m_LayerSprites = false;
    const GLint* v = m_Caller.viewport;
    glViewport(v[0], v[1], v[2], v[3]);
    const GLint* s = m_Caller.scissor;
    glScissor(s[0], s[1], s[2], s[3]);
    if (!m_Caller.scissorOn) glDisable(GL_SCISSOR_TEST);
#if QUIMBARA_GL3_DESKTOP
    if (!m_Es && !m_Caller.pointSizeOn) glDisable(GL_PROGRAM_POINT_SIZE);
    if (m_Compatibility && !m_Caller.pointSpritesOn) glDisable(kPointSprite);
#endif
}

void Gl3Sink::dropBlocks() {
    for (auto& entry : m_Blocks) dropBuffers(entry.second);
    m_Blocks.clear();
}

// The projection times a move of the layer by (moveX, moveY) less the view's
// origin; the sum is taken in double, so that far map pixels keep theirs.
// With the viewport doubled, x and y are halved: scaling by a power of two
// rounds nothing, so every vertex lands where it would have.
void Gl3Sink::setTransform(double moveX, double moveY) {
    float* m = m_Transform;
    std::copy(m_Projection, m_Projection + 16, m);
    const double dx = moveX - m_OriginX, dy = moveY - m_OriginY;
    if (m_Placed)
        placedTransform(moveX, moveY, m);
    else
        for (int row = 0; row < 4; ++row)
            m[12 + row] = static_cast<float>(m_Projection[row] * dx + m_Projection[4 + row] * dy +
                                             m_Projection[12 + row]);
    m_LayerSprites = m_FrameSprites && layerOnWholePixels(m);
    if (m_LayerSprites) findVisible(m);
    if (m_FrameSprites)
        for (int column = 0; column < 4; ++column) m[column * 4] *= 0.5f, m[column * 4 + 1] *= 0.5f;
    m_Quads.transformSet = m_Tiles.transformSet = m_Grids.transformSet = false;
    glUniformMatrix4fv(m_Using->transformAt, 1, GL_FALSE, m);
    m_Using->transformSet = true;
}

// The camera's matrix moved by the layer as glTranslate moves a matrix (in
// float, by the move as a float), then the projection times it as OpenGL
// multiplies matrices.
void Gl3Sink::placedTransform(double moveX, double moveY, float m[16]) const {
    float moved[16];
    std::copy(m_Place, m_Place + 16, moved);
    const float x = float(moveX), y = float(moveY);
    for (int row = 0; row < 4; ++row)
        moved[12 + row] =
            m_Place[row] * x + m_Place[4 + row] * y + m_Place[8 + row] * 0.0f + m_Place[12 + row];
    multiplyAsOpenGl(m_Projection, moved, m);
}

// Whether the transform puts each map pixel on one pixel of the caller's
// viewport, y down, its edges on whole pixels.
bool Gl3Sink::layerOnWholePixels(const float m[16]) const {
    if (m[1] != 0 || m[3] != 0 || m[4] != 0 || m[7] != 0 || m[15] != 1) return false;
    const double halfW = m_Caller.viewport[2] / 2.0, halfH = m_Caller.viewport[3] / 2.0;
    return near(m[0] * halfW, 1) && near(m[5] * halfH, -1) && whole((m[12] + 1.0) * halfW) &&
           whole((m[13] + 1.0) * halfH);
}

// The map pixels of the layer the caller's viewport and scissor box show,
// for a transform on whole pixels: window pixels count up from the bottom,
// map pixels down from the top.
void Gl3Sink::findVisible(const float m[16]) {
    const GLint* viewport = m_Caller.viewport;
    const double zeroX = std::round(viewport[0] + (m[12] + 1.0) * viewport[2] / 2);
    const double zeroY = std::round(viewport[1] + (m[13] + 1.0) * viewport[3] / 2);
    const GLint* box = m_Box;
    m_Visible.left = float(box[0] - zeroX);
    m_Visible.right = float(box[0] + box[2] - zeroX);
    m_Visible.top = float(zeroY - (box[1] + box[3]));
    m_Visible.bottom = float(zeroY - box[1]);
}

// Makes a program current with the attribute arrays it reads enabled and
// the others off (an ES context checks every enabled array).
void Gl3Sink::use(Program& program) {
    if (m_Using == &program) return;
    m_Using = &program;
    glUseProgram(program.id);
    const bool tiles = &program == &m_Tiles, quads = &program == &m_Quads;
    setArrays({Position}, !tiles);
    setArrays({TexCoord}, quads);
    setArrays({TileRect, TileTexAcross, TileTexDown}, tiles);
    if (!program.transformSet) glUniformMatrix4fv(program.transformAt, 1, GL_FALSE, m_Transform);
    program.transformSet = true;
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
    use(m_Quads);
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

void Gl3Sink::block(const QuadBlock& block, const float colour[4]) {
    drawPending();
    BlockBuffer& kept = m_Blocks[&block];
    kept.lastUsed = m_Uses;
    if (m_LayerSprites && spritesFor(block, kept)) {
        if (!kept.grid.runs.empty())
            drawGrid(kept, colour);
        else
            drawTiles(block, kept, colour);
    } else {
        glVertexAttrib4fv(Colour, colour);
        drawQuads(block, kept);
    }
}

// The block's quads buffer holds its positions, then its texture
// coordinates; it is filled again when the block's version moved on.
void Gl3Sink::drawQuads(const QuadBlock& block, BlockBuffer& kept) {
    use(m_Quads);
    if (kept.quads == 0) glGenBuffers(1, &kept.quads);
    glBindBuffer(GL_ARRAY_BUFFER, kept.quads);
    const GLsizeiptr positions = GLsizeiptr(block.positions.size() * sizeof(float));
    if (stale(kept.quadsVersion, block)) {
        const GLsizeiptr texCoords = GLsizeiptr(block.texCoords.size() * sizeof(float));
        glBufferData(GL_ARRAY_BUFFER, positions + texCoords, nullptr, GL_STATIC_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, positions, block.positions.data());
        glBufferSubData(GL_ARRAY_BUFFER, positions, texCoords, block.texCoords.data());
        kept.quadsVersion = block.version;
    }
    drawRuns(0, positions, 0, block.runs);
}

// Whether the block is drawn as sprites in this layer: its tiles' buffer is
// made (or found unfit) once per version.
bool Gl3Sink::spritesFor(const QuadBlock& block, BlockBuffer& kept) {
    if (stale(kept.tilesVersion, block)) {
        std::vector<float> tiles;
        kept.sprites = tileVertices(block, *m_Textures, tiles);
        kept.tilesVersion = block.version;
        dropGridRuns(kept.grid);
        if (kept.sprites) {
            if (m_Grids.id != 0 && !makeGrid(block, tiles, kept.grid)) dropGridRuns(kept.grid);
            kept.span = spanOf(tiles, block.runs);
            if (kept.tiles == 0) glGenBuffers(1, &kept.tiles);
            glBindBuffer(GL_ARRAY_BUFFER, kept.tiles);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(tiles.size() * sizeof(float)), tiles.data(),
                         GL_STATIC_DRAW);
        }
    }
    return kept.sprites && kept.span.largestSide <= m_LargestSprite;
}

// Whether the frame can see any of a block's tiles.
bool Gl3Sink::blockVisible(const TileSpan& span) const {
    const Rect& seen = m_Visible;
    return span.right > seen.left && span.left < seen.right && span.bottom > seen.top &&
           span.top < seen.bottom;
}

// The tiles of a run the frame can see, [first, end) of the block's: the
// rows of the run that reach into it.
void Gl3Sink::visibleTiles(const TileSpan& span, const QuadBlock::Run& run, int& first,
                           int& end) const {
    const Rect& seen = m_Visible;
    const auto bottoms = span.bottomsSoFar.begin() + run.firstQuad;
    const auto tops = span.topsFromHere.begin() + run.firstQuad;
    first = run.firstQuad + int(std::upper_bound(bottoms, bottoms + run.quads, seen.top) - bottoms);
    end = run.firstQuad + int(std::lower_bound(tops, tops + run.quads, seen.bottom) - tops);
}

void Gl3Sink::drawTiles(const QuadBlock& block, BlockBuffer& kept, const float colour[4]) {
    if (!blockVisible(kept.span)) return;
    use(m_Tiles);
    glUniform4fv(m_Tiles.colourAt, 1, colour);
    glBindBuffer(GL_ARRAY_BUFFER, kept.tiles);
    const GLsizei stride = kTileFloats * sizeof(float);
    const struct {
        Attribute at;
        GLint floats;
        size_t offset;
    } parts[] = {{TileRect, 4, 0}, {TileTexAcross, 4, 4}, {TileTexDown, 2, 8}};
    for (const auto& part : parts)
        glVertexAttribPointer(part.at, part.floats, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(part.offset * sizeof(float)));
    for (const QuadBlock::Run& run : block.runs) {
        int from = 0, to = 0;
        visibleTiles(kept.span, run, from, to);
        if (from >= to) continue;
        glBindTexture(GL_TEXTURE_2D, run.texture);
        glDrawArrays(GL_POINTS, from, to - from);
    }
}

// Puts a block's tiles on one lattice, when they lie on one: all of one
// size, each on a cell of its own within its run. False leaves runs made so
// far for the caller to drop.
bool Gl3Sink::makeGrid(const QuadBlock& block, const std::vector<float>& tiles, Grid& grid) {
    const size_t count = tiles.size() / kTileFloats;
    if (count == 0) return false;
    grid.tileWidth = tiles[2], grid.tileHeight = tiles[3];
    float right = -INFINITY, bottom = -INFINITY;
    grid.left = grid.top = INFINITY;
    for (size_t i = 0; i < count; ++i) {
        const float* tile = &tiles[i * kTileFloats];
        if (tile[2] != grid.tileWidth || tile[3] != grid.tileHeight) return false;
        grid.left = std::min(grid.left, tile[0]), grid.top = std::min(grid.top, tile[1]);
        right = std::max(right, tile[0] + tile[2]), bottom = std::max(bottom, tile[1] + tile[3]);
    }
    grid.columns = int(std::lround((right - grid.left) / grid.tileWidth));
    grid.rows = int(std::lround((bottom - grid.top) / grid.tileHeight));
    if (grid.columns > m_MaxTextureSize || grid.rows > m_MaxTextureSize) return false;
    // A sparse block costs a grid's pixel work over its empty cells too;
    // sprites cost only its tiles.
    for (const QuadBlock::Run& run : block.runs)
        if (double(run.quads) < kDenseGrid * grid.columns * grid.rows) return false;
    for (const QuadBlock::Run& run : block.runs) {
        Grid::Run made;
        made.texture = run.texture;
        m_Textures->size(run.texture, made.width, made.height);
        std::vector<uint8_t> cells(size_t(grid.columns) * grid.rows * 4, 0);
        for (int q = run.firstQuad; q < run.firstQuad + run.quads; ++q) {
            const float* tile = &tiles[size_t(q) * kTileFloats];
            const double column = (double(tile[0]) - grid.left) / grid.tileWidth;
            const double row = (double(tile[1]) - grid.top) / grid.tileHeight;
            if (!whole(column) || !whole(row)) return false;
            uint8_t* cell =
                &cells[(size_t(std::lround(row)) * grid.columns + size_t(std::lround(column))) * 4];
            if (cell[3] != 0 || !encodeCell(tile, made.width, made.height, cell)) return false;
        }
        useCellsUnit();
        made.cells = makeNearestTexture(grid.columns, grid.rows, cells.data());
        glActiveTexture(GL_TEXTURE0);
        if (made.cells == 0) return false;
        grid.runs.push_back(made);
    }
    const float r = grid.left + grid.columns * grid.tileWidth;
    const float b = grid.top + grid.rows * grid.tileHeight;
    const float corners[8] = {grid.left, grid.top, r, grid.top, r, b, grid.left, b};
    if (grid.corners == 0) glGenBuffers(1, &grid.corners);
    glBindBuffer(GL_ARRAY_BUFFER, grid.corners);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    return true;
}

// One rectangle a run: the grid shader finds each pixel's tile.
void Gl3Sink::drawGrid(const BlockBuffer& kept, const float colour[4]) {
    if (!blockVisible(kept.span)) return;
    const Grid& grid = kept.grid;
    use(m_Grids);
    glUniform4fv(m_Grids.colourAt, 1, colour);
    glUniform4f(m_Grids.gridAt, grid.left, grid.top, grid.tileWidth, grid.tileHeight);
    glBindBuffer(GL_ARRAY_BUFFER, grid.corners);
    glVertexAttribPointer(Position, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    for (const Grid::Run& run : grid.runs) {
        glUniform4f(m_Grids.gridSizeAt, float(grid.columns), float(grid.rows), float(run.width),
                    float(run.height));
        useCellsUnit();
        glBindTexture(GL_TEXTURE_2D, run.cells);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, run.texture);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    }
}

void Gl3Sink::dropBuffers(BlockBuffer& kept) {
    glDeleteBuffers(1, &kept.quads);
    glDeleteBuffers(1, &kept.tiles);
    glDeleteBuffers(1, &kept.grid.corners);
    dropGridRuns(kept.grid);
}

void Gl3Sink::dropGridRuns(Grid& grid) {
    for (const Grid::Run& run : grid.runs) glDeleteTextures(1, &run.cells);
    grid.runs.clear();
}

// Makes the cells' unit active, keeping the caller's texture there the
// first time in a frame, for end() to give back.
void Gl3Sink::useCellsUnit() {
    glActiveTexture(kCellsUnit);
    if (m_CellsUnitUsed) return;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_CallerCells);
    m_CellsUnitUsed = true;
}

void Gl3Sink::letGoOfOldBuffers() {
    if (m_Blocks.size() <= kMaxBlockBuffers) return;
    std::vector<std::pair<uint64_t, const QuadBlock*>> byAge;
    for (const auto& entry : m_Blocks) byAge.push_back({entry.second.lastUsed, entry.first});
    std::sort(byAge.begin(), byAge.end());
    for (size_t i = 0; i < byAge.size() - kMaxBlockBuffers / 2; ++i) {
        auto found = m_Blocks.find(byAge[i].second);
        dropBuffers(found->second);
        m_Blocks.erase(found);
    }
}

}  // namespace quimbara
