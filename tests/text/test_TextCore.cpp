// Quimbara::text without any face: fonts resolved as fc-match picks them,
// metrics, shaping at fractional advances with kerning, line breaking,
// alignment in a box, the atlas baking each glyph once, and hostile font
// files refused before FreeType reads them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "FontFileCheck.h"
#include "FontLibrary.h"
#include "GlyphAtlas.h"
#include "Log.h"
#include "TempFile.h"
#include "TextFixtures.h"
#include "TextLayout.h"

using namespace quimbara;

namespace {

// Without a slash rfind gives npos, and npos + 1 is 0, so the whole string comes back.
std::string fileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::shared_ptr<Font> sans(FontLibrary& library, int size = 16) {
    return library.font({"DejaVu Sans", size, false, false});
}

// How many glyphs of a layout leave ink.
size_t visibleGlyphs(const TextLayout& layout, const Font& font) {
    // Glyphs without ink, such as spaces, render with width 0 and are not counted, so a wrapped
    // and an unwrapped layout can be compared even if spaces at a break are treated differently.
    size_t count = 0;
    for (const PlacedGlyph& g : layout.glyphs)
        count += font.render(g.glyph).width > 0;
    return count;
}

}  // namespace

// What `fc-match` picks for a family with bold and italic: the file.
std::string fcMatch(const std::string& family, bool bold, bool italic) {
    // Styles are appended to the family, as in "monospace:bold:italic". The single quotes in the
    // command keep a name with spaces, such as Times New Roman, one argument.
    const std::string pattern = family + (bold ? ":bold" : "") + (italic ? ":italic" : "");
    FILE* out = popen(("fc-match -f '%{file}' '" + pattern + "'").c_str(), "r");
    std::string file;
    // An empty result stands for "no answer", which the caller turns into a test failure.
    if (!out) return file;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, out)) file.append(buffer, n);
    pclose(out);
    return file;
}

TEST(FontLibrary, ResolvesFamiliesAsFcMatchDoes) {
    struct Case {
        const char* family;
        bool bold, italic;
        const char* file;  // on a machine whose only fonts are DejaVu's
    };
    const Case cases[] = {
        {"sans-serif", false, false, "DejaVuSans.ttf"},
        {"Arial", false, false, "DejaVuSans.ttf"},
        {"No Such Family", false, false, "DejaVuSans.ttf"},
        {"serif", false, false, "DejaVuSerif.ttf"},
        {"Times New Roman", false, false, "DejaVuSerif.ttf"},
        {"monospace", false, false, "DejaVuSansMono.ttf"},
        {"Courier New", false, false, "DejaVuSansMono.ttf"},
        {"sans-serif", true, false, "DejaVuSans-Bold.ttf"},
        {"serif", false, true, "DejaVuSerif-Italic.ttf"},
        {"monospace", true, true, "DejaVuSansMono-BoldOblique.ttf"},
    };
    FontLibrary library;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        // The expectation is asked of the machine the test runs on, so the comparison holds
        // whatever fonts are installed; the table's file names count only where fc-match answers
        // with a DejaVu file.
        const std::string expected = fcMatch(c.family, c.bold, c.italic);
        ASSERT_FALSE(expected.empty()) << "fc-match answered nothing";
        const FontLibrary::Resolved resolved = library.resolve({c.family, 16, c.bold, c.italic});
        EXPECT_EQ(resolved.path, expected);
        // resolve() only names a file; the font actually loaded has to come from the same one.
        std::shared_ptr<Font> font = library.font({c.family, 16, c.bold, c.italic});
        ASSERT_TRUE(font);
        EXPECT_EQ(font->file(), expected);
        // With DejaVu alone, the files are known, and every style is real.
        if (expected.rfind(texttest::kDejaVuDir, 0) == 0) {
            EXPECT_EQ(fileName(expected), c.file);
            EXPECT_FALSE(resolved.syntheticBold);
            EXPECT_FALSE(resolved.syntheticItalic);
        }
    }
    // An empty family is sans-serif's.
    EXPECT_EQ(library.resolve({"", 16, false, false}).path, fcMatch("sans-serif", false, false));
}

