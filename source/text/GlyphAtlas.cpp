/*
 * Renders glyphs on first use, packs their coverage into pages and turns laid-out text into quads
 * that refer to those pages. quads splits each pen position into a whole pixel and a sub-pixel
 * phase and asks glyph for the picture, which calls bake only for a font, glyph and phase not seen
 * before. bake puts new glyphs on the last page through place and opens another when that is full.
 * Glyphs are never moved once placed.
 */
#include "GlyphAtlas.h"

#include <algorithm>
#include <cmath>

#include "FontLibrary.h"

namespace quimbara {
namespace {

// A new page's first height; it doubles as glyphs fill it.
constexpr int kFirstPageHeight = 64;
// Empty pixels around each glyph, so that bilinear sampling or a rounding
// neighbour never reads another glyph's coverage.
constexpr int kPadding = 1;

}  // namespace

size_t GlyphAtlas::KeyHash::operator()(const std::tuple<uint64_t, uint32_t, int>& k) const {
    // The shift folds high bits into the low ones. Keys with equal hashes are still told apart by
    // comparison.
    const uint64_t mixed = std::get<0>(k) * 0x9E3779B97F4A7C15ull ^
                           (uint64_t(std::get<1>(k)) << 3) ^ uint64_t(std::get<2>(k));
    return static_cast<size_t>(mixed ^ (mixed >> 29));
}

// A page is at least as wide as its first height, since the width is also the limit on its height.
GlyphAtlas::GlyphAtlas(int pageWidth) : m_PageWidth(std::max(pageWidth, kFirstPageHeight)) {}

const AtlasGlyph& GlyphAtlas::glyph(const Font& font, uint32_t glyph, int phase) {
    const auto key = std::make_tuple(font.id(), glyph, phase);
    auto known = m_Glyphs.find(key);
    if (known != m_Glyphs.end())
        return known->second;
    // Empty results are stored too, so a glyph that draws nothing is not rendered again.
    return m_Glyphs.emplace(key, bake(font, glyph, phase)).first->second;
}

bool GlyphAtlas::place(Page& page, int width, int height, int& x, int& y) {
    // Glyphs stand in rows as high as their tallest member. When the width runs out, the next row
    // starts below that height.
    if (page.shelfX + width > m_PageWidth) {
        page.shelfY += page.shelfHeight;
        page.shelfX = 0;
        page.shelfHeight = 0;
    }
    const int bottom = page.shelfY + std::max(page.shelfHeight, height);
    if (bottom > m_PageWidth)
        return false;
    if (bottom > page.height) {
        int grown = page.height;
        // A bottom edge of 150 takes the height from 64 through 128 to 256, or to the page width
        // if that is smaller. The row length stays the same, so growing only adds empty rows and
        // existing positions hold.
        while (grown < bottom)
            grown *= 2;
        page.height = std::min(grown, m_PageWidth);
        page.pixels.resize(size_t(m_PageWidth) * page.height, 0);
    }
    x = page.shelfX;
    y = page.shelfY;
    page.shelfX += width;
    page.shelfHeight = std::max(page.shelfHeight, height);
    return true;
}

AtlasGlyph GlyphAtlas::bake(const Font& font, uint32_t glyph, int phase) {
    ++m_Bakes;
    const GlyphBitmap bitmap = font.render(glyph, phase, kPhases);
    AtlasGlyph out;
    const int width = bitmap.width + kPadding;
    const int height = bitmap.height + kPadding;
    // Nothing to store for an empty glyph, nor for one no page could hold.
    if (bitmap.width == 0 || width > m_PageWidth || height > m_PageWidth)
        return out;
    int x = 0, y = 0;
    if (m_Pages.empty() || !place(m_Pages.back(), width, height, x, y)) {
        Page page;
        page.height = kFirstPageHeight;
        page.pixels.assign(size_t(m_PageWidth) * page.height, 0);
        m_Pages.push_back(std::move(page));
        place(m_Pages.back(), width, height, x, y);
    }
    // Taken only now, because push_back may have moved the pages.
    Page& page = m_Pages.back();
    for (int row = 0; row < bitmap.height; ++row)
        std::copy_n(bitmap.coverage.begin() + size_t(row) * bitmap.width, bitmap.width,
                    page.pixels.begin() + size_t(y + row) * m_PageWidth + x);
    // Only a change of pixels raises the version, so a copy of the pages made at an older number
    // can be recognised as stale.
    ++m_Version;
    out.page = pageCount() - 1;
    out.x = x;
    out.y = y;
    out.width = bitmap.width;
    out.height = bitmap.height;
    out.left = bitmap.left;
    out.top = bitmap.top;
    return out;
}

void GlyphAtlas::quads(const Font& font, const TextLayout& layout, float x, float y,
                       std::vector<GlyphQuad>& out) {
    const float originX = std::round(x);
    const float originY = std::round(y);
    for (const PlacedGlyph& placed : layout.glyphs) {
        // The pen's whole pixel and the nearest of the sub-pixel phases.
        const float pen = originX + placed.x;
        // floor keeps the fraction positive left of zero too: -0.25 gives pixel -1 and fraction
        // 0.75.
        int whole = static_cast<int>(std::floor(pen));
        int phase = static_cast<int>(std::lround((pen - whole) * kPhases));
        // With 4 phases, a pen at 10.9 rounds to phase 4, which is phase 0 of pixel 11.
        if (phase == kPhases) {
            ++whole;
            phase = 0;
        }
        const AtlasGlyph& baked = glyph(font, placed.glyph, phase);
        if (baked.width == 0)
            continue;
        // There are no vertical phases, so the baseline is rounded to a whole pixel.
        const int baseline = static_cast<int>(std::lround(originY + placed.y));
        out.push_back({baked.page, whole + baked.left, baseline - baked.top, baked.width,
                       baked.height, baked.x, baked.y});
    }
}

}  // namespace quimbara
