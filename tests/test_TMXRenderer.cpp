// Drawing maps as the map editor draws them, read back from real pixels:
// layer visibility, opacity, tint and offsets composed through groups, image
// layers, tile objects, the background colour, tile animations, image
// collections, render orders, chunks at negative cells, and the picture of
// every orientation. Fixtures: tests/data/render/ (scripts/make_render_fixtures.py);
// every tile there is one flat colour, tileColour(first + k), so each expected
// pixel follows from the map. Where a rule was in doubt, the editor's
// tmxrasterizer drew the fixture and its picture decided.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "CaptureStdout.h"
#include "GLContext.h"
#include "TMXLoader.h"
#include "TempFile.h"

using testgl::Rgba;

namespace {

// Colour number of each sheet's first tile (the same numbers as the fixture
// script's *_FIRST constants).
constexpr int kTiles16 = 0;
constexpr int kBig32 = 40;
constexpr int kWide32 = 50;
constexpr int kSmall8 = 70;
constexpr int kPicture = 90;
constexpr int kTall = 95;
constexpr int kWideImage = 96;

const Rgba kClear{0, 0, 0, 0};

// Colour number k of the fixtures (tile_colour in scripts/make_tmx_fixtures.py).
Rgba tileColour(int k) {
    return {static_cast<uint8_t>(k % 256), static_cast<uint8_t>((k * 37 + 11) % 256),
            static_cast<uint8_t>(k % 2 ? 100 : 220), 255};
}

// Tile k of tiles16.png, the sheet of most fixtures; gid k + 1.
Rgba tile16(int k) { return tileColour(kTiles16 + k); }

uint8_t channelOf(double value) {
    return static_cast<uint8_t>(std::lround(std::min(255.0, std::max(0.0, value))));
}

// `src` at `alpha` over an opaque `dst`, as both the editor and the window
// blend (the alpha a window keeps is not compared: see sameColour).
Rgba over(Rgba src, double alpha, Rgba dst) {
    auto mix = [alpha](uint8_t s, uint8_t d) { return channelOf(s * alpha + d * (1 - alpha)); };
    return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), 255};
}

// A colour times a tint colour 0xRRGGBB, channel by channel.
Rgba tinted(Rgba c, uint32_t rgb) {
    auto times = [](uint8_t v, uint32_t t) { return channelOf(v * (t & 0xFF) / 255.0); };
    return {times(c.r, rgb >> 16), times(c.g, rgb >> 8), times(c.b, rgb), c.a};
}

// Colours blended by the window's arithmetic may differ from the exact
// value by rounding; two steps of 255 are allowed, on the colour channels
// only (the window's blend function also scales the alpha it keeps, which
// the editor's picture does not).
::testing::AssertionResult sameColour(const Rgba& got, const Rgba& want) {
    auto near = [](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) <= 2; };
    if (near(got.r, want.r) && near(got.g, want.g) && near(got.b, want.b))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got << ", want " << want;
}

// A point of the map in map pixels and what it must show.
struct Probe {
    int x, y;
    Rgba want;
};

class TMXRendererTest : public GLTest {
protected:
    // Loads a map of tests/data/render/, keeping the loader's lines off the
    // test's output.
    void load(const std::string& path) {
        CaptureStdout out;
        const bool loaded = map.loadMap(("data/render/" + path).c_str());
        const std::string lines = out.stop();
        ASSERT_TRUE(loaded) << path << ":\n" << lines;
        map.getPixelBounds(bounds.x, bounds.y, bounds.width, bounds.height);
    }

    // Draws with the map's picture at the window's corner, as a game shows
    // a map: translated by the picture's top-left corner.
    void show(const std::function<void()>& draw) {
        glPushMatrix();
        glTranslatef(static_cast<float>(-bounds.x), static_cast<float>(-bounds.y), 0);
        draw();
        glPopMatrix();
    }

    void showAll() {
        show([this] { map.drawAllLayers(); });
    }

    // The window's pixel showing map pixel (x, y).
    Rgba at(int x, int y) const { return testgl::pixel(x - bounds.x, y - bounds.y); }

    void expectProbes(const std::vector<Probe>& probes, const std::string& what) {
        for (const Probe& p : probes)
            EXPECT_TRUE(sameColour(at(p.x, p.y), p.want))
                << what << " at map pixel (" << p.x << ", " << p.y << ")";
    }

    // Named probes: a clear pixel must be exactly clear (nothing drawn
    // there), a colour as near as the window's rounding allows.
    void expectCases(const std::vector<std::pair<const char*, Probe>>& cases) {
        for (const auto& c : cases) {
            if (c.second.want == kClear)
                EXPECT_EQ(at(c.second.x, c.second.y), kClear) << c.first;
            else
                expectProbes({c.second}, c.first);
        }
    }

    TMXLoader map;
    TMXPixelRect bounds;
};

// ---------------------------------------------------------------------------
// layers.tmx: a floor of tile 0 under one tile per feature in row 1 (16 x 16
// cells).

