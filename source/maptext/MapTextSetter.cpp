/*
 * Turns a map's text objects into textured quads and hands out the pictures those quads show.
 * set() finds the font, lays the text out in the object's box, takes glyph quads from the atlas
 * and appends them, cut to the box, followed by any underline and strikeout pieces. pages() then
 * registers the atlas pages and the solid picture with a TextureSource under the same page ids
 * that the quads carry. It covers the atlas pages present at the call, so it belongs after set().
 */
#include "MapTextSetter.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "TextLayout.h"

namespace quimbara {
namespace {

// Any unknown name, an empty one included, falls back to left.
TextHAlign hAlignOf(const std::string& name) {
    if (name == "center") return TextHAlign::Center;
    if (name == "right") return TextHAlign::Right;
    if (name == "justify") return TextHAlign::Justify;
    return TextHAlign::Left;
}

TextVAlign vAlignOf(const std::string& name) {
    if (name == "center") return TextVAlign::Center;
    if (name == "bottom") return TextVAlign::Bottom;
    return TextVAlign::Top;
}

// A box side as whole pixels; none (0) for a side that is not positive.
int wholeSide(double side) {
    // The range is tested before the cast, which could not hold a larger value; NaN fails both
    // comparisons and gives 0.
    return side > 0 && side < INT32_MAX ? static_cast<int>(std::lround(side)) : 0;
}

// Sets a quad over the pixels [x0, x1) x [y0, y1) showing the texels from
// (u, v) one per pixel, cut to the box [0, boxW) x [0, boxH) (a side of 0
// cuts nothing); false when nothing of it is left.
bool cutQuad(int x0, int y0, int x1, int y1, int u, int v, int boxW, int boxH, PaintQuad& quad) {
    const int left = boxW > 0 ? std::max(x0, 0) : x0, right = boxW > 0 ? std::min(x1, boxW) : x1;
    const int top = boxH > 0 ? std::max(y0, 0) : y0, bottom = boxH > 0 ? std::min(y1, boxH) : y1;
    if (left >= right || top >= bottom) return false;
    const float xs[4] = {float(left), float(right), float(right), float(left)};
    const float ys[4] = {float(top), float(top), float(bottom), float(bottom)};
    for (int k = 0; k < 4; ++k) {
        quad.x[k] = xs[k];
        quad.y[k] = ys[k];
        // The texels move with the cut edge, so glyphs are clipped, not squeezed: with x0 = -3, u
        // = 10 and a left edge cut to 0, the first texel is 13.
        quad.u[k] = float(u) + xs[k] - float(x0);
        quad.v[k] = float(v) + ys[k] - float(y0);
    }
    return true;
}

void colourOf(uint32_t argb, float colour[4]) {
    // The shifts are 16, 8 and 0, for red, green and blue: 0x80FF0000 gives 1, 0, 0 and an alpha
    // of about 0.5.
    for (int c = 0; c < 3; ++c) colour[c] = float((argb >> (16 - 8 * c)) & 0xFF) / 255.0f;
    colour[3] = float(argb >> 24) / 255.0f;
}

// Ids start at 1, and the atomic counter keeps them distinct even for setters made on different
// threads.
uint64_t freshSetterId() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

}  // namespace

MapTextSetter::MapTextSetter()
    : m_Solid(size_t(kSolidSide) * kSolidSide, 255), m_Id(freshSetterId()) {}

void MapTextSetter::set(const TMXText& text, double width, double height,
                        std::vector<PaintQuad>& quads) {
    const std::shared_ptr<Font> font =
        m_Fonts.font({text.fontFamily, text.pixelSize, text.bold, text.italic});
    // Without a font nothing is appended, and quads stays as it was.
    if (!font) return;
    const int boxW = wholeSide(width), boxH = wholeSide(height);
    TextOptions options;
    options.kerning = text.kerning;
    options.wrap = text.wrap;
    options.width = float(boxW);
    options.height = float(boxH);
    options.hAlign = hAlignOf(text.hAlign);
    options.vAlign = vAlignOf(text.vAlign);
    const TextLayout layout = layoutText(*font, text.text, options);
    std::vector<GlyphQuad> glyphs;
    m_Atlas.quads(*font, layout, 0, 0, glyphs);
    PaintQuad quad;
    colourOf(text.color, quad.colour);
    // One quad is reused: the colour set above stays, while texture and corners are rewritten for
    // each glyph.
    for (const GlyphQuad& glyph : glyphs) {
        quad.texture = static_cast<TextureId>(glyph.page);
        if (cutQuad(glyph.x, glyph.y, glyph.x + glyph.width, glyph.y + glyph.height, glyph.u,
                    glyph.v, boxW, boxH, quad))
            quads.push_back(quad);
    }
    if (!text.underline && !text.strikeout) return;
    // At least one pixel: a thickness of 0.3 would round to 0 and the line would vanish.
    const int thickness = std::max(1, static_cast<int>(std::lround(font->underlineThickness())));
    for (const TextLine& line : layout.lines) {
        if (line.right <= line.left) continue;
        if (text.underline)
            addLine(line.left, line.right,
                    static_cast<int>(std::lround(line.baseline + font->underlinePosition())),
                    thickness, boxW, boxH, quad.colour, quads);
        if (text.strikeout)
            addLine(line.left, line.right,
                    static_cast<int>(std::lround(line.baseline - font->strikeOutPosition())),
                    thickness, boxW, boxH, quad.colour, quads);
    }
}

// A line from pen x `left` to `right` (each rounded to the nearest pixel)
// in pieces of the solid picture.
void MapTextSetter::addLine(float left, float right, int top, int thickness, int boxW, int boxH,
                            const float colour[4], std::vector<PaintQuad>& quads) const {
    PaintQuad quad;
    quad.texture = kSolidPage;
    std::copy(colour, colour + 4, quad.colour);
    const int x1 = static_cast<int>(std::lround(right));
    // Quads show one texel per pixel, so no piece may outgrow the solid picture: a line of
    // kSolidSide + 5 pixels becomes two pieces, the second 5 wide.
    for (int x = static_cast<int>(std::lround(left)); x < x1; x += kSolidSide)
        for (int y = top; y < top + thickness; y += kSolidSide)
            if (cutQuad(x, y, std::min(x + kSolidSide, x1),
                        std::min(y + kSolidSide, top + thickness), 0, 0, boxW, boxH, quad))
                quads.push_back(quad);
}

void MapTextSetter::pages(TextureSource& textures, std::map<TextureId, TextPage>& out) {
    // The setter's id fills the key's upper half and the page its lower, so setters sharing a
    // texture source don't collide: page 3 of setter 2 is 0x200000003.
    const uint64_t keys = m_Id << 32;
    for (int page = 0; page < m_Atlas.pageCount(); ++page) {
        MemoryPicture picture;
        picture.width = m_Atlas.pageWidth();
        picture.height = m_Atlas.pageHeight(page);
        picture.pixels = m_Atlas.pagePixels(page);
        picture.version = m_Atlas.version();
        out[TextureId(page)] = {textures.memoryTexture(keys | uint64_t(page), picture),
                                picture.width, picture.height};
    }
    MemoryPicture solid;
    solid.width = solid.height = kSolidSide;
    solid.pixels = m_Solid.data();
    // The solid pixels are filled once, in the constructor, so their version stays fixed, while
    // glyph pages carry the atlas's current one.
    solid.version = 1;
    out[kSolidPage] = {textures.memoryTexture(keys | kSolidPage, solid), kSolidSide, kSolidSide};
}

}  // namespace quimbara