TEST(FontLibrary, SharesFontsAndSynthesisesMissingStyles) {
    FontLibrary library;
    // Only a regular face is registered for this family, so bold and italic can only come from
    // synthesis.
    library.addFile("Game Face", false, false, texttest::dejaVuSans());
    // Comparing shared pointers compares addresses: two equal requests must give one and the same
    // Font, not two alike.
    EXPECT_EQ(sans(library), sans(library));

    std::shared_ptr<Font> regular = library.font({"game face", 32, false, false});
    std::shared_ptr<Font> bold = library.font({"Game Face", 32, true, false});
    std::shared_ptr<Font> italic = library.font({"Game Face", 32, false, true});
    ASSERT_TRUE(regular && bold && italic);
    EXPECT_TRUE(bold->syntheticBold());
    EXPECT_FALSE(bold->syntheticItalic());
    EXPECT_TRUE(italic->syntheticItalic());

    // 'l' is a plain upright bar: emboldening widens it and adds ink, the
    // shear leans it (wider box, same ink within a few percent), and bold
    // advances are wider.
    const uint32_t l = layoutText(*regular, "l").glyphs.at(0).glyph;
    const GlyphBitmap plain = regular->render(l), heavy = bold->render(l), leaning = italic->render(l);
    const auto sum = [](const GlyphBitmap& b) {
        uint64_t s = 0;
        for (uint8_t v : b.coverage) s += v;
        return s;
    };
    EXPECT_GT(heavy.width, plain.width);
    // At least a quarter more ink: if the plain bar sums to 4000, the bold one must pass 5000.
    EXPECT_GT(sum(heavy), sum(plain) * 5 / 4);
    EXPECT_GT(leaning.width, plain.width + 3);
    EXPECT_NEAR(double(sum(leaning)), double(sum(plain)), sum(plain) * 0.05);
    // The gain of each advance adds up over four letters, so the 2 pixels asked for are half a
    // pixel a letter.
    EXPECT_GT(measureText(*bold, "llll").width, measureText(*regular, "llll").width + 2);
}

TEST(Font, MetricsOfDejaVuSans) {
    FontLibrary library;
    for (int size : {8, 12, 16, 33, 64}) {
        SCOPED_TRACE(size);
        std::shared_ptr<Font> font = sans(library, size);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->pixelSize(), size);
        // DejaVu's hhea: ascender 1901, descender 483 of 2048 units.
        EXPECT_NEAR(font->ascent(), size * 1901.0 / 2048, 1.0);
        // At 16 pixels the exact values are 14.85 up and 3.77 down; the tolerance of one pixel
        // leaves room for metrics rounded to the pixel grid.
        EXPECT_NEAR(font->descent(), size * 483.0 / 2048, 1.0);
        EXPECT_FLOAT_EQ(font->lineHeight(), font->ascent() + font->descent());
        EXPECT_GE(font->underlineThickness(), 1.0f);
        // The bounds fix the directions: the underline is measured downwards from the baseline and
        // stays above the descent, while the strike-out is measured upwards and stays in the lower
        // half of the ascent.
        EXPECT_GT(font->underlinePosition(), -1.0f);
        EXPECT_LT(font->underlinePosition(), font->descent());
        EXPECT_GT(font->strikeOutPosition(), 0.0f);
        EXPECT_LT(font->strikeOutPosition(), font->ascent() / 2);
    }
}