const Rgba kFloor = tile16(0);
// The group "outer" (offset 2, 2, opacity 0.5, tint 80ffff) holds "inner"
// (offset 3, 1, tint ff8080) which holds "nested": tile 7 from cell (5, 1).
const Rgba kNested = tinted(tinted(tile16(7), 0xff8080), 0x80ffff);

TEST_F(TMXRendererTest, LayerLooksAreComposedThroughGroupsByDrawAllLayers) {
    load("editor/layers.tmx");
    showAll();
    const std::vector<std::pair<const char*, Probe>> cases = {
        {"the floor", {8, 8, kFloor}},
        {"a plain layer", {8, 24, tile16(2)}},
        {"a hidden layer is not drawn", {24, 24, kFloor}},
        {"opacity 0.5 over the floor", {40, 24, over(tile16(4), 0.5, kFloor)}},
        {"tint ff8040", {56, 24, tinted(tile16(5), 0xff8040)}},
        {"offset 5, -3: the moved tile's top-left", {69, 13, tile16(6)}},
        {"offset 5, -3: its bottom-right", {84, 28, tile16(6)}},
        {"offset 5, -3: the cell it left", {66, 30, kFloor}},
        {"two groups: offsets add, tints and opacities multiply",
         {86, 34, over(kNested, 0.5, kFloor)}},
        {"two groups: the cell the tile left", {95, 17, kFloor}},
        {"a layer in a hidden group is not drawn", {104, 24, kFloor}},
    };
    for (const auto& c : cases) expectProbes({c.second}, c.first);
}

TEST_F(TMXRendererTest, DrawLayerDrawsOneTileLayerWithItsComposedLookVisibleOrNot) {
    load("editor/layers.tmx");
    struct Case {
        const char* layer;
        Probe probe;
    };
    const std::vector<Case> cases = {
        {"plain", {8, 24, tile16(2)}},
        {"hidden", {24, 24, tile16(3)}},
        {"faded", {40, 24, over(tile16(4), 0.5, kFloor)}},
        {"tinted", {56, 24, tinted(tile16(5), 0xff8040)}},
        {"shifted", {69, 13, tile16(6)}},
        {"nested", {86, 34, over(kNested, 0.5, kFloor)}},
        {"insideclosed", {104, 24, tile16(8)}},
    };
    for (const Case& c : cases) {
        testgl::resetFrame();
        const int index = map.getLayerIndex(c.layer);
        ASSERT_GE(index, 1) << c.layer;
        show([&] {
            map.drawLayer(0);
            map.drawLayer(index);
        });
        expectProbes({c.probe, {8, 8, kFloor}}, c.layer);
        // Only its own tile: the plain layer's cell shows the floor.
        if (std::string(c.layer) != "plain") expectProbes({{8, 24, kFloor}}, c.layer);
    }
}

TEST_F(TMXRendererTest, SetLayerVisibleShowsAndHidesLayersAndGroupsByName) {
    struct Case {
        const char* name;
        bool visible;
        Probe probe;
    };
    const std::vector<Case> cases = {
        {"plain", false, {8, 24, kFloor}},      {"hidden", true, {24, 24, tile16(3)}},
        {"closed", true, {104, 24, tile16(8)}},  // a group: its layer shows
        {"outer", false, {86, 34, kFloor}},      // a group: its layers hide
        {"floor", false, {8, 8, kClear}},
    };
    for (const Case& c : cases) {
        load("editor/layers.tmx");
        testgl::resetFrame();
        EXPECT_TRUE(map.setLayerVisible(c.name, c.visible)) << c.name;
        showAll();
        if (c.probe.want == kClear)
            EXPECT_EQ(at(c.probe.x, c.probe.y), kClear) << c.name;
        else
            expectProbes({c.probe}, c.name);
    }
    EXPECT_FALSE(map.setLayerVisible("no such layer", false));
}

// tints.tmx: one column per nesting of tints with alpha and opacities (the
// fixture script's TINT_CASES), a tile of seethrough16.png over the floor.
// The editor multiplies the colour by every tint's colour and the opacity by
// every tint's alpha and every opacity, each once.
constexpr int kSeeThrough = 100;

struct TintLook {
    uint32_t tint;  // 0xAARRGGBB; 0xFFFFFFFF for none
    double opacity;
};

