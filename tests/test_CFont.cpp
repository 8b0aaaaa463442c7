// Bitmap font: alignment offsets, one glyph cell per byte (also above 127),
// the scaled advance and the measured box, the colour and the position after
// drawing, all read back from real pixels. The test sheets fill the cell of byte b with one
// colour of its own (scripts/make_font_test_images.py), so a pixel tells
// which glyph landed there.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "CFont.h"
#include "CaptureStdout.h"
#include "GLContext.h"

using testgl::Box;
using testgl::Rgba;

namespace {

// Colour of byte b's cell in the font_cells sheets.
Rgba glyphColour(int b) {
    return {static_cast<uint8_t>(b), static_cast<uint8_t>(255 - b), 64, 255};
}

const Rgba kClear{0, 0, 0, 0};

struct Sheet {
    const char* file;
    int imgWidth, imgHeight;  // the sizes handed to loadFont
};

const Sheet kCells8x8{"data/img/font_cells8x8.png", 128, 128};
const Sheet kCells9x15{"data/img/font_cells9x15.png", 144, 240};
// The 8 x 8 sheet declared 100 pixels wide: cells of 6 x 8.
const Sheet kCells6x8{"data/img/font_cells8x8.png", 100, 128};

bool load(CFont& font, const Sheet& sheet) {
    CaptureStdout quiet;
    return font.loadFont(sheet.file, sheet.imgWidth, sheet.imgHeight);
}

std::vector<float> currentColour() {
    std::vector<float> c(4);
    glGetFloatv(GL_CURRENT_COLOR, c.data());
    return c;
}

// Equal but for the rounding of blending, one step per channel.
bool near(const Rgba& a, const Rgba& b) {
    return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1 &&
           std::abs(a.a - b.a) <= 1;
}

}  // namespace

class FontTest : public GLTest {};