TEST(Layout, AdvancesStayFractional) {
    FontLibrary library;
    std::shared_ptr<Font> font = sans(library, 16);
    ASSERT_TRUE(font);
    // With kerning off each "e" advances by the same amount, so a position is simply index times
    // advance.
    TextOptions noKerning;
    noKerning.kerning = false;
    const float one = measureText(*font, "e", noKerning).width;
    // With a whole advance, rounding at every glyph would change nothing and the test would prove
    // nothing. A distance above 0.1 from the nearest whole number makes such rounding miss by more
    // than 3.3 pixels over 33 letters.
    ASSERT_GT(std::fabs(one - std::round(one)), 0.1f) << "pick a glyph with a fractional advance";
    const std::string many(33, 'e');
    const TextLayout layout = layoutText(*font, many, noKerning);
    EXPECT_NEAR(layout.width, 33 * one, 0.01);
    for (size_t i = 0; i < layout.glyphs.size(); ++i)
        EXPECT_NEAR(layout.glyphs[i].x, i * one, 0.01) << i;
}

TEST(Layout, KerningComesFromGpos) {
    FontLibrary library;
    std::shared_ptr<Font> font = sans(library, 32);
    ASSERT_TRUE(font);
    TextOptions off;
    off.kerning = false;
    for (const char* pair : {"AV", "To", "Ty", "LT"}) {
        SCOPED_TRACE(pair);
        const float kerned = measureText(*font, pair).width;
        const float plain = measureText(*font, pair, off).width;
        EXPECT_LT(kerned, plain - 1);
    }
    // The control: a pair without kerning must measure the same either way, so the switch changes
    // nothing but kerning.
    EXPECT_FLOAT_EQ(measureText(*font, "oo").width, measureText(*font, "oo", off).width);
}

TEST(Layout, ExplicitLineBreaks) {
    FontLibrary library;
    std::shared_ptr<Font> font = sans(library, 16);
    ASSERT_TRUE(font);
    const float lh = font->lineHeight();
    // "\r\n" must act as one break and leave no glyph behind, which is why the second line starts
    // at glyph 2 for both texts.
    for (const char* text : {"ab\ncd", "ab\r\ncd"}) {
        const TextLayout layout = layoutText(*font, text);
        ASSERT_EQ(layout.lines.size(), 2u);
        EXPECT_EQ(layout.lines[0].glyphCount, 2u);
        EXPECT_EQ(layout.lines[1].firstGlyph, 2u);
        // Lines are spaced by the line height rounded up, but the last one adds its unrounded
        // height. A line height of 18.6 would put the second top at 19 and make the block 37.6
        // high.
        EXPECT_FLOAT_EQ(layout.lines[1].top, std::ceil(lh));
        EXPECT_FLOAT_EQ(layout.lines[1].baseline - layout.lines[1].top, std::round(font->ascent()));
        EXPECT_FLOAT_EQ(layout.height, std::ceil(lh) + lh);
    }
    // The line count is the number of breaks plus one, so empty text still has a line.
    EXPECT_EQ(layoutText(*font, "\n\n").lines.size(), 3u);
    EXPECT_EQ(layoutText(*font, "").lines.size(), 1u);
}