TEST_F(TMXRendererTest, TintAlphaActsOnceAsOpacityInEveryNesting) {
    load("editor/tints.tmx");
    showAll();
    const std::vector<std::vector<TintLook>> cases = {
        {{0xc8ff0000, 1}},
        {{0xc8ff8040, 0.5}},
        {{0xc8ff0000, 1}, {0xffffffff, 1}},
        {{0x96ffff00, 1}, {0x5580ff80, 1}},
        {{0x55ffffff, 1}, {0x96ff8080, 1}, {0xc8ffff00, 1}},
        {{0x55ffffff, 0.7}, {0x96ff8080, 1}, {0xc8ffff00, 0.8}},
        {{0xffffffff, 0.6}, {0xc88080ff, 1}},
        {{0x80ff00ff, 1}, {0xff40ff00, 1}},
        {{0xffffff80, 1}, {0xb4ffffff, 0.9}},
        {{0x00000000, 1}, {0xffffffff, 1}},
    };
    for (size_t col = 0; col < cases.size(); ++col) {
        double r = 1, g = 1, b = 1, alpha = 1;
        for (const TintLook& look : cases[col]) {
            r *= (look.tint >> 16 & 0xFF) / 255.0;
            g *= (look.tint >> 8 & 0xFF) / 255.0;
            b *= (look.tint & 0xFF) / 255.0;
            alpha *= (look.tint >> 24) / 255.0 * look.opacity;
        }
        const Rgba tile = tileColour(kSeeThrough + static_cast<int>(col % 4));
        const Rgba shown{channelOf(tile.r * r), channelOf(tile.g * g), channelOf(tile.b * b), 255};
        expectProbes({{static_cast<int>(col) * 16 + 8, 8, over(shown, alpha, kFloor)}},
                     "case " + std::to_string(col));
    }
}

// ---------------------------------------------------------------------------
// Image layers: picture.png is 24 x 16, four quarters of 12 x 8.

Rgba pictureAt(int x, int y) { return tileColour(kPicture + (x >= 12) + 2 * (y >= 8)); }

TEST_F(TMXRendererTest, ImageLayersKeepTheirOffsetOpacityAndTint) {
    load("editor/imagelayers.tmx");
    showAll();
    const Rgba lookTopLeft = over(tinted(pictureAt(0, 0), 0xff8080), 0.5, kFloor);
    const std::vector<std::pair<const char*, Probe>> cases = {
        {"offset 4, 4: top-left quarter", {4, 4, pictureAt(0, 0)}},
        {"top-right quarter", {27, 5, pictureAt(23, 0)}},
        {"bottom-left quarter", {5, 19, pictureAt(0, 15)}},
        {"bottom-right quarter", {27, 19, pictureAt(23, 15)}},
        {"left of the picture", {3, 10, kFloor}},
        {"below the picture", {10, 20, kFloor}},
        {"opacity 0.5 and tint ff8080", {36, 4, lookTopLeft}},
        {"opacity 0.5 and tint ff8080, bottom-right",
         {59, 19, over(tinted(pictureAt(23, 15), 0xff8080), 0.5, kFloor)}},
        {"right of the second picture", {61, 10, kFloor}},
    };
    for (const auto& c : cases) expectProbes({c.second}, c.first);
}

// The picture at offset (5, 3) repeated along x, y or both over the whole
// picture of the map (64 x 32 of floor); the editor's pictures agree with
// this rule on every pixel.
TEST_F(TMXRendererTest, RepeatedImageLayersCoverThePictureAlongTheirAxes) {
    struct Case {
        const char* map;
        bool repeatX, repeatY;
    };
    const std::vector<Case> cases = {{"editor/imagerepeat_x.tmx", true, false},
                                     {"editor/imagerepeat_y.tmx", false, true},
                                     {"editor/imagerepeat_xy.tmx", true, true}};
    auto wrap = [](int v, int n) { return ((v % n) + n) % n; };
    for (const Case& c : cases) {
        load(c.map);
        testgl::resetFrame();
        showAll();
        int wrong = 0;
        for (int y = bounds.y; y < bounds.y + bounds.height; y += 2)
            for (int x = bounds.x; x < bounds.x + bounds.width; x += 3) {
                const int px = x - 5, py = y - 3;
                const bool inX = c.repeatX || (px >= 0 && px < 24);
                const bool inY = c.repeatY || (py >= 0 && py < 16);
                const bool inMap = x >= 0 && x < 64 && y >= 0 && y < 32;
                const Rgba want =
                    inX && inY ? pictureAt(wrap(px, 24), wrap(py, 16)) : (inMap ? kFloor : kClear);
                const Rgba got = at(x, y);
                const bool same = want == kClear ? got == kClear : sameColour(got, want);
                if (!same && ++wrong <= 3)
                    ADD_FAILURE() << c.map << " at map pixel (" << x << ", " << y << "): got "
                                  << got << ", want " << want;
            }
        EXPECT_EQ(wrong, 0) << c.map;
    }
}

