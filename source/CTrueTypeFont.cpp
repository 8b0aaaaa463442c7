/*
 * Draws text by laying it out as glyph quads over an atlas and sending each quad through the
 * inherited image drawing. A draw collects the quads, brings the OpenGL copies of the atlas pages
 * up to date, then lends the object's texture, size and position to one glyph at a time. Page
 * textures are registered with TextureManager under names built from the object's address, and the
 * destructor releases them by the same names.
 */
#include "CTrueTypeFont.h"

#include <cmath>

#include "TextureManager.h"

namespace {

// Texture names the atlas pages are cached under: no file is named so.
constexpr const char* kPagePrefix = "#truetype-atlas:";

}  // namespace

CTrueTypeFont::CTrueTypeFont() = default;

CTrueTypeFont::~CTrueTypeFont() {
    for (int page = 0; page < static_cast<int>(m_Pages.size()); ++page) {
        std::string name = pageName(page);
        TextureManager::getInstance()->releaseTexture(name.data());
    }
}

// One library serves all instances; it is built at the first call.
quimbara::FontLibrary& CTrueTypeFont::library() {
    static quimbara::FontLibrary shared;
    return shared;
}

// On failure the font loaded before, if there is one, stays in use.
bool CTrueTypeFont::loadFont(const std::string& family, int pixelSize, bool bold, bool italic) {
    std::shared_ptr<quimbara::Font> font = library().font({family, pixelSize, bold, italic});
    if (!font)
        return false;
    m_Font = std::move(font);
    return true;
}

void CTrueTypeFont::setColor(float r, float g, float b, float a) {
    m_Color[0] = r;
    m_Color[1] = g;
    m_Color[2] = b;
    m_Color[3] = a;
}

// Sizes round up so that the text fits: a width of 10.2 gives 11. Without a font both are 0, and a
// null text is measured as an empty one.
void CTrueTypeFont::measure(const char* text, int& width, int& height) const {
    width = height = 0;
    if (!m_Font)
        return;
    const quimbara::TextSize size = quimbara::measureText(*m_Font, text ? text : "", m_Options);
    width = static_cast<int>(std::ceil(size.width));
    height = static_cast<int>(std::ceil(size.height));
}

std::string CTrueTypeFont::pageName(int page) const {
    return kPagePrefix + std::to_string(reinterpret_cast<uintptr_t>(this)) + ":" +
           std::to_string(page);
}

void CTrueTypeFont::uploadAtlas() {
    if (m_Atlas.version() == m_UploadedVersion)
        return;
    // Quads collected before this draw sample the pages as they were sized.
    flushBatch();
    TextureManager* textures = TextureManager::getInstance();
    GLint unpack = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    // Page rows are one byte per pixel with no padding; under an alignment of 4 a page 6 wide
    // would be read 8 bytes a row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int page = 0; page < m_Atlas.pageCount(); ++page) {
        if (page == static_cast<int>(m_Pages.size())) {
            const std::string name = pageName(page);
            // The first call registers the name and returns NEW_TEXTURE, so a second is needed to
            // get the OpenGL name.
            textures->findTexture(name.c_str());
            m_Pages.push_back(textures->findTexture(name.c_str()));
        }
        glBindTexture(GL_TEXTURE_2D, m_Pages[page]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, m_Atlas.pageWidth(), m_Atlas.pageHeight(page), 0,
                     GL_ALPHA, GL_UNSIGNED_BYTE, m_Atlas.pagePixels(page));
        ++m_Uploads;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
    m_UploadedVersion = m_Atlas.version();
    // The object then stands for page 0 as an image, so draw() must save these fields after the
    // upload.
    texture = m_Pages.empty() ? 0 : m_Pages[0];
    width = m_Atlas.pageWidth();
    height = m_Pages.empty() ? 0 : m_Atlas.pageHeight(0);
}

void CTrueTypeFont::draw(const char* text) { draw(getX(), getY(), text, m_Options); }

void CTrueTypeFont::draw(float x, float y, const char* text) { draw(x, y, text, m_Options); }

void CTrueTypeFont::draw(float x, float y, const char* text, const quimbara::TextOptions& box) {
    if (!m_Font || !text)
        return;
    m_Quads.clear();
    // Comes before the upload, which checks the atlas version this text leaves.
    m_Atlas.quads(*m_Font, quimbara::layoutText(*m_Font, text, box), x, y, m_Quads);
    uploadAtlas();

    // Each glyph is one of CImage's quads: this object's texture, size and
    // position are set to the glyph's for the moment it is drawn.
    const GLuint ownTexture = texture;
    const int ownWidth = width, ownHeight = height;
    const float ownX = getX(), ownY = getY(), ownScale = scale, ownRotation = rotation;
    scale = 1;
    rotation = 0;
    // Inside a caller's batch the glyphs join it, and ending it is left to the caller.
    const bool ownBatch = !inBatch();
    if (ownBatch)
        beginBatch();
    GLfloat previous[4];
    glGetFloatv(GL_CURRENT_COLOR, previous);
    glColor4fv(m_Color);
    const float pageWidth = static_cast<float>(m_Atlas.pageWidth());
    for (const quimbara::GlyphQuad& quad : m_Quads) {
        const float pageHeight = static_cast<float>(m_Atlas.pageHeight(quad.page));
        texture = m_Pages[quad.page];
        width = quad.width;
        height = quad.height;
        setPosition(static_cast<float>(quad.x), static_cast<float>(quad.y));
        // Atlas pixels become fractions of the page: u 64 and width 16 on a page 256 wide give
        // 0.25 to 0.3125.
        drawQuad(quad.u / pageWidth, quad.v / pageHeight, (quad.u + quad.width) / pageWidth,
                 (quad.v + quad.height) / pageHeight, 1);
    }
    if (ownBatch)
        endBatch();
    glColor4fv(previous);
    texture = ownTexture;
    width = ownWidth;
    height = ownHeight;
    scale = ownScale;
    rotation = ownRotation;
    setPosition(ownX, ownY);
}
