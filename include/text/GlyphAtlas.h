#ifndef QUIMBARA_TEXT_GLYPHATLAS_H
#define QUIMBARA_TEXT_GLYPHATLAS_H

#include <cstdint>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "TextLayout.h"

namespace quimbara {

class Font;

/// Where one baked glyph lies in the atlas, and where it goes from its pen
/// position.
struct AtlasGlyph {
    int page = 0;    ///< Atlas page holding it.
    int x = 0;       ///< Left column in the page.
    int y = 0;       ///< Top row in the page.
    int width = 0;   ///< Columns (0 for an empty glyph such as a space).
    int height = 0;  ///< Rows.
    int left = 0;    ///< Pixels from the whole-pixel pen x to its first column.
    int top = 0;     ///< Pixels from the baseline up to its first row.
};

/// One glyph to draw: a rectangle on the screen and the same-sized
/// rectangle of coverage in an atlas page (both in whole pixels).
struct GlyphQuad {
    int page = 0;      ///< Atlas page to sample.
    int x = 0;         ///< Screen x of the top-left corner.
    int y = 0;         ///< Screen y of the top-left corner.
    int width = 0;     ///< Width on the screen and in the page.
    int height = 0;    ///< Height on the screen and in the page.
    int u = 0;         ///< Left column in the page.
    int v = 0;         ///< Top row in the page.
};

/// Glyph coverage (8 bits a pixel) baked on demand into atlas pages and
/// kept: a glyph is rendered once per font and sub-pixel phase, never per
/// frame. A page starts small and doubles in height up to square, then a
/// new page is added. version() changes whenever pixels do, so a backend
/// uploads a page again only then.
class GlyphAtlas {
public:
    /// Sub-pixel positions a glyph is rendered at across one pixel.
    static constexpr int kPhases = 4;

    /// Pages `pageWidth` pixels wide (and at most that high).
    explicit GlyphAtlas(int pageWidth = 1024);

    /// The glyph at pen x's sub-pixel phase, baked now if it is new.
    const AtlasGlyph& glyph(const Font& font, uint32_t glyph, int phase);

    /// The quads of a layout drawn with its box's top-left corner at (x, y)
    /// (rounded to whole pixels), appended to `out`; empty glyphs give none.
    /// Glyphs not yet baked are baked.
    void quads(const Font& font, const TextLayout& layout, float x, float y,
               std::vector<GlyphQuad>& out);

    /// How many pages there are.
    int pageCount() const { return static_cast<int>(m_Pages.size()); }
    /// A page's width in pixels.
    int pageWidth() const { return m_PageWidth; }
    /// A page's current height in pixels.
    int pageHeight(int page) const { return m_Pages[page].height; }
    /// A page's coverage, pageWidth() * pageHeight() bytes, top row first.
    const uint8_t* pagePixels(int page) const { return m_Pages[page].pixels.data(); }
    /// Changes whenever any page's pixels or size change.
    uint64_t version() const { return m_Version; }
    /// How many glyph renderings the atlas has done (for tests and tuning).
    uint64_t bakes() const { return m_Bakes; }

private:
    struct Page {
        int height = 0;
        int shelfY = 0, shelfX = 0, shelfHeight = 0;
        std::vector<uint8_t> pixels;
    };
    struct KeyHash {
        size_t operator()(const std::tuple<uint64_t, uint32_t, int>& k) const;
    };
    AtlasGlyph bake(const Font& font, uint32_t glyph, int phase);
    bool place(Page& page, int width, int height, int& x, int& y);

    int m_PageWidth;
    std::vector<Page> m_Pages;
    std::unordered_map<std::tuple<uint64_t, uint32_t, int>, AtlasGlyph, KeyHash> m_Glyphs;
    uint64_t m_Version = 0;
    uint64_t m_Bakes = 0;
};

}  // namespace quimbara

#endif