// Only the copies the window shows are drawn, whatever the transform: the
// same drawing under a projection scaled by 2 in every coordinate, w
// included, shows the same pixels but is not taken as a flat picture, so
// there every copy over the map's picture is drawn.
TEST_F(TMXRendererTest, RepeatedImageLayersDrawTheSamePixelsWhateverTheWindowShows) {
    load("editor/imagerepeat_xy.tmx");
    struct Case {
        const char* transform;
        std::function<void()> apply;
    };
    const Case cases[] = {
        {"moved", [] { glTranslatef(37, -11, 0); }},
        {"turned and enlarged",
         [] {
             glTranslatef(128, 128, 0);
             glRotatef(30, 0, 0, 1);
             glScalef(3, 2, 1);
         }},
        // The window shows a turned part of the picture, a few copies wide.
        {"turned and enlarged past the window",
         [] {
             glTranslatef(128, 128, 0);
             glRotatef(-50, 0, 0, 1);
             glScalef(9, 6, 1);
             glTranslatef(-20, -12, 0);
         }},
        {"reduced and mirrored",
         [] {
             glTranslatef(200, 20, 0);
             glScalef(-0.25f, 0.5f, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transform);
        auto drawn = [&](bool flat) {
            testgl::resetFrame();
            if (!flat) {
                glMatrixMode(GL_PROJECTION);
                const GLdouble doubled[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2};
                glMultMatrixd(doubled);
                glMatrixMode(GL_MODELVIEW);
            }
            c.apply();
            map.drawAllLayers();
            return testgl::frame();
        };
        const std::vector<Rgba> clipped = drawn(true);
        EXPECT_TRUE(clipped == drawn(false));
        EXPECT_FALSE(testgl::drawnBox() == (testgl::Box{0, 0, 0, 0}));
    }
}

// A picture repeated along both axes from 16 million pixels up and left of
// the map: its copies cover 16 million pixels square, but only the few in
// the window are drawn (drawing all of them would not end). The offset is a
// whole number of copies, so that they line up with the map's corner, and
// small enough for single-precision positions to stay exact.
TEST_F(TMXRendererTest, ARepeatedImageFarOffTheMapDrawsOnlyWhatTheWindowShows) {
    const TempFile file(
        "<map width=\"4\" height=\"2\" tilewidth=\"16\" tileheight=\"16\"><imagelayer "
        "name=\"far\" offsetx=\"-16777200\" offsety=\"-16777200\" repeatx=\"1\" "
        "repeaty=\"1\"><image source=\"../render/editor/picture.png\"/></imagelayer></map>",
        ".tmx");
    CaptureStdout out;
    ASSERT_TRUE(map.loadMap(file.name()));
    out.stop();
    testgl::resetFrame();
    map.drawAllLayers();
    int wrong = 0;
    for (int y = 0; y < 32; y += 3)
        for (int x = 0; x < 64; x += 5)
            if (!sameColour(testgl::pixel(x, y), pictureAt(x % 24, y % 16)) && ++wrong <= 3)
                ADD_FAILURE() << "at (" << x << ", " << y << ")";
    EXPECT_EQ(wrong, 0);
}

// ---------------------------------------------------------------------------
// Tile objects (objects.tmx): tiles16 at gid 1, the quads at gid 33, tiles16
// aligned top-left at gid 35 and at the centre at gid 67.

const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kYellow{255, 255, 0, 255};

TEST_F(TMXRendererTest, TileObjectsArePlacedStretchedTurnedFlippedAndOrdered) {
    load("editor/objects.tmx");
    showAll();
    const std::vector<std::pair<const char*, Probe>> cases = {
        {"bottom-left at (16, 32): top-left", {16, 16, tile16(1)}},
        {"bottom-left at (16, 32): bottom-right", {31, 31, tile16(1)}},
        {"bottom-left at (16, 32): not above", {20, 15, kClear}},
        {"stretched to 32 x 8", {48, 24, tile16(2)}},
        {"stretched to 32 x 8: far end", {79, 31, tile16(2)}},
        {"stretched to 32 x 8: not above", {60, 23, kClear}},
        {"turned 90 degrees about (96, 32)", {97, 33, tile16(3)}},
        {"turned: below-right of its position", {111, 47, tile16(3)}},
        {"turned: not where it stood", {100, 28, kClear}},
        {"flipped left to right: top-left", {18, 50, kGreen}},
        {"flipped left to right: top-right", {29, 50, kRed}},
        {"flipped left to right: bottom-left", {18, 62, kYellow}},
        {"flipped left to right: bottom-right", {29, 62, kBlue}},
        {"a hidden object", {56, 56, kClear}},
        {"a rectangle is not drawn", {72, 56, kClear}},
        {"a text is not drawn", {100, 52, kClear}},
        {"aligned top-left at (0, 64)", {1, 65, tile16(5)}},
        {"aligned top-left: bottom-right", {15, 79, tile16(5)}},
        {"aligned at the centre of (56, 88)", {49, 81, tile16(6)}},
        {"aligned at the centre: bottom-right", {63, 95, tile16(6)}},
        {"top-down: the lower object on top", {90, 76, tile16(9)}},
        {"top-down: the upper one elsewhere", {100, 70, tile16(10)}},
        {"index order: the later object on top", {28, 84, tile16(12)}},
        {"index order: the earlier one elsewhere", {18, 92, tile16(11)}},
    };
    expectCases(cases);
}

// On isometric maps object positions are projected and tiles stand on their
// bottom centre: (16, 16) is drawn at (64, 16), (48, 16) at (96, 32).
TEST_F(TMXRendererTest, IsometricTileObjectsStandOnTheirBottomCentre) {
    load("editor/objects_isometric.tmx");
    showAll();
    expectProbes(
        {{57, 1, tile16(1)}, {71, 15, tile16(1)}, {89, 17, tile16(2)}, {103, 31, tile16(2)}},
        "isometric tile objects");
    EXPECT_EQ(at(55, 8), kClear);
    EXPECT_EQ(at(64, 17), kClear);
}

// ---------------------------------------------------------------------------
// Background colour

TEST_F(TMXRendererTest, DrawBackgroundFillsThePictureWithTheMapsColourOnly) {
    load("editor/background.tmx");
    show([this] { map.drawBackground(); });
    const Rgba blue{0x33, 0x66, 0xcc, 255};
    for (const Probe& p : std::vector<Probe>{{0, 0, blue}, {31, 31, blue}, {20, 5, blue}})
        EXPECT_EQ(at(p.x, p.y), p.want) << p.x << ", " << p.y;
    EXPECT_EQ(testgl::drawnBox(), (testgl::Box{0, 0, bounds.width, bounds.height}));

    // Tiles go over it.
    show([this] { map.drawAllLayers(); });
    EXPECT_EQ(at(8, 8), tile16(1));
    EXPECT_EQ(at(24, 8), blue);

    load("editor/layers.tmx");  // no background colour
    testgl::resetFrame();
    show([this] { map.drawBackground(); });
    EXPECT_EQ(testgl::drawnBox(), (testgl::Box{0, 0, 0, 0}));
}

// ---------------------------------------------------------------------------
// Tile animations (animation.tmx): cell 0 runs tiles 1 (100 ms) and 2
// (200 ms); cell 1 runs tiles 4 (50 ms), 5 (0 ms) and 6. The expected tiles
// are those the editor shows with --advance-animations of the same total.

TEST_F(TMXRendererTest, AnimationsAdvanceOnTheEditorsClock) {
    struct Case {
        const char* what;
        std::vector<int> steps;  // milliseconds given to update, in turn
        int cell0, cell1;        // the tiles shown
    };
    const std::vector<Case> cases = {
        {"after the load", {}, 1, 4},
        {"no time", {0}, 1, 4},
        {"exactly the first frame's 100 ms: not yet left", {100}, 1, 5},
        {"50 ms: the 50 ms frame is not left", {50}, 1, 4},
        {"101 ms", {101}, 2, 5},
        {"101 ms in two steps", {50, 51}, 2, 5},
        {"300 ms: the second frame's 200 ms not passed", {300}, 2, 5},
        {"301 ms: round to the first frame; the 0 ms frame stays", {301}, 1, 5},
        {"301 ms in many steps", std::vector<int>(301, 1), 1, 5},
        // 2147483647 = 7158278 rounds of 300 ms and 247 ms more.
        {"the largest int, at once", {INT_MAX}, 2, 5},
    };
    for (const Case& c : cases) {
        load("editor/animation.tmx");
        for (int ms : c.steps) map.update(ms);
        testgl::resetFrame();
        showAll();
        EXPECT_EQ(at(8, 8), tile16(c.cell0)) << c.what;
        EXPECT_EQ(at(24, 8), tile16(c.cell1)) << c.what;
    }
}

TEST_F(TMXRendererTest, ALoadShowsEveryAnimationAtItsFirstFrameAgain) {
    load("editor/animation.tmx");
    map.update(101);
    load("editor/animation.tmx");
    showAll();
    EXPECT_EQ(at(8, 8), tile16(1));
    EXPECT_EQ(at(24, 8), tile16(4));
}

// A frame naming a tile the tileset lacks shows the animation's first frame
// that names one (the editor paints a red square there instead): tile 7 runs
// 99 (missing), 8 and 9, 100 ms each.
TEST_F(TMXRendererTest, AFrameNamingAMissingTileShowsTheFirstValidFrame) {
    const std::vector<std::pair<int, int>> cases = {{0, 8}, {100, 8}, {101, 8}, {201, 9}, {301, 8}};
    for (const auto& c : cases) {
        load("game/missing_frame.tmx");
        map.update(c.first);
        testgl::resetFrame();
        showAll();
        EXPECT_EQ(at(8, 8), tile16(c.second)) << c.first << " ms";
    }
}

// ---------------------------------------------------------------------------
// Image collections, render orders, chunks

TEST_F(TMXRendererTest, ImageCollectionTilesStandOnTheirCellsBottomLeftWithTheTileOffset) {
    load("editor/collection.tmx");
    showAll();
    const Rgba tall = tileColour(kTall), wide = tileColour(kWideImage);
    const std::vector<std::pair<const char*, Probe>> cases = {
        {"16 x 32 at cell (0, 2): top-left", {0, 16, tall}},
        {"16 x 32 at cell (0, 2): bottom-right", {15, 47, tall}},
        {"16 x 32 at cell (0, 2): not above", {1, 15, kClear}},
        {"32 x 16 (tile id 5) at cell (2, 1): top-left", {32, 16, wide}},
        {"32 x 16 at cell (2, 1): bottom-right", {63, 31, wide}},
        {"32 x 16 at cell (2, 1): not below", {33, 33, kClear}},
        {"offset 3, -2 at cell (4, 2): top-left", {67, 14, tall}},
        {"offset 3, -2: bottom-right", {82, 45, tall}},
        {"offset 3, -2: not at the cell's corner", {66, 47, kClear}},
    };
    expectCases(cases);
}

// newer/sizes.tmx (editors 1.9+): cells of 32 x 32; quadrants.png's quarters
// TL, TR, BL, BR, strip.png's two 16 x 8 tiles. Row 0 draws the collection
// at the tiles' own sizes (tile 0 the top-right quarter, tile 1 the bottom
// half, tile 2 the whole picture); row 1 at the grid's size, stretched; row
// 2 fitted inside the cell and centred. Column 2 of rows 1 and 2 holds the
// first strip tile, stretched to 32 x 32 or fitted to 32 x 16 at y 8..23.
TEST_F(TMXRendererTest, SubRectanglesRenderSizesAndFillModesOfNewerEditors) {
    load("newer/sizes.tmx");
    showAll();
    auto quarter = [](int k) { return tileColour(110 + k); };
    const Rgba strip = tileColour(114);
    const std::vector<std::pair<const char*, Probe>> cases = {
        {"own size: top-right quarter at the cell's bottom-left", {8, 24, quarter(1)}},
        {"own size: nothing above the quarter", {8, 8, kClear}},
        {"own size: nothing right of the quarter", {24, 24, kClear}},
        {"own size: bottom half, its left", {40, 24, quarter(2)}},
        {"own size: bottom half, its right", {56, 24, quarter(3)}},
        {"own size: nothing above the half", {40, 8, kClear}},
        {"own size: whole picture, top-left", {72, 8, quarter(0)}},
        {"own size: whole picture, bottom-right", {88, 24, quarter(3)}},
        {"stretched: the quarter fills the cell (top-left)", {1, 33, quarter(1)}},
        {"stretched: the quarter fills the cell (bottom-right)", {30, 62, quarter(1)}},
        {"stretched: the half's left over the cell's top", {40, 34, quarter(2)}},
        {"stretched: the half's right at the cell's bottom", {56, 62, quarter(3)}},
        {"stretched: the strip tile's top-left", {65, 33, strip}},
        {"stretched: the strip tile's bottom-right", {94, 62, strip}},
        {"fitted: the square quarter fills the cell", {2, 66, quarter(1)}},
        {"fitted: the quarter's bottom-right", {30, 94, quarter(1)}},
        {"fitted: nothing above the centred half", {40, 70, kClear}},
        {"fitted: the half's left", {40, 73, quarter(2)}},
        {"fitted: the half's right", {56, 86, quarter(3)}},
        {"fitted: nothing below the half", {56, 89, kClear}},
        {"fitted: nothing above the strip tile", {72, 70, kClear}},
        {"fitted: the strip tile at twice its size", {65, 73, strip}},
        {"fitted: the strip tile's bottom-right", {94, 86, strip}},
        {"fitted: nothing below the strip tile", {88, 89, kClear}},
    };
    expectCases(cases);
}

// newer/objects.tmx (editors 1.9+): tile objects are drawn at their own
// sizes whatever the tileset's render size; a tileset with the fill mode
// preserve-aspect-fit fits the picture inside the object, centred, where
// "stretch" fills it. The object boxes, bottom-left aligned: the bottom half
// (32 x 16) fitted in 64 x 64 at x 0..64 is 64 x 32 at y 16..48; stretched
// at x 64..128 it fills y 0..64; the quarter (16 x 16) fitted in 64 x 32 at
// x 128..192 is 32 x 32 at x 144..176; the half flipped left to right and
// fitted at x 192..256 shows its right quarter on the left; the strip tile
// (16 x 8) fitted in 16 x 32 at y 64..96 stays 16 x 8, at y 76..84.
TEST_F(TMXRendererTest, TileObjectsKeepTheirPicturesProportionsWhenFitted) {
    load("newer/objects.tmx");
    showAll();
    auto quarter = [](int k) { return tileColour(110 + k); };
    const Rgba strip = tileColour(114);
    const std::vector<std::pair<const char*, Probe>> cases = {
        {"fitted half: nothing above it", {8, 14, kClear}},
        {"fitted half: its left at the top", {2, 17, quarter(2)}},
        {"fitted half: its right at the bottom", {62, 46, quarter(3)}},
        {"fitted half: nothing below it", {8, 50, kClear}},
        {"stretched half: the box's top-left", {66, 1, quarter(2)}},
        {"stretched half: the box's bottom-right", {126, 62, quarter(3)}},
        {"fitted quarter: nothing left of it", {142, 16, kClear}},
        {"fitted quarter: its top-left", {145, 1, quarter(1)}},
        {"fitted quarter: its bottom-right", {174, 30, quarter(1)}},
        {"fitted quarter: nothing right of it", {178, 16, kClear}},
        {"flipped fitted half: the right quarter on the left", {194, 17, quarter(3)}},
        {"flipped fitted half: the left quarter on the right", {254, 46, quarter(2)}},
        {"flipped fitted half: nothing above it", {200, 14, kClear}},
        {"fitted strip: nothing above it", {8, 74, kClear}},
        {"fitted strip: its top-left", {1, 77, strip}},
        {"fitted strip: its bottom-right", {14, 83, strip}},
        {"fitted strip: nothing below it", {8, 86, kClear}},
    };
    expectCases(cases);
}

// Four 32 x 32 tiles on 16 x 16 cells cover the cell (1, 0) area all four;
// the last one drawn shows there, and the render order decides which.
TEST_F(TMXRendererTest, RenderOrderDecidesWhichOverlappingTileIsOnTop) {
    struct Case {
        const char* order;
        int tileOnTop;  // 0 (0, 0), 1 (1, 0), 2 (0, 1), 3 (1, 1)
    };
    const std::vector<Case> cases = {
        {"right-down", 3}, {"right-up", 1}, {"left-down", 2}, {"left-up", 0}};
    for (const Case& c : cases) {
        load(std::string("editor/renderorder_") + c.order + ".tmx");
        testgl::resetFrame();
        showAll();
        EXPECT_EQ(at(24, 8), tileColour(kBig32 + c.tileOnTop)) << c.order;
    }
}

// Chunks at (-16, -16) and (0, 0) of 8 x 8 cells: the picture starts at the
// top-left of the blocks, (-128, -128), as the editor's does.
TEST_F(TMXRendererTest, InfiniteMapsDrawTheirChunksAtNegativeCells) {
    load("editor/infinite.tmx");
    EXPECT_EQ(bounds.x, -128);
    EXPECT_EQ(bounds.y, -128);
    EXPECT_EQ(bounds.width, 256);
    EXPECT_EQ(bounds.height, 256);
    showAll();
    const std::vector<Probe> probes = {
        {-8, -8, tileColour(kSmall8 + 1)},
        {-1, -1, tileColour(kSmall8 + 1)},
        {-48, -104, tileColour(kSmall8 + 2)},
        {0, 0, tileColour(kSmall8 + 3)},
        {47, 63, tileColour(kSmall8 + 4)},
        {-9, -9, kClear},
        {8, 8, kClear},
    };
    for (const Probe& p : probes) EXPECT_EQ(at(p.x, p.y), p.want) << p.x << ", " << p.y;
}

// ---------------------------------------------------------------------------
// Every orientation: features_*.tmx hold a ground of the 16 wide tiles
// (cell k shows tile k; the last cell is animated and shows tile 0) under
// tall tiles, a tinted group, tile objects and an image layer. The editor
// exported each one; the size of its picture and points where it shows
// ground are kept here, in picture pixels.

struct GroundProbe {
    int tile;  // the wide tile shown
    int x, y;
};

struct OrientationCase {
    const char* name;
    int width, height;  // the editor's picture
    std::vector<GroundProbe> probes;
};

const std::vector<OrientationCase>& orientationCases() {
    static const std::vector<OrientationCase> cases = {
        {"isometric",
         135,
         79,
         {{0, 63, 61},
          {2, 107, 26},
          {4, 41, 17},
          {7, 105, 48},
          {9, 41, 33},
          {12, 14, 35},
          {14, 42, 53}}},
        {"staggered_x_odd",
         87,
         87,
         {{0, 51, 64},
          {3, 77, 16},
          {4, 4, 31},
          {7, 77, 42},
          {9, 29, 50},
          {12, 15, 59},
          {14, 47, 57}}},
        {"staggered_x_even",
         87,
         87,
         {{0, 57, 58},
          {3, 72, 11},
          {4, 10, 37},
          {8, 12, 52},
          {9, 25, 41},
          {11, 75, 47},
          {13, 29, 58}}},
        {"staggered_y_odd",
         151,
         55,
         {{0, 114, 32},
          {1, 41, 9},
          {3, 113, 9},
          {6, 107, 17},
          {8, 4, 31},
          {12, 32, 38},
          {13, 77, 42}}},
        {"staggered_y_even",
         151,
         55,
         {{0, 98, 34},
          {1, 73, 9},
          {4, 3, 21},
          {7, 123, 17},
          {8, 39, 26},
          {11, 132, 28},
          {14, 86, 39}}},
        {"hexagonal_x_odd",
         99,
         87,
         {{0, 62, 64},
          {2, 66, 9},
          {4, 7, 33},
          {5, 35, 42},
          {10, 55, 50},
          {11, 82, 54},
          {13, 35, 69}}},
        {"hexagonal_y_even",
         151,
         67,
         {{0, 98, 44},
          {1, 74, 11},
          {3, 132, 13},
          {4, 3, 25},
          {8, 28, 36},
          {12, 18, 49},
          {14, 82, 50}}},
        {"orthogonal",
         135,
         79,
         {{0, 98, 56},
          {2, 81, 10},
          {4, 12, 33},
          {5, 36, 34},
          {9, 43, 47},
          {10, 82, 51},
          {13, 47, 61}}},
    };
    return cases;
}

TEST_F(TMXRendererTest, EveryOrientationGivesTheEditorsPictureSizeAndGround) {
    for (const OrientationCase& c : orientationCases()) {
        load(std::string("editor/features_") + c.name + ".tmx");
        EXPECT_EQ(bounds.width, c.width) << c.name;
        EXPECT_EQ(bounds.height, c.height) << c.name;
        testgl::resetFrame();
        showAll();
        for (const GroundProbe& p : c.probes)
            EXPECT_EQ(testgl::pixel(p.x, p.y), tileColour(kWide32 + p.tile))
                << c.name << ": picture pixel (" << p.x << ", " << p.y << ")";
    }
}

// ---------------------------------------------------------------------------
// What the loader drew before stays: draw() is the last tile layer.

TEST_F(TMXRendererTest, DrawStillDrawsTheLastTileLayerAlone) {
    load("editor/layers.tmx");
    show([this] { map.draw(); });
    // The last tile layer is "insideclosed", in the hidden group: draw()
    // draws it all the same, and nothing else.
    EXPECT_EQ(at(104, 24), tile16(8));
    EXPECT_EQ(at(8, 8), kClear);
    const testgl::Box box = testgl::drawnBox();
    EXPECT_EQ(box, (testgl::Box{96 - bounds.x, 16 - bounds.y, 112 - bounds.x, 32 - bounds.y}));
}

}  // namespace

// The background is cleared where a clear writes the quad's very pixels, and
// drawn as a quad elsewhere: each case is drawn over a pattern as the
// renderer chooses, then with an alpha test that passes everything (which
// rules the clear out), and the two pictures must be the same.
TEST_F(TMXRendererTest, BackgroundIsTheSamePictureWhetherClearedOrDrawn) {
    struct Case {
        const char* what;
        const char* colour;  // the map's background colour
        std::function<void()> setUp;
    };
    const auto none = [] {};
    const Case cases[] = {
        {"at the window's corner", "#3366cc", none},
        {"moved by whole pixels", "#3366cc", [] { glTranslatef(10, 7, 0); }},
        {"moved by fractions", "#3366cc", [] { glTranslatef(10.25f, 7.75f, 0); }},
        {"edges through pixel centres", "#3366cc", [] { glTranslatef(10.5f, 7.5f, 0); }},
        {"scaled", "#3366cc", [] { glScalef(3, 2.5f, 1); }},
        {"mirrored", "#3366cc",
         [] {
             glTranslatef(100, 0, 0);
             glScalef(-1, 1, 1);
         }},
        {"turned", "#3366cc", [] { glRotatef(30, 0, 0, 1); }},
        {"partly off the window", "#3366cc", [] { glTranslatef(-10, -20, 0); }},
        {"in a scissor box", "#3366cc",
         [] {
             glEnable(GL_SCISSOR_TEST);
             glScissor(5, testgl::kHeight - 20, 14, 9);
         }},
        {"in a smaller viewport", "#3366cc", [] { glViewport(20, testgl::kHeight - 60, 40, 30); }},
        {"under a coloured current colour", "#3366cc", [] { glColor4f(0.5f, 1, 0.25f, 1); }},
        {"half transparent current colour", "#3366cc", [] { glColor4f(1, 1, 1, 0.5f); }},
        {"half transparent, blending off", "#3366cc",
         [] {
             glDisable(GL_BLEND);
             glColor4f(0.3f, 0.6f, 1, 0.5f);
         }},
        {"a colour with alpha", "#803366cc", none},
        {"another blending", "#3366cc", [] { glBlendFunc(GL_ONE, GL_ONE); }},
    };
    auto pattern = [] {
        glDisable(GL_TEXTURE_2D);
        for (int i = 0; i < 8; ++i) {
            glColor4f(i % 2 ? 0.9f : 0.1f, 0.2f * i / 2, 0.5f, 1);
            glBegin(GL_QUADS);
            glVertex2i(i * 7, 0);
            glVertex2i(i * 7 + 7, 0);
            glVertex2i(i * 7 + 7, 120);
            glVertex2i(i * 7, 120);
            glEnd();
        }
        glColor4f(1, 1, 1, 1);
        glEnable(GL_TEXTURE_2D);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempFile file(std::string("<map width=\"2\" height=\"2\" tilewidth=\"16\" "
                                        "tileheight=\"16\" backgroundcolor=\"") +
                                c.colour + "\"></map>",
                            ".tmx");
        TMXLoader loader;
        CaptureStdout quiet;
        ASSERT_TRUE(loader.loadMap(file.name()));
        quiet.stop();
        enum class Draw { Nothing, AsChosen, AsQuad };
        auto picture = [&](Draw draw) {
            testgl::resetFrame();
            pattern();
            c.setUp();
            if (draw == Draw::AsQuad) {
                glEnable(GL_ALPHA_TEST);
                glAlphaFunc(GL_ALWAYS, 0);
            }
            if (draw != Draw::Nothing) loader.drawBackground();
            glDisable(GL_ALPHA_TEST);
            glDisable(GL_SCISSOR_TEST);
            glViewport(0, 0, testgl::kWidth, testgl::kHeight);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glColor4f(1, 1, 1, 1);
            return testgl::frame();
        };
        const std::vector<Rgba> quad = picture(Draw::AsQuad);
        EXPECT_TRUE(picture(Draw::AsChosen) == quad);
        // The background shows in every case.
        EXPECT_FALSE(picture(Draw::Nothing) == quad);
    }
}