TEST_F(FontTest, AlignmentFlagsMoveTheStringFromItsAnchor) {
    struct Case {
        const char* name;
        Sheet sheet;
        const char* text;
        int type;
        Box expected;      // from the anchor (100, 100)
        bool checkGlyphs;  // cells of the sheet are whole glyph cells
    };
    const int TOP = CFont::CFONT_TOP, BOTTOM = CFont::CFONT_BOTTOM, LEFT = CFont::CFONT_LEFT,
              RIGHT = CFont::CFONT_RIGHT, VCENTER = CFont::CFONT_VCENTER,
              HCENTER = CFont::CFONT_HCENTER;
    const Case cases[] = {
        {"no flag", kCells8x8, "AB", 0, {100, 100, 116, 108}, true},
        {"LEFT", kCells8x8, "AB", LEFT, {100, 100, 116, 108}, true},
        {"BOTTOM", kCells8x8, "AB", BOTTOM, {100, 100, 116, 108}, true},
        {"LEFT|BOTTOM", kCells8x8, "AB", LEFT | BOTTOM, {100, 100, 116, 108}, true},
        {"RIGHT, width 8, 2 chars: -16", kCells8x8, "AB", RIGHT, {84, 100, 100, 108}, true},
        {"HCENTER, width 8, 2 chars: -8", kCells8x8, "AB", HCENTER, {92, 100, 108, 108}, true},
        {"RIGHT wins over HCENTER", kCells8x8, "AB", RIGHT | HCENTER, {84, 100, 100, 108}, true},
        {"TOP, height 8", kCells8x8, "AB", TOP, {100, 92, 116, 100}, true},
        {"VCENTER, height 8", kCells8x8, "AB", VCENTER, {100, 96, 116, 104}, true},
        {"TOP wins over VCENTER", kCells8x8, "AB", TOP | VCENTER, {100, 92, 116, 100}, true},
        {"RIGHT|TOP", kCells8x8, "AB", RIGHT | TOP, {84, 92, 100, 100}, true},
        {"HCENTER|VCENTER", kCells8x8, "AB", HCENTER | VCENTER, {92, 96, 108, 104}, true},
        {"HCENTER, width 9, 3 chars: -13", kCells9x15, "ABC", HCENTER, {87, 100, 114, 115}, true},
        {"VCENTER, height 15: -7", kCells9x15, "ABC", VCENTER, {100, 93, 127, 108}, true},
        {"TOP, height 15: -15", kCells9x15, "ABC", TOP, {100, 85, 127, 100}, true},
        {"RIGHT|VCENTER, 9 x 15", kCells9x15, "ABC", RIGHT | VCENTER, {73, 93, 100, 108}, true},
        {"width 100 gives cells 6 wide", kCells6x8, "AB", RIGHT, {88, 100, 100, 108}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testgl::resetFrame();
        CFont font;
        ASSERT_TRUE(load(font, c.sheet));
        font.draw(100, 100, c.text, c.type);
        const Box box = testgl::drawnBox();
        EXPECT_EQ(box, c.expected);
        if (!c.checkGlyphs) continue;
        // First glyph at the left end, last glyph at the right end.
        const std::string text = c.text;
        EXPECT_EQ(testgl::pixel(box.x0, box.y0), glyphColour(text.front()));
        EXPECT_EQ(testgl::pixel(box.x1 - 1, box.y1 - 1), glyphColour(text.back()));
    }
}

TEST_F(FontTest, EveryByteDrawsItsOwnCellOnOneLine) {
    // Each line of the sheet drawn as a string of its 16 bytes, in sheet
    // layout; byte 0 ends a string, so line 0 starts at byte 1. Bytes above
    // 127 must not turn into negative frame numbers, and the line feed (10)
    // is a glyph like any other.
    CFont font;
    ASSERT_TRUE(load(font, kCells8x8));
    for (int line = 0; line < 16; ++line) {
        std::string text;
        for (int b = line * 16; b < line * 16 + 16; ++b)
            if (b != 0) text.push_back(static_cast<char>(b));
        const float x = line == 0 ? 8.0f : 0.0f;
        font.draw(x, static_cast<float>(line * 8), text.c_str(), 0);
    }
    for (int b = 1; b < 256; ++b) {
        SCOPED_TRACE(b);
        const int left = (b % 16) * 8, top = (b / 16) * 8;
        EXPECT_EQ(testgl::pixel(left, top), glyphColour(b));
        EXPECT_EQ(testgl::pixel(left + 7, top + 7), glyphColour(b));
    }
    EXPECT_EQ(testgl::pixel(4, 4), kClear);  // no glyph 0
    EXPECT_EQ(testgl::drawnBox(), (Box{0, 0, 128, 128}));
}

TEST_F(FontTest, GlyphAbove127AloneLandsAtTheAnchor) {
    CFont font;
    ASSERT_TRUE(load(font, kCells8x8));
    font.draw(40, 30, "\xC8", 0);  // byte 200: column 8, row 12 of the sheet
    EXPECT_EQ(testgl::drawnBox(), (Box{40, 30, 48, 38}));
    EXPECT_EQ(testgl::pixel(44, 34), glyphColour(200));
}

TEST_F(FontTest, ColourTintsTheGlyphsAndTheCallersColourComesBack) {
    // The sheet's pixel times the font's colour, then blended over the clear
    // frame: rgb times alpha, alpha times itself. The caller's colour before
    // draw is a translucent red, which must neither tint the glyph nor be
    // lost. An empty string drawn first is the sequence after which Mesa's
    // glColor3f keeps an earlier alpha.
    struct Case {
        const char* name;
        int components;  // setColor's arguments given: none, r g b, or r g b a
        float r, g, b, a;
        Rgba expected;  // glyph 'A' of the cell sheet is (65, 190, 64, 255)
    };
    const Case cases[] = {
        {"white until set", 0, 0, 0, 0, 0, {65, 190, 64, 255}},
        {"red only", 4, 1, 0, 0, 1, {65, 0, 0, 255}},
        {"alpha defaults to opaque", 3, 0, 1, 1, 0, {0, 190, 64, 255}},
        {"half grey", 3, 0.5f, 0.5f, 0.5f, 0, {33, 95, 32, 255}},
        {"half transparent white", 4, 1, 1, 1, 0.5f, {33, 95, 32, 64}},
    };
    const std::vector<float> callers{1, 0, 0, 0.5f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFont font;
        ASSERT_TRUE(load(font, kCells8x8));
        if (c.components == 3) font.setColor(c.r, c.g, c.b);
        if (c.components == 4) font.setColor(c.r, c.g, c.b, c.a);
        font.draw(10, 10, "", 0);
        testgl::resetFrame();
        glColor4fv(callers.data());
        font.draw(10, 10, "A", 0);
        EXPECT_TRUE(near(testgl::pixel(12, 12), c.expected)) << testgl::pixel(12, 12);
        EXPECT_EQ(currentColour(), callers);
    }
}

TEST_F(FontTest, EmptyStringDrawsNothingAndKeepsTheColour) {
    CFont font;
    ASSERT_TRUE(load(font, kCells8x8));
    font.setColor(0, 0, 1);
    font.setPosition(20, 30);
    const std::vector<float> green{0, 1, 0, 1};
    for (const char* text : {"", static_cast<const char*>(nullptr)}) {
        glColor4fv(green.data());
        font.draw(50, 60, text, CFont::CFONT_RIGHT | CFont::CFONT_TOP);
        font.draw(text, CFont::CFONT_HCENTER | CFont::CFONT_VCENTER);
        EXPECT_EQ(testgl::drawnBox(), (Box{0, 0, 0, 0}));
        EXPECT_EQ(currentColour(), green);
        EXPECT_EQ(font.getX(), 20);
        EXPECT_EQ(font.getY(), 30);
    }
}

TEST_F(FontTest, BothDrawFormsRestoreThePosition) {
    CFont font;
    ASSERT_TRUE(load(font, kCells8x8));
    font.setPosition(30, 40);
    font.draw("ABC", CFont::CFONT_RIGHT);
    EXPECT_EQ(font.getX(), 30);
    EXPECT_EQ(font.getY(), 40);
    // The one-argument form anchors at the object's position.
    EXPECT_EQ(testgl::drawnBox(), (Box{6, 40, 30, 48}));

    testgl::resetFrame();
    font.draw(150.5f, 70.25f, "ABC", CFont::CFONT_TOP);
    EXPECT_EQ(font.getX(), 30);
    EXPECT_EQ(font.getY(), 40);
    EXPECT_EQ(testgl::pixel(151, 63), glyphColour('A'));
}

TEST_F(FontTest, ScaledGlyphsSitSideBySideInTheBoxTheFlagsPlace) {
    // Each glyph fills its own scaled cell: its first and last columns hold
    // its colour, so no neighbour overlaps it, and the flags move the whole
    // scaled box. A negative scale turns each glyph about its centre and
    // counts by its size.
    struct Case {
        const char* name;
        Sheet sheet;
        float scale;
        const char* text;
        int type;
        Box expected;  // from the anchor (100, 100)
    };
    const int TOP = CFont::CFONT_TOP, RIGHT = CFont::CFONT_RIGHT, VCENTER = CFont::CFONT_VCENTER,
              HCENTER = CFont::CFONT_HCENTER;
    const Case cases[] = {
        {"scale 2, cells of 16", kCells8x8, 2, "AB", 0, {100, 100, 132, 116}},
        {"scale 2, RIGHT|TOP", kCells8x8, 2, "AB", RIGHT | TOP, {68, 84, 100, 100}},
        {"scale 3 of 9 x 15: 81 x 45", kCells9x15, 3, "ABC", RIGHT | VCENTER, {19, 78, 100, 123}},
        {"scale 0.5, cells of 4, HCENTER", kCells8x8, 0.5f, "ABCD", HCENTER, {92, 100, 108, 104}},
        {"scale 1.5, cells of 12, VCENTER", kCells8x8, 1.5f, "AB", VCENTER, {100, 94, 124, 106}},
        {"scale -2 counts as 2", kCells8x8, -2, "AB", 0, {100, 100, 132, 116}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testgl::resetFrame();
        CFont font;
        ASSERT_TRUE(load(font, c.sheet));
        font.setScale(c.scale);
        font.draw(100, 100, c.text, c.type);
        ASSERT_EQ(testgl::drawnBox(), c.expected);
        int width = 0, height = 0;
        font.measure(c.text, width, height);
        EXPECT_EQ(width, c.expected.x1 - c.expected.x0);
        EXPECT_EQ(height, c.expected.y1 - c.expected.y0);
        const std::string text = c.text;
        const int cell = width / static_cast<int>(text.size());
        const int middle = (c.expected.y0 + c.expected.y1) / 2;
        for (size_t i = 0; i < text.size(); ++i) {
            SCOPED_TRACE(text[i]);
            const int left = c.expected.x0 + static_cast<int>(i) * cell;
            EXPECT_EQ(testgl::pixel(left, middle), glyphColour(text[i]));
            EXPECT_EQ(testgl::pixel(left + cell - 1, middle), glyphColour(text[i]));
        }
    }
}

TEST_F(FontTest, MeasureGivesTheBoxDrawCovers) {
    // Drawn with its corner at (100, 100), the text covers the measured box.
    // Where the box is not a whole number of pixels, measure rounds to the
    // nearest one and the drawn box may be a pixel short of it.
    struct Case {
        const char* name;
        Sheet sheet;
        float scale;
        const char* text;
        int width, height;
        bool wholePixels;
    };
    const Case cases[] = {
        {"one 8 x 8 glyph", kCells8x8, 1, "A", 8, 8, true},
        {"9 x 15 cells", kCells9x15, 1, "ABCD", 36, 15, true},
        {"cells of 6 x 8 from a 100-pixel width", kCells6x8, 1, "ABC", 18, 8, false},
        {"scale 2.5", kCells8x8, 2.5f, "ABC", 60, 20, true},
        {"scale 1.5 of 9 x 15: 40.5 x 22.5", kCells9x15, 1.5f, "ABC", 41, 23, false},
        {"empty: one line high", kCells8x8, 2, "", 0, 16, true},
        {"null: as empty", kCells9x15, 1, nullptr, 0, 15, true},
        {"a box past the int range is cut to it", kCells8x8, 1e9f, "AB", INT_MAX, INT_MAX, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFont font;
        ASSERT_TRUE(load(font, c.sheet));
        font.setScale(c.scale);
        int width = -1, height = -1;
        font.measure(c.text, width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        if (!c.wholePixels) continue;
        testgl::resetFrame();
        font.draw(100, 100, c.text, 0);
        const Box expected =
            width == 0 ? Box{0, 0, 0, 0} : Box{100, 100, 100 + width, 100 + height};
        EXPECT_EQ(testgl::drawnBox(), expected);
    }
}

TEST_F(FontTest, FractionalBoxHoldsWhatIsDrawn) {
    // 3 glyphs of 13.5 x 22.5 pixels, right-aligned and centred: the drawn
    // pixels stay inside the measured box the flags place, a pixel short at most.
    CFont font;
    ASSERT_TRUE(load(font, kCells9x15));
    font.setScale(1.5f);
    int width = 0, height = 0;
    font.measure("ABC", width, height);
    font.draw(100, 100, "ABC", CFont::CFONT_RIGHT | CFont::CFONT_VCENTER);
    const Box placed{100 - width, 100 - height / 2, 100, 100 - height / 2 + height};
    const Box drawn = testgl::drawnBox();
    EXPECT_GE(drawn.x0, placed.x0);
    EXPECT_GE(drawn.y0, placed.y0);
    EXPECT_LE(drawn.x1, placed.x1);
    EXPECT_LE(drawn.y1, placed.y1);
    EXPECT_GE(drawn.x1 - drawn.x0, width - 1);
    EXPECT_GE(drawn.y1 - drawn.y0, height - 1);
}

TEST_F(FontTest, FailedLoadStillTakesTheNewCellSize) {
    // The glyph frames stay those of the 8 x 8 sheet, but advance and offsets
    // follow the 10 x 10 cells that the failed load asked for.
    CFont font;
    ASSERT_TRUE(load(font, kCells8x8));
    CaptureStdout out;
    EXPECT_FALSE(font.loadFont("data/img/no-such-font.png", 160, 160));
    EXPECT_EQ(splitLines(out.stop()),
              std::vector<std::string>{"Error loading data/img/no-such-font.png"});
    font.draw(100, 50, "AB", CFont::CFONT_RIGHT | CFont::CFONT_TOP);
    EXPECT_EQ(testgl::drawnBox(), (Box{80, 40, 98, 48}));
    EXPECT_EQ(testgl::pixel(80, 40), glyphColour('A'));
    EXPECT_EQ(testgl::pixel(89, 44), kClear);
    EXPECT_EQ(testgl::pixel(90, 40), glyphColour('B'));
}

TEST_F(FontTest, SheetTooSmallForGlyphCellsIsRefusedAndKeepsTheFrames) {
    // Cells of 0 pixels (or fewer) would let every string draw nothing
    // without a word. The sheet is not loaded, so the 8 x 8 glyph frames of
    // the earlier font stay; the cell size is taken as with any load.
    struct Case {
        int imgWidth, imgHeight;
        int advance;  // where B lands from A: the new charWidth
    };
    const Case cases[] = {
        {8, 8, 0},         // the sizes data/hostile/glyphs_8x8.png really has
        {15, 256, 0},      // too narrow for 16 columns
        {256, 0, 16},      // no height at all
        {-256, 256, -16},  // a negative width
        {256, -15, 16},    // truncates to 0 rows
    };
    const char* const file = "data/hostile/glyphs_8x8.png";
    for (const Case& c : cases) {
        const std::string size = std::to_string(c.imgWidth) + " x " + std::to_string(c.imgHeight);
        SCOPED_TRACE(size);
        testgl::resetFrame();
        CFont font;
        ASSERT_TRUE(load(font, kCells8x8));
        CaptureStdout out;
        EXPECT_FALSE(font.loadFont(file, c.imgWidth, c.imgHeight));
        EXPECT_EQ(splitLines(out.stop()),
                  std::vector<std::string>{"Warning: " + std::string(file) + ": a glyph sheet of " +
                                           size + " pixels has no room for 16 x 16 glyphs"});
        EXPECT_EQ(font.getFrameCount(), 256);
        EXPECT_EQ(font.getWidth(), 8);
        EXPECT_EQ(font.getHeight(), 8);
        font.draw(100, 100, "A", 0);
        EXPECT_EQ(testgl::drawnBox(), (Box{100, 100, 108, 108}));
        EXPECT_EQ(testgl::pixel(104, 104), glyphColour('A'));
        testgl::resetFrame();
        font.draw(100, 100, "AB", 0);
        EXPECT_EQ(testgl::pixel(100 + c.advance + 4, 104), glyphColour('B'));
    }
}

TEST_F(FontTest, LoadLogsOneSheetOf256Frames) {
    CFont font;
    CaptureStdout out;
    ASSERT_TRUE(font.loadFont(kCells9x15.file, 144, 240));
    const std::vector<std::string> lines = splitLines(out.stop());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "CMultiImage::load: total frames = 256");
    EXPECT_EQ(font.getWidth(), 9);
    EXPECT_EQ(font.getHeight(), 15);
    EXPECT_EQ(font.getFrameCount(), 256);
}

TEST_F(FontTest, ShippedSheetHasAWhiteGlyphForEveryPrintableByte) {
    CFont font;
    ASSERT_TRUE(load(font, {"../bin/data/img/font8x8.png", 128, 128}));
    for (int b = 33; b < 127; ++b) {
        SCOPED_TRACE(b);
        testgl::resetFrame();
        const char text[] = {static_cast<char>(b), '\0'};
        font.draw(64, 64, text, 0);
        const Box box = testgl::drawnBox();
        EXPECT_GE(box.x0, 64);
        EXPECT_GE(box.y0, 64);
        EXPECT_LE(box.x1, 72);
        EXPECT_LE(box.y1, 72);
        ASSERT_GT(box.x1, box.x0) << "no glyph";
        // The box's left column holds at least one pixel of the glyph.
        Rgba lit = kClear;
        for (int y = box.y0; y < box.y1 && lit == kClear; ++y) lit = testgl::pixel(box.x0, y);
        EXPECT_EQ(lit, (Rgba{255, 255, 255, 255}));
    }
    testgl::resetFrame();
    font.draw(64, 64, " ", 0);
    EXPECT_EQ(testgl::drawnBox(), (Box{0, 0, 0, 0}));
}
