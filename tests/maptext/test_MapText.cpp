// The text setter of maps (Quimbara::maptext) on the real text core: the
// DejaVu table the web resolves families by gives the files fontconfig
// gives on this desktop, and so the same quads; the setter cuts what it
// sets to the box and draws lines from its solid picture.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FontTable.h"
#include "MapTextSetter.h"

using quimbara::MapTextSetter;
using quimbara::PaintQuad;

namespace {

const char* const kDejaVuFolder = "/usr/share/fonts/truetype/dejavu";

TMXText textOf(const std::string& family, bool bold, bool italic) {
    TMXText text;
    text.text = "Quimbara Agjy";
    text.fontFamily = family;
    text.bold = bold;
    text.italic = italic;
    return text;
}

// A quad's corners and texture coordinates, in one list.
std::vector<float> placed(const PaintQuad& q) {
    std::vector<float> values;
    for (int k = 0; k < 4; ++k) values.insert(values.end(), {q.x[k], q.y[k], q.u[k], q.v[k]});
    return values;
}

}  // namespace

TEST(MapTextTest, DejaVuTableResolvesAsFontconfigDoes) {
    MapTextSetter byFontconfig, byTable;
    ASSERT_GT(quimbara::addDejaVuFamilies(byTable.fonts(), kDejaVuFolder), 0);
    for (const char* family : {"sans-serif", "serif", "monospace", "DejaVu Sans"})
        for (int style = 0; style < 4; ++style) {
            SCOPED_TRACE(std::string(family) + " style " + std::to_string(style));
            const quimbara::FontRequest request{family, 16, bool(style & 1), bool(style & 2)};
            const auto system = byFontconfig.fonts().resolve(request);
            const auto table = byTable.fonts().resolve(request);
            EXPECT_EQ(table.path, system.path);
            EXPECT_EQ(table.syntheticBold, system.syntheticBold);
            EXPECT_EQ(table.syntheticItalic, system.syntheticItalic);
            std::vector<PaintQuad> a, b;
            byFontconfig.set(textOf(family, style & 1, style & 2), 300, 40, a);
            byTable.set(textOf(family, style & 1, style & 2), 300, 40, b);
            ASSERT_EQ(a.size(), b.size());
            ASSERT_FALSE(a.empty());
            for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(placed(a[i]), placed(b[i]));
        }
}

// Every quad lies inside the box and shows one texel per pixel; underline
// and strike-out lines come from the solid picture, in pieces no longer
// than it; the colour is the text's.
TEST(MapTextTest, QuadsStayInTheBoxOneTexelPerPixel) {
    struct Case {
        const char* name;
        int width, height;
        bool lines;
    };
    const Case cases[] = {
        {"roomy", 400, 60, true}, {"narrow", 50, 14, true}, {"plain", 400, 60, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapTextSetter setter;
        TMXText text = textOf("sans-serif", false, false);
        text.text = "A line far longer than the solid picture is wide, underlined";
        text.underline = text.strikeout = c.lines;
        text.color = 0x80102030u;
        std::vector<PaintQuad> quads;
        setter.set(text, c.width, c.height, quads);
        ASSERT_FALSE(quads.empty());
        int solid = 0;
        for (const PaintQuad& q : quads) {
            const float left = *std::min_element(q.x, q.x + 4),
                        right = *std::max_element(q.x, q.x + 4);
            const float top = *std::min_element(q.y, q.y + 4),
                        bottom = *std::max_element(q.y, q.y + 4);
            EXPECT_GE(left, 0);
            EXPECT_LE(right, c.width);
            EXPECT_GE(top, 0);
            EXPECT_LE(bottom, c.height);
            EXPECT_EQ(q.u[1] - q.u[0], q.x[1] - q.x[0]);
            EXPECT_EQ(q.v[3] - q.v[0], q.y[3] - q.y[0]);
            EXPECT_FLOAT_EQ(q.colour[3], 128.0f / 255);
            if (q.texture != MapTextSetter::kSolidPage) continue;
            ++solid;
            EXPECT_LE(right - left, MapTextSetter::kSolidSide);
        }
        EXPECT_EQ(solid > 0, c.lines);
        std::map<quimbara::TextureId, quimbara::TextPage> pages;
        struct Source : quimbara::TextureSource {
            quimbara::TextureId texture(const TMXImage&) override { return 0; }
            bool size(quimbara::TextureId, int&, int&) const override { return false; }
            quimbara::TextureId memoryTexture(uint64_t, const quimbara::MemoryPicture& p) override {
                return p.width > 0 && p.height > 0 && p.pixels != nullptr ? ++made : 0;
            }
            quimbara::TextureId made = 0;
        } source;
        setter.pages(source, pages);
        for (const PaintQuad& q : quads) {
            ASSERT_EQ(pages.count(q.texture), 1u);
            EXPECT_NE(pages[q.texture].texture, 0u);
        }
    }
}
