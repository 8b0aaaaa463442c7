/*
 * Draws UTF-8 text as textured glyph quads in one flat colour a call. draw() lays the text out,
 * has the atlas turn it into quads, brings the page textures up to the atlas's version, then
 * issues one draw for each page the text uses. The view, camera and projection setters only feed
 * the placement, whose matrix is asked for afresh in every draw. The OpenGL objects are made by
 * the constructor and upload() and deleted by the destructor, so all of these need the same
 * context current.
 */
#include "Gl3Text.h"

#include <algorithm>
#include <vector>

#include "Camera2D.h"
#include "Gl3Api.h"
#include "Gl3Projection.h"
#include "Gl3Sink.h"
#include "text/FontLibrary.h"

namespace quimbara {

namespace {

// The body carries no version line because linkGl3Program() puts its prefix in front, and
// a_position must keep its name to land on attribute 0.
constexpr const char* kVertexShader = R"(
ATTRIBUTE vec2 a_position;
ATTRIBUTE vec2 a_texCoord;
uniform mat4 u_transform;
VARYING vec2 v_texCoord;
void main() {
    v_texCoord = a_texCoord;
    gl_Position = u_transform * vec4(a_position, 0.0, 1.0);
}
)";

// Coverage is the red channel (R8 on core, luminance on ES 2).
constexpr const char* kFragmentShader = R"(
uniform sampler2D u_atlas;
uniform vec4 u_colour;
VARYING vec2 v_texCoord;
void main() {
    FRAGMENT_COLOUR = vec4(u_colour.rgb, u_colour.a * SAMPLE(u_atlas, v_texCoord).r);
}
)";

// The slot linkGl3Program() gives a_position; a_texCoord's is chosen by the linker and asked for
// in the constructor.
constexpr GLuint kPositionAttribute = 0;
// x, y, u, v of each corner; two triangles a glyph.
constexpr int kFloatsPerCorner = 4;
constexpr int kCornersPerGlyph = 6;

#if QUIMBARA_GL3_DESKTOP
constexpr GLint kCoverageInternal = GL_R8;
constexpr GLenum kCoverageFormat = GL_RED;
#else
// ES 2 wants the internal format equal to the pixel format, and luminance is sampled into red, so
// the shader's .r works for both.
constexpr GLint kCoverageInternal = GL_LUMINANCE;
constexpr GLenum kCoverageFormat = GL_LUMINANCE;
#endif

}  // namespace

struct Gl3Text::State {
    GLuint program = 0;
    GLint transformAt = -1, colourAt = -1, atlasAt = -1, texCoordAt = -1;
    GLuint buffer = 0, vertexArray = 0;
    std::string problem;
    Gl3Placement placement;
    GlyphAtlas atlas;
    // Entry i is the texture of atlas page i; upload() only ever appends.
    std::vector<GLuint> pages;
    // The atlas version the textures hold, and a count of pages sent, not of upload() calls.
    uint64_t uploadedVersion = 0, uploads = 0;
    // Scratch for draw(), kept between calls so that their storage is reused.
    std::vector<GlyphQuad> quads;
    std::vector<float> corners;
};

Gl3Text::Gl3Text() : m_State(new State()) {
    m_State->program = linkGl3Program(kVertexShader, kFragmentShader, m_State->problem);
    // After a failed link no other object is made: the names stay 0, draw() does nothing, and the
    // destructor's tests skip them.
    if (m_State->program == 0)
        return;
    m_State->texCoordAt = glGetAttribLocation(m_State->program, "a_texCoord");
    m_State->transformAt = glGetUniformLocation(m_State->program, "u_transform");
    m_State->colourAt = glGetUniformLocation(m_State->program, "u_colour");
    m_State->atlasAt = glGetUniformLocation(m_State->program, "u_atlas");
    glGenBuffers(1, &m_State->buffer);
#if QUIMBARA_GL3_HAS_VERTEX_ARRAYS
    glGenVertexArrays(1, &m_State->vertexArray);
#endif
}

Gl3Text::~Gl3Text() {
    if (!m_State->pages.empty())
        glDeleteTextures(GLsizei(m_State->pages.size()), m_State->pages.data());
#if QUIMBARA_GL3_HAS_VERTEX_ARRAYS
    if (m_State->vertexArray != 0)
        glDeleteVertexArrays(1, &m_State->vertexArray);
#endif
    if (m_State->buffer != 0)
        glDeleteBuffers(1, &m_State->buffer);
    if (m_State->program != 0)
        glDeleteProgram(m_State->program);
}

bool Gl3Text::ready() const { return m_State->program != 0; }

const std::string& Gl3Text::problem() const { return m_State->problem; }

void Gl3Text::setView(int viewX, int viewY) { m_State->placement.setView(viewX, viewY); }

void Gl3Text::setCamera(const Camera2D& camera) { m_State->placement.setCamera(camera); }

void Gl3Text::setProjection(const float m[16]) { m_State->placement.setProjection(m); }

const GlyphAtlas& Gl3Text::atlas() const { return m_State->atlas; }

uint64_t Gl3Text::uploads() const { return m_State->uploads; }

