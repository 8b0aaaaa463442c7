#ifndef QUIMBARA_MAPTEXTSETTER_H
#define QUIMBARA_MAPTEXTSETTER_H

#include <cstdint>
#include <map>
#include <vector>

#include "../text/FontLibrary.h"
#include "../text/GlyphAtlas.h"
#include "../painter/TextSetter.h"

// Sets a map's text objects as the map editor draws them, with the text
// library (Quimbara::text): the family, bold and italic resolved as
// fontconfig matches them (or by the families added to fonts()), the pixel
// size as the em, kerning on or off, wrapping at the box's width, each
// line aligned across the box (left, center, right, justify), the block of
// lines aligned in its height, lines one ascent plus descent apart on whole
// pixels, only the lines laid out until the box's height is reached, and
// underline and strike-out lines; everything cut to the box. Glyphs come
// from one glyph atlas, baked once; the lines from a small solid picture.
namespace quimbara {

/// The map painter's text setter (see TextSetter) on FreeType and HarfBuzz.
class MapTextSetter : public TextSetter {
public:
    /// A setter with fonts as fontconfig matches them and an empty atlas.
    MapTextSetter();
    /// Sets the text in its box (see TextSetter::set), baking the glyphs
    /// it needs into the atlas.
    void set(const TMXText& text, double width, double height,
             std::vector<PaintQuad>& quads) override;
    /// The atlas pages and the solid picture as textures of `textures`,
    /// uploaded again there only when the atlas changed.
    void pages(TextureSource& textures, std::map<TextureId, TextPage>& out) override;
    /// The fonts text is set in: add files to it where there is no
    /// fontconfig (the web) or to serve a family from a game's own file.
    FontLibrary& fonts() { return m_Fonts; }

    /// The side of the solid picture lines are drawn from; a longer line is
    /// drawn in pieces, so that every quad shows one texel per pixel.
    static constexpr int kSolidSide = 64;
    /// The key of the solid picture among pages()'s keys.
    static constexpr TextureId kSolidPage = UINT32_MAX;

private:
    void addLine(float left, float right, int top, int thickness, int boxW, int boxH,
                 const float colour[4], std::vector<PaintQuad>& quads) const;

    FontLibrary m_Fonts;
    GlyphAtlas m_Atlas;
    std::vector<uint8_t> m_Solid;
    // A number no other setter of the process has: its pictures' keys.
    uint64_t m_Id;
};

}  // namespace quimbara

#endif
