/*
 * Draws text with FreeType alone and reduces grey pictures to an ink box and a coverage sum, so a
 * test can check a drawing against that reference. expectInkLikeFreeType renders the reference at
 * the same pen and canvas size, runs both pictures through inkOf and compares those numbers, not
 * single pixels. The reference takes its glyph positions from quimbara::layoutText, so the
 * comparison judges the drawing, not the layout. When FreeType cannot open or size the font the
 * canvas stays black, and the comparison stops there.
 */
#include "TextFixtures.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <gtest/gtest.h>

#include "TextLayout.h"

namespace texttest {

const std::string kDejaVuDir = "/usr/share/fonts/truetype/dejavu/";

std::string dejaVuSans() { return kDejaVuDir + "DejaVuSans.ttf"; }

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Canvas renderReference(const quimbara::Font& font, const std::string& text, float x, float y,
                       int width, int height) {
    Canvas canvas{width, height, std::vector<uint8_t>(size_t(width) * height, 0)};
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return canvas;
    if (FT_New_Face(library, font.file().c_str(), 0, &face) == 0 &&
        FT_Set_Pixel_Sizes(face, 0, font.pixelSize()) == 0) {
        for (const quimbara::PlacedGlyph& placed : quimbara::layoutText(font, text).glyphs) {
            // The origin is rounded but the glyph's own offset keeps its fraction: x 3 and
            // placed.x 9.4 give pen 12.4, so whole is 12 and the outline moves by 26/64 of a
            // pixel.
            const float pen = std::round(x) + placed.x;
            const int whole = int(std::floor(pen));
            if (FT_Load_Glyph(face, placed.glyph, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0)
                continue;
            // The shift has to come before rendering, which replaces the outline in the glyph slot
            // with a bitmap.
            FT_Outline_Translate(&face->glyph->outline, FT_Pos(std::lround((pen - whole) * 64)), 0);
            if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
                continue;
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            const int left = whole + face->glyph->bitmap_left;
            const int top = int(std::lround(std::round(y) + placed.y)) - face->glyph->bitmap_top;
            for (int row = 0; row < int(bitmap.rows); ++row)
                for (int col = 0; col < int(bitmap.width); ++col) {
                    const int cx = left + col, cy = top + row;
                    if (cx < 0 || cy < 0 || cx >= width || cy >= height)
                        continue;
                    uint8_t& dst = canvas.grey[size_t(cy) * width + cx];
                    // The sum is taken as int, so 200 + 100 is capped at 255 instead of wrapping
                    // to 44.
                    dst = uint8_t(std::min(255, dst + bitmap.buffer[row * bitmap.pitch + col]));
                }
        }
    }
    if (face)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return canvas;
}

Ink inkOf(const std::vector<uint8_t>& grey, int width, int height, int threshold) {
    // The box starts inside out, so the first pixel above the threshold sets all four edges; x1
    // still 0 at the end means there was none.
    Ink ink{width, height, 0, 0, 0};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t value = grey[size_t(y) * width + x];
            ink.sum += value;
            if (value <= threshold)
                continue;
            ink.x0 = std::min(ink.x0, x);
            ink.y0 = std::min(ink.y0, y);
            ink.x1 = std::max(ink.x1, x + 1);
            ink.y1 = std::max(ink.y1, y + 1);
        }
    if (ink.x1 == 0)
        ink = Ink{0, 0, 0, 0, ink.sum};
    return ink;
}

}  // namespace texttest

namespace texttest {

void expectInkLikeFreeType(const std::vector<uint8_t>& grey, int width, int height,
                           const quimbara::Font& font, const std::string& text, float x, float y) {
    const Canvas reference = renderReference(font, text, x, y, width, height);
    const Ink ours = inkOf(grey, width, height), theirs = inkOf(reference.grey, width, height);
    ASSERT_GT(theirs.sum, 0u) << "the reference drew nothing";
    EXPECT_NEAR(ours.x0, theirs.x0, 1);
    EXPECT_NEAR(ours.x1, theirs.x1, 1);
    EXPECT_EQ(ours.y0, theirs.y0);
    EXPECT_EQ(ours.y1, theirs.y1);
    EXPECT_NEAR(double(ours.sum), double(theirs.sum), theirs.sum * 0.03);
}

}  // namespace texttest