// Every page again when the atlas changed: pages only change while new
// glyphs are met, which settles after the first frames.
void Gl3Text::upload() {
    State& s = *m_State;
    if (s.atlas.version() == s.uploadedVersion)
        return;
    // Rows are one byte a pixel with no padding. Under the default alignment of 4, a page 30
    // pixels wide would be read as 32 bytes a row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int page = 0; page < s.atlas.pageCount(); ++page) {
        // Pages are visited in order, so an index equal to the size means this page has no texture
        // yet, and the push makes pages[page] valid below.
        if (page == int(s.pages.size())) {
            GLuint name = 0;
            glGenTextures(1, &name);
            s.pages.push_back(name);
            glBindTexture(GL_TEXTURE_2D, name);
            // The default minifying filter needs mipmaps, which these textures lack, and ES 2
            // samples sizes that are not powers of two only when clamped.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        glBindTexture(GL_TEXTURE_2D, s.pages[page]);
        // Specifies the whole image anew, so a page may have another height than at its last
        // upload.
        glTexImage2D(GL_TEXTURE_2D, 0, kCoverageInternal, s.atlas.pageWidth(),
                     s.atlas.pageHeight(page), 0, kCoverageFormat, GL_UNSIGNED_BYTE,
                     s.atlas.pagePixels(page));
        ++s.uploads;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    s.uploadedVersion = s.atlas.version();
}

void Gl3Text::draw(const Font& font, float x, float y, std::string_view utf8, uint32_t argb,
                   const TextOptions& options) {
    State& s = *m_State;
    if (!ready())
        return;
    s.quads.clear();
    // Must come before upload(): new glyphs met here change the atlas, and their pixels have to
    // reach the textures before the draw.
    s.atlas.quads(font, layoutText(font, utf8, options), x, y, s.quads);
    if (s.quads.empty())
        return;
    upload();

    float transform[16];
    s.placement.transform(transform);
    glUseProgram(s.program);
    glUniformMatrix4fv(s.transformAt, 1, GL_FALSE, transform);
    // Alpha is the top byte: 0x80FF0000 gives red 1, green and blue 0, alpha 128/255, about 0.5.
    glUniform4f(s.colourAt, float((argb >> 16) & 0xFF) / 255, float((argb >> 8) & 0xFF) / 255,
                float(argb & 0xFF) / 255, float(argb >> 24) / 255);
    glUniform1i(s.atlasAt, 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    // Alpha has a source factor of one so that coverage adds up: 0.5 over an empty target leaves
    // 0.5, where the colours' factor would leave 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
#if QUIMBARA_GL3_HAS_VERTEX_ARRAYS
    glBindVertexArray(s.vertexArray);
#endif
    glBindBuffer(GL_ARRAY_BUFFER, s.buffer);
    glEnableVertexAttribArray(kPositionAttribute);
    glEnableVertexAttribArray(GLuint(s.texCoordAt));
    // One draw per page, its glyphs' corners in one buffer upload.
    for (int page = 0; page < s.atlas.pageCount(); ++page) {
        // Heights are taken page by page, so v is scaled by the glyph's own page; u = 64 on a page
        // 512 wide becomes 0.125.
        const float w = float(s.atlas.pageWidth()), h = float(s.atlas.pageHeight(page));
        s.corners.clear();
        for (const GlyphQuad& q : s.quads) {
            if (q.page != page)
                continue;
            const float x0 = float(q.x), y0 = float(q.y);
            const float x1 = x0 + q.width, y1 = y0 + q.height;
            const float u0 = q.u / w, v0 = q.v / h;
            const float u1 = (q.u + q.width) / w, v1 = (q.v + q.height) / h;
            // Both triangles share the diagonal from (x0, y0) to (x1, y1); 24 floats in all.
            s.corners.insert(s.corners.end(), {x0, y0, u0, v0, x1, y0, u1, v0, x1, y1, u1, v1,
                                               x0, y0, u0, v0, x1, y1, u1, v1, x0, y1, u0, v1});
        }
        if (s.corners.empty())
            continue;
        glBindTexture(GL_TEXTURE_2D, s.pages[page]);
        // Replaces the buffer's storage for each page; draws already issued keep the data they
        // were given.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(s.corners.size() * sizeof(float)),
                     s.corners.data(), GL_STREAM_DRAW);
        const GLsizei stride = kFloatsPerCorner * sizeof(float);
        // The pointers are offsets into the buffer bound now, with the texture coordinates 8 bytes
        // in, after x and y.
        glVertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
        glVertexAttribPointer(GLuint(s.texCoordAt), 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(2 * sizeof(float)));
        // Three glyphs make 72 floats, hence 18 vertices.
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(s.corners.size() / kFloatsPerCorner));
    }
    static_assert(kCornersPerGlyph * kFloatsPerCorner == 24, "two triangles of x, y, u, v");
    // Without vertex arrays the enabled attributes belong to the context, and would otherwise stay
    // on for whatever is drawn next.
    glDisableVertexAttribArray(GLuint(s.texCoordAt));
    glDisableVertexAttribArray(kPositionAttribute);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
#if QUIMBARA_GL3_HAS_VERTEX_ARRAYS
    glBindVertexArray(0);
#endif
    glUseProgram(0);
}

}  // namespace quimbara