TEST(Layout, WrapsWordsAndBreaksLongOnes) {
    FontLibrary library;
    std::shared_ptr<Font> font = sans(library, 16);
    ASSERT_TRUE(font);
    struct Case {
        const char* text;
        float width;
        std::vector<const char*> lines;  // each line's visible text
    };
    // The wider of the two words, so that each fits on a line by itself but the pair does not.
    const float word = std::max(measureText(*font, "hello").width, measureText(*font, "world").width);
    // The third width holds "hello world" with one space but not with three, so the spaces must
    // not be collapsed to make it fit. In the fifth case the long word first moves to a line of
    // its own and is cut only there. The last width equals that of "wide" exactly, so a line that
    // just fills the box must not be broken.
    const Case cases[] = {
        {"hello world", word + 1, {"hello", "world"}},
        {"hello world", 1000, {"hello world"}},
        {"hello   world again", measureText(*font, "hello world").width + 1, {"hello", "world", "again"}},
        {"abcdefghij", measureText(*font, "abcd").width + 0.5f, {"abcd", "efgh", "ij"}},
        {"a abcdefghij", measureText(*font, "abcd").width + 0.5f, {"a", "abcd", "efgh", "ij"}},
        {"wide\nx y", measureText(*font, "wide").width, {"wide", "x y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextOptions options;
        options.wrap = true;
        options.width = c.width;
        const TextLayout layout = layoutText(*font, c.text, options);
        ASSERT_EQ(layout.lines.size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i) {
            // A line's extent must match its visible text measured alone, so the spaces at a break
            // count towards neither edge.
            EXPECT_NEAR(layout.lines[i].right - layout.lines[i].left,
                        measureText(*font, c.lines[i]).width, 0.01) << i;
            EXPECT_LE(layout.lines[i].right - layout.lines[i].left, c.width) << i;
            EXPECT_FLOAT_EQ(layout.lines[i].left, 0);
        }
        // Every visible glyph is kept.
        EXPECT_EQ(visibleGlyphs(layout, *font), visibleGlyphs(layoutText(*font, c.text), *font));
    }
}

TEST(Layout, AlignsLinesAndTheBlock) {
    FontLibrary library;
    std::shared_ptr<Font> font = sans(library, 16);
    ASSERT_TRUE(font);
    const float boxHeight = 100;
    const std::string text = "one two three four\nfive";
    const float lh = font->lineHeight();
    struct Case {
        TextHAlign h;
        TextVAlign v;
    };
    // Four cases are enough to use each horizontal and each vertical alignment at least once; they
    // are not all combinations.
    for (const Case c : {Case{TextHAlign::Left, TextVAlign::Top}, Case{TextHAlign::Center, TextVAlign::Center},
                         Case{TextHAlign::Right, TextVAlign::Bottom}, Case{TextHAlign::Justify, TextVAlign::Top}}) {
        // Both enum values go into one number, the horizontal one as the tens, to tell the cases
        // apart in a failure.
        SCOPED_TRACE(int(c.h) * 10 + int(c.v));
        TextOptions options;
        options.wrap = true;
        options.height = boxHeight;
        options.hAlign = c.h;
        options.vAlign = c.v;
        // "one two three four" wraps once.
        options.width = measureText(*font, "one two three").width + 4;
        const TextLayout layout = layoutText(*font, text, options);
        ASSERT_EQ(layout.lines.size(), 3u);
        const float blockHeight = layout.height;
        // The block moves by whole pixels: one 57 high in the box of 100 would start at 0 for top,
        // 22 for center (21.5 rounded) and 43 for bottom.
        const float expectedTop = c.v == TextVAlign::Top      ? 0
                                  : c.v == TextVAlign::Center ? std::round((boxHeight - blockHeight) / 2)
                                                              : std::round(boxHeight - blockHeight);
        EXPECT_FLOAT_EQ(layout.lines[0].top, expectedTop);
        for (const TextLine& line : layout.lines) {
            EXPECT_FLOAT_EQ(line.top, std::round(line.top));
            EXPECT_FLOAT_EQ(line.left, std::round(line.left));
            // The space left over on this line. Centering puts half of it on the left, and as left
            // edges are whole pixels the result may be off by up to half a pixel.
            const float free = options.width - (line.right - line.left);
            switch (c.h) {
            case TextHAlign::Left: EXPECT_FLOAT_EQ(line.left, 0); break;
            case TextHAlign::Center: EXPECT_NEAR(line.left, free / 2, 0.5); break;
            case TextHAlign::Right: EXPECT_NEAR(line.right, options.width, 0.5); break;
            case TextHAlign::Justify: EXPECT_FLOAT_EQ(line.left, 0); break;
            }
        }
        if (c.h == TextHAlign::Justify) {
            // The wrapped line reaches the edge; each paragraph's last does not.
            EXPECT_NEAR(layout.lines[0].right, options.width, 0.01);
            // "four" ends the first paragraph although another line follows it, so it must stay
            // unstretched just like "five".
            EXPECT_LT(layout.lines[1].right, options.width - 10);
            EXPECT_LT(layout.lines[2].right, options.width - 10);
        }
        // The height is that of the three lines themselves, not of the box they are aligned in.
        EXPECT_NEAR(blockHeight, 2 * std::ceil(lh) + lh, 0.01);
    }
}

TEST(Layout, OverflowKeepsLinesUntilTheBoxIsFull) {
    FontLibrary library;
    std::shared_ptr<Font> font = sans(library, 16);
    ASSERT_TRUE(font);
    const float lh = font->lineHeight();
    // The cases below count in multiples of lh while lines are spaced by lh rounded up; the two
    // agree only when lh is whole.
    ASSERT_FLOAT_EQ(lh, std::round(lh));
    struct Case {
        float height;
        size_t lines;
    };
    // A line is kept while its top lies above the bottom of the box, even if it is cut off. Height
    // lh + 1 keeps the second line, whose top is at lh; height 2 * lh drops the third, whose top
    // is exactly there. Height 0 sets no limit, and height 1 still keeps the first line.
    for (const Case c : {Case{0, 5}, Case{1, 1}, Case{lh, 1}, Case{lh + 1, 2}, Case{2 * lh, 2},
                         Case{2.5f * lh, 3}, Case{100 * lh, 5}}) {
        SCOPED_TRACE(c.height);
        TextOptions options;
        options.height = c.height;
        const TextLayout layout = layoutText(*font, "1\n2\n3\n4\n5", options);
        EXPECT_EQ(layout.lines.size(), c.lines);
        // Each line holds one digit and breaks give no glyphs, so equal counts show that dropped
        // lines leave no glyphs behind.
        EXPECT_EQ(layout.glyphs.size(), c.lines);
    }
}

TEST(GlyphAtlas, BakesEachGlyphOnceAndPlacesItLikeFreeType) {
    FontLibrary library;
    std::shared_ptr<Font> font = sans(library, 20);
    ASSERT_TRUE(font);
    GlyphAtlas atlas(256);
    const std::string text = "Hello, Wavy TrueType!";
    const TextLayout layout = layoutText(*font, text);
    std::vector<GlyphQuad> first, second;
    atlas.quads(*font, layout, 3, 40, first);
    const uint64_t bakes = atlas.bakes(), version = atlas.version();
    EXPECT_GT(bakes, 0u);
    EXPECT_GT(version, 0u);
    // The same layout at the same place needs the same glyphs at the same phases, so neither
    // counter may move.
    atlas.quads(*font, layout, 3, 40, second);
    EXPECT_EQ(atlas.bakes(), bakes);
    EXPECT_EQ(atlas.version(), version);
    ASSERT_EQ(first.size(), second.size());

    // The atlas's quads composed into a canvas give FreeType's own picture
    // (rendered at exact fractional pens).
    const int w = 320, h = 64;
    // The loop below writes without clipping, so the canvas must be large enough for the whole
    // text at pen 3 and baseline 40.
    std::vector<uint8_t> canvas(size_t(w) * h, 0);
    for (const GlyphQuad& q : first)
        for (int row = 0; row < q.height; ++row)
            for (int col = 0; col < q.width; ++col) {
                uint8_t& dst = canvas[size_t(q.y + row) * w + q.x + col];
                // A page holds one byte a texel in rows of pageWidth(), and u and v are the quad's
                // top left corner in it.
                const uint8_t src = atlas.pagePixels(q.page)[size_t(q.v + row) * atlas.pageWidth() + q.u + col];
                // Saturating addition, as in renderReference, so that pixels touched by two
                // neighbouring glyphs come out alike in both pictures.
                dst = uint8_t(std::min(255, dst + src));
            }
    texttest::expectInkLikeFreeType(canvas, w, h, *font, text, 3, 40);
}

TEST(GlyphAtlas, UsesSubPixelPhasesAndGrowsIntoPages) {
    FontLibrary library;
    std::shared_ptr<Font> font = sans(library, 40);
    ASSERT_TRUE(font);
    // A page this small cannot hold the 52 letters at 40 pixels, which forces the growth checked
    // further down.
    GlyphAtlas atlas(128);
    const uint32_t bar = layoutText(*font, "l").glyphs.at(0).glyph;
    // The same glyph at a quarter-pixel steps: one baking per phase, each
    // further right by its share of coverage.
    std::set<std::pair<int, int>> spots;
    for (int phase = 0; phase < GlyphAtlas::kPhases; ++phase) {
        const AtlasGlyph& g = atlas.glyph(*font, bar, phase);
        EXPECT_GT(g.width, 0);
        // Phases sharing one baking would share a spot, and the set would end up smaller than
        // kPhases.
        spots.insert({g.x, g.y});
    }
    EXPECT_EQ(spots.size(), size_t(GlyphAtlas::kPhases));
    // Exactly one baking a phase also shows that laying out the "l" above baked nothing.
    EXPECT_EQ(atlas.bakes(), uint64_t(GlyphAtlas::kPhases));

    // Enough big glyphs to fill one 128-pixel page grow it to square, then
    // add pages; version() changes with every baking.
    std::vector<GlyphQuad> quads;
    uint64_t version = atlas.version();
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    atlas.quads(*font, layoutText(*font, alphabet), 0, 50, quads);
    EXPECT_GT(atlas.version(), version);
    EXPECT_GT(atlas.pageCount(), 1);
    for (int page = 0; page < atlas.pageCount(); ++page)
        EXPECT_LE(atlas.pageHeight(page), atlas.pageWidth());
    // A second page exists, so the first must have been grown to its full height before it was
    // added.
    EXPECT_EQ(atlas.pageHeight(0), atlas.pageWidth());
    // No two glyphs share a texel.
    for (size_t i = 0; i < quads.size(); ++i)
        for (size_t j = i + 1; j < quads.size(); ++j) {
            const GlyphQuad &a = quads[i], &b = quads[j];
            // Two rectangles are apart when one ends where the other begins or earlier, on either
            // axis; touching edges are allowed. This works for all pairs because no letter occurs
            // twice in the alphabet: a repeated one could rightly share its texels.
            const bool apart = a.page != b.page || a.u + a.width <= b.u || b.u + b.width <= a.u ||
                               a.v + a.height <= b.v || b.v + b.height <= a.v;
            EXPECT_TRUE(apart) << i << " " << j;
        }
}

namespace {

// DejaVu Sans with one byte range overwritten, or cut short.
struct Damage {
    const char* what;
    size_t offset;           // where to write
    std::vector<uint8_t> bytes;
    size_t keep;             // bytes kept (0 = all)
};

// Writes v with the highest byte first, the order font files use: 0x20 becomes 00 00 00 20. The
// four bytes from `at` must already exist in the string.
void put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = char(v >> (24 - 8 * i));
}

// Finds a table's record in the font's directory: a header of 12 bytes with the table count at
// byte 4, then 16 bytes a table, starting with the tag. Within a record the table's offset is at +
// 8 and its length at + 12. No record can start at 0, so 0 means the tag is absent.
size_t recordOf(const std::string& font, const char* tag) {
    const size_t tables = size_t(uint8_t(font[4])) << 8 | uint8_t(font[5]);
    for (size_t i = 0; i < tables; ++i)
        if (font.compare(12 + 16 * i, 4, tag) == 0) return 12 + 16 * i;
    return 0;
}

}  // namespace

TEST(FontFileCheck, RefusesDamagedDirectories) {
    const std::string good = texttest::readBytes(texttest::dejaVuSans());
    ASSERT_GT(good.size(), 1000u);
    const auto check = [](const std::string& s) {
        return checkFontFile(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    };
    // The undamaged file has to pass first; otherwise the refusals below would say nothing about
    // the damage.
    EXPECT_EQ(check(good), "");
    const size_t cmap = recordOf(good, "cmap"), head = recordOf(good, "head"), glyf = recordOf(good, "glyf");
    ASSERT_TRUE(cmap && head && glyf);

    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    // Each entry breaks one rule of the directory or of a table it names. In the wrapping case
    // 0xFFFFFFF0 + 0x20 is 0x10 in 32 bits, which would look like an end inside the file unless
    // the check avoids the overflow.
    const Case cases[] = {
        {"empty", [](std::string& s) { s.clear(); }},
        {"cut inside the directory", [](std::string& s) { s.resize(40); }},
        {"cut before the last table ends", [](std::string& s) { s.resize(s.size() - 100); }},
        {"not a font", [](std::string& s) { put32(s, 0, 0x3C3F786D); }},
        {"no tables", [](std::string& s) { s[4] = s[5] = 0; }},
        {"too many tables", [](std::string& s) { s[4] = char(0xFF); s[5] = char(0xFF); }},
        {"table offset past the end", [&](std::string& s) { put32(s, glyf + 8, uint32_t(s.size() + 1)); }},
        {"offset plus length wraps", [&](std::string& s) { put32(s, glyf + 8, 0xFFFFFFF0u); put32(s, glyf + 12, 0x20); }},
        {"length past the end", [&](std::string& s) { put32(s, glyf + 12, 0x7FFFFFFFu); }},
        {"no cmap", [&](std::string& s) { s.replace(cmap, 4, "cmaq"); }},
        {"no outlines", [&](std::string& s) { s.replace(glyf, 4, "glyq"); }},
        {"a table twice", [&](std::string& s) { s.replace(cmap, 4, "head"); }},
        {"head too short", [&](std::string& s) { put32(s, head + 12, 20); }},
        {"head magic wrong", [&](std::string& s) {
             // The table's position is read from its own record, because the magic number lies 12
             // bytes into the head table, not in the directory.
             const uint32_t at = uint32_t(uint8_t(s[head + 8])) << 24 | uint32_t(uint8_t(s[head + 9])) << 16 |
                                 uint32_t(uint8_t(s[head + 10])) << 8 | uint8_t(s[head + 11]);
             put32(s, at + 12, 0);
         }},
        {"collection of a broken face", [](std::string& s) {
             // The length 12 is given because the bytes contain zeros, at which a plain C string
             // would end. With the tag the header is 16 bytes long, and the cut face follows
             // directly.
             std::string collection = "ttcf";
             collection += std::string("\0\1\0\0\0\0\0\1\0\0\0\x10", 12);
             s = collection + s.substr(0, 40);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages a fresh copy, so the record positions found in the good file stay
        // valid for all of them.
        std::string bad = good;
        c.damage(bad);
        EXPECT_NE(check(bad), "");
    }
}

TEST(FontFileCheck, RefusedFileLogsOnceAndFallsBack) {
    std::string bad = texttest::readBytes(texttest::dejaVuSans());
    // The directory at the front survives, but tables in the second half now reach past the end of
    // the file.
    bad.resize(bad.size() / 2);
    TempFile file(bad, ".ttf");
    std::vector<std::string> lines;
    setLogSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
    FontLibrary library;
    // A serif fallback differs from the sans-serif face, so the file name checked below shows that
    // this setting was used.
    library.setFallback(texttest::kDejaVuDir + "DejaVuSerif.ttf");
    library.addFile("Broken", false, false, file.path());
    std::shared_ptr<Font> first = library.font({"Broken", 16, false, false});
    // A different size asks for a different Font, so the broken file comes up a second time and
    // must not be logged again.
    std::shared_ptr<Font> again = library.font({"Broken", 24, false, false});
    // The sink holds a reference to `lines` and has to go before the first ASSERT, which may leave
    // the test early and destroy the vector.
    setLogSink({});
    ASSERT_TRUE(first && again);
    EXPECT_EQ(fileName(first->file()), "DejaVuSerif.ttf");
    EXPECT_EQ(fileName(again->file()), "DejaVuSerif.ttf");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(file.path()), std::string::npos);
    // The fallback must be a working font that can lay out text, not merely a pointer that is set.
    EXPECT_GT(measureText(*first, "text").width, 0);
}
