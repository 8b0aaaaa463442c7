#ifndef CTRUETYPEFONT_H
#define CTRUETYPEFONT_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CImage.h"
#include "text/FontLibrary.h"
#include "text/GlyphAtlas.h"
#include "text/TextLayout.h"

/// TrueType text for the OpenGL 1.1 face: UTF-8 strings shaped and laid out
/// by Quimbara::text (kerning, line breaks, wrapping and alignment in a
/// box) and drawn as one textured quad per glyph through CImage's quads, so
/// that an open batch (CImage::beginBatch) collects them too; without one,
/// each draw is a batch of its own. The glyphs live in an atlas of this
/// object, uploaded through the TextureManager as alpha textures, again
/// only when new glyphs were baked. Text is drawn in the colour of
/// setColor; position, scale 1 and no rotation (the object's scale and
/// rotation are not applied to text).
///
/// Loading and drawing need a current OpenGL context.
class CTrueTypeFont : public CImage {
public:
    /// No font until loadFont; white, kerned.
    CTrueTypeFont();
    /// Releases the atlas textures from the TextureManager.
    ~CTrueTypeFont() override;
    CTrueTypeFont(const CTrueTypeFont&) = delete;
    CTrueTypeFont& operator=(const CTrueTypeFont&) = delete;

    /// The font library every CTrueTypeFont loads from (fontconfig, files
    /// added with addFile, the fallback).
    static quimbara::FontLibrary& library();

    /// Loads the face for a family (as fc-match resolves it), size in
    /// pixels, bold and italic. False when no font, not even the fallback,
    /// can be used; the earlier font then stays.
    bool loadFont(const std::string& family, int pixelSize, bool bold = false, bool italic = false);

    /// The colour text is drawn in (components 0 to 1); opaque white until set.
    void setColor(float r, float g, float b, float a = 1);
    /// Whether pairs are kerned (on until set).
    void setKerning(bool on) { m_Options.kerning = on; }

    /// Width and height of the text laid out as draw lays it out, in pixels
    /// rounded up; 0 x 0 before a font is loaded.
    void measure(const char* text, int& width, int& height) const;

    /// Draws UTF-8 text with its box's top-left corner at the position.
    void draw(const char* text);
    /// The same at (x, y).
    void draw(float x, float y, const char* text);
    /// Draws text laid out in a box (wrapping, alignment, overflow) whose
    /// top-left corner is at (x, y); the options' kerning wins over setKerning.
    void draw(float x, float y, const char* text, const quimbara::TextOptions& box);
    /// The whole first atlas page as one image (CImage::draw), for a look at it.
    using CImage::draw;

    /// The loaded font (null before a load).
    const quimbara::Font* font() const { return m_Font.get(); }
    /// The atlas of this object's glyphs.
    const quimbara::GlyphAtlas& atlas() const { return m_Atlas; }
    /// How many times atlas pages were sent to OpenGL.
    uint64_t uploads() const { return m_Uploads; }

private:
    void uploadAtlas();
    std::string pageName(int page) const;

    std::shared_ptr<quimbara::Font> m_Font;
    quimbara::GlyphAtlas m_Atlas;
    quimbara::TextOptions m_Options;
    std::vector<GLuint> m_Pages;
    uint64_t m_UploadedVersion = 0;
    uint64_t m_Uploads = 0;
    std::vector<quimbara::GlyphQuad> m_Quads;
    GLfloat m_Color[4] = {1, 1, 1, 1};
};

#endif
