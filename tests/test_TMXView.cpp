// Drawing a view of a map: what a view shows is what the whole map's drawing
// shows there (tile layers then come from compiled blocks of cells), layers
// move by their parallax factor for the view's place, drawing views of a
// huge map keeps few compiled blocks, and the layers between two names
// (inside groups) draw as the whole map draws them. Fixtures: tests/data/render/ and maps
// written by the tests.
#include <zlib.h>

#include <climits>
#include <string>
#include <vector>

#include "Camera2D.h"
#include "CaptureStdout.h"
#include "GLContext.h"
#include "LayerStretches.h"
#include "ProcStatus.h"
#include "TMXLoader.h"
#include "TempFile.h"
#include "base64.h"

using testgl::Rgba;

// AddressSanitizer keeps freed memory aside for a while to catch its use, so
// under it the resident set cannot show that blocks were let go.
#if defined(__SANITIZE_ADDRESS__)
#define QUIMBARA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUIMBARA_ASAN 1
#endif
#endif

namespace {

using Frame = std::vector<Rgba>;

// The first pixel, row by row, where two frames inside a rectangle of the
// window differ; -1 when they agree there.
int firstDifference(const Frame& a, const Frame& b, int x0, int y0, int x1, int y1) {
    for (int y = std::max(y0, 0); y < std::min(y1, testgl::kHeight); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, testgl::kWidth); ++x)
            if (!(a[size_t(y) * testgl::kWidth + size_t(x)] ==
                  b[size_t(y) * testgl::kWidth + size_t(x)]))
                return y * testgl::kWidth + x;
    return -1;
}

bool loadQuietly(TMXLoader& map, const std::string& path) {
    CaptureStdout out;
    const bool loaded = map.loadMap(path.c_str());
    out.stop();
    return loaded;
}

// Colour of tile k of tiles256.png (tile_colour in the fixture scripts).
Rgba tileColour(int k) {
    return {static_cast<uint8_t>(k % 256), static_cast<uint8_t>((k * 37 + 11) % 256),
            static_cast<uint8_t>(k % 2 ? 100 : 220), 255};
}

// The frame after `draw`, with map pixel (x, y) at the window's corner.
template <typename Draw>
Frame drawnFrom(int x, int y, Draw draw) {
    testgl::resetFrame();
    glTranslatef(static_cast<float>(-x), static_cast<float>(-y), 0);
    draw();
    return testgl::frame();
}

}  // namespace

class TMXViewTest : public GLTest {};

TEST_F(TMXViewTest, AViewShowsWhatTheWholeMapShowsThere) {
    struct Case {
        const char* map;
        int advanceMs;  // animations moved on before both drawings
    };
    const Case cases[] = {
        {"layers.tmx", 0},
        {"objects.tmx", 0},
        {"imagerepeat_xy.tmx", 0},
        {"collection.tmx", 0},
        {"renderorder_right-down.tmx", 0},
        {"renderorder_right-up.tmx", 0},
        {"renderorder_left-down.tmx", 0},
        {"renderorder_left-up.tmx", 0},
        {"infinite.tmx", 0},
        {"animation.tmx", 0},
        {"animation.tmx", 250},
        {"features_orthogonal.tmx", 0},
        {"features_isometric.tmx", 0},
        {"features_staggered_y_odd.tmx", 0},
        {"features_hexagonal_x_odd.tmx", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.map) + " after " + std::to_string(c.advanceMs) + " ms");
        TMXLoader map;
        ASSERT_TRUE(loadQuietly(map, std::string("data/render/editor/") + c.map));
        map.update(c.advanceMs);
        int x, y, w, h;
        map.getPixelBounds(x, y, w, h);
        auto drawn = [&](auto draw) { return drawnFrom(x, y, draw); };
        const Frame whole = drawn([&] { map.drawAllLayers(); });
        // The view over the whole picture, twice: compiled, then from the
        // blocks kept.
        for (int pass = 0; pass < 2; ++pass) {
            const Frame viewed = drawn([&] { map.drawAllLayers(x, y, w, h); });
            EXPECT_EQ(firstDifference(whole, viewed, 0, 0, w, h), -1) << "pass " << pass;
        }
        // A small view inside: the same pixels within it.
        const Frame part = drawn([&] { map.drawAllLayers(x + 20, y + 12, 40, 30); });
        EXPECT_EQ(firstDifference(whole, part, 20, 12, 60, 42), -1);
    }
}

// A layer's cells as CSV: pseudo-random tiles of the 64 16 x 16 tiles of
// tiles256.png, about one cell in six empty and one in five flipped.
std::string randomCells(int count, unsigned seed) {
    std::string csv;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        const unsigned pick = (seed >> 8) % 1536;
        uint32_t gid = pick % 6 == 0 ? 0 : 1 + pick % 64;
        if (gid != 0 && pick % 5 == 0) gid |= 0x80000000u | ((pick & 64) ? 0x20000000u : 0);
        csv += (i ? "," : "") + std::to_string(gid);
    }
    return csv;
}

// An object layer of tile objects spread over the first 300 x 300 pixels of
// object space: stretched, some turned, some flipped on their side.
std::string scatteredObjects() {
    std::string objects = "<objectgroup name=\"things\">";
    for (int k = 0; k < 24; ++k) {
        const uint32_t gid = uint32_t(1 + k % 7) | (k % 3 == 0 ? 0x20000000u : 0);
        objects += "<object gid=\"" + std::to_string(gid) + "\" x=\"" +
                   std::to_string(k * 53 % 300) + "\" y=\"" + std::to_string(k * 89 % 300) +
                   "\" width=\"24\" height=\"12\" rotation=\"" + (k % 4 == 1 ? "35" : "0") + "\"/>";
    }
    return objects + "</objectgroup>";
}

TEST_F(TMXViewTest, SmallViewsOfLargerMapsShowWhatTheWholeMapShows) {
    // Maps of 40 x 40 cells of 16 x 8 pixels holding 16 x 16 tiles
    // moved by a tile offset, so that tiles reach out of their cells on
    // every side; finite, or in chunks of 16 x 16 cells; over a repeated
    // image layer, which shows where cells are empty, and under tile objects.
    struct Case {
        const char* name;
        const char* grid;
        bool chunks;
    };
    const Case cases[] = {
        {"isometric", "orientation=\"isometric\"", false},
        {"isometric in chunks", "orientation=\"isometric\"", true},
        {"staggered y odd", "orientation=\"staggered\" staggeraxis=\"y\" staggerindex=\"odd\"",
         false},
        {"staggered x even", "orientation=\"staggered\" staggeraxis=\"x\" staggerindex=\"even\"",
         true},
        {"hexagonal y even",
         "orientation=\"hexagonal\" staggeraxis=\"y\" staggerindex=\"even\" hexsidelength=\"2\"",
         false},
        {"hexagonal x odd",
         "orientation=\"hexagonal\" staggeraxis=\"x\" staggerindex=\"odd\" hexsidelength=\"4\"",
         true},
        {"orthogonal in chunks", "orientation=\"orthogonal\"", true},
    };
    constexpr int kSide = 40, kChunk = 16;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string data;
        if (c.chunks) {
            data = "<data encoding=\"csv\">";
            for (int cy = -kChunk; cy < kSide - kChunk; cy += kChunk)
                for (int cx = -kChunk; cx < kSide - kChunk; cx += kChunk)
                    data += "<chunk x=\"" + std::to_string(cx) + "\" y=\"" + std::to_string(cy) +
                            "\" width=\"16\" height=\"16\">" +
                            randomCells(kChunk * kChunk, unsigned(cx * 7 + cy)) + "</chunk>";
            data += "</data>";
        } else {
            data = "<data encoding=\"csv\">" + randomCells(kSide * kSide, 5) + "</data>";
        }
        const std::string side = std::to_string(kSide);
        const TempFile file(
            std::string("<map ") + c.grid + " infinite=\"" + (c.chunks ? "1" : "0") +
                "\" width=\"" + side + "\" height=\"" + side +
                "\" tilewidth=\"16\" tileheight=\"8\"><tileset firstgid=\"1\" "
                "tilewidth=\"16\" tileheight=\"16\"><tileoffset x=\"3\" y=\"2\"/>"
                "<image source=\"tiles256.png\"/></tileset><imagelayer name=\"sky\" "
                "offsetx=\"5\" offsety=\"3\" repeatx=\"1\" repeaty=\"1\"><image "
                "source=\"tiles256.png\"/></imagelayer><layer name=\"ground\" "
                "width=\"" +
                side + "\" height=\"" + side + "\">" + data + "</layer>" + scatteredObjects() +
                "</map>",
            ".tmx");
        TMXLoader map;
        ASSERT_TRUE(loadQuietly(map, file.path()));
        int x, y, w, h;
        map.getPixelBounds(x, y, w, h);
        // Views of 60 x 44 pixels at 5 x 5 places, from beyond the picture's
        // top-left corner to beyond its bottom-right one; each sees a small
        // part of the map.
        constexpr int kViewW = 60, kViewH = 44, kSteps = 4;
        ASSERT_GE(w, 3 * kViewW);
        ASSERT_GE(h, 3 * kViewH);
        for (int i = 0; i <= kSteps; ++i)
            for (int j = 0; j <= kSteps; ++j) {
                const int viewX = x - 20 + (w + 40 - kViewW) * j / kSteps;
                const int viewY = y - 20 + (h + 40 - kViewH) * i / kSteps;
                auto drawn = [&](auto draw) {
                    testgl::resetFrame();
                    glTranslatef(static_cast<float>(-viewX), static_cast<float>(-viewY), 0);
                    draw();
                    return testgl::frame();
                };
                const Frame whole = drawn([&] { map.drawAllLayers(); });
                const Frame part = drawn([&] { map.drawAllLayers(viewX, viewY, kViewW, kViewH); });
                EXPECT_EQ(firstDifference(whole, part, 0, 0, kViewW, kViewH), -1)
                    << "view at " << viewX << ", " << viewY;
            }
    }
}

TEST_F(TMXViewTest, AViewOutsideTheMapDrawsNothing) {
    TMXLoader map;
    ASSERT_TRUE(loadQuietly(map, "data/render/editor/layers.tmx"));
    int x, y, w, h;
    map.getPixelBounds(x, y, w, h);
    struct Case {
        const char* where;
        int viewX, viewY;
    };
    const Case cases[] = {
        {"left", x - 300, y},
        {"above", x, y - 300},
        {"right", x + w + 10, y},
        {"below", x, y + h + 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        testgl::resetFrame();
        // The view is drawn where it is; the window shows the map's corner.
        glTranslatef(static_cast<float>(-x), static_cast<float>(-y), 0);
        map.drawAllLayers(c.viewX, c.viewY, 256, 256);
        EXPECT_EQ(testgl::drawnBox(), (testgl::Box{0, 0, 0, 0}));
    }
}

TEST_F(TMXViewTest, LayersMoveByTheirParallaxForTheViewsPlace) {
    // One tile of tiles256.png (8 x 8) at column 20 of a layer whose
    // parallax factor is 0.5: for a view whose centre is c, it moves by
    // 0.5 x (c - origin).
    struct Case {
        const char* why;
        int originX;
        int viewX;
        int expectedLeft;  // in the window, the view's left edge at 0
    };
    const Case cases[] = {
        {"origin 0", 0, 100, 160 + 114 - 100},
        {"origin 28", 28, 100, 160 + 100 - 100},
        {"view centred on the origin", 228, 100, 160 - 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string csv;
        for (int i = 0; i < 64; ++i) csv += (i ? "," : "") + std::string(i == 20 ? "3" : "0");
        const TempFile file(
            "<map width=\"64\" height=\"1\" tilewidth=\"8\" tileheight=\"8\" parallaxoriginx=\"" +
                std::to_string(c.originX) +
                "\"><tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\"><image "
                "source=\"tiles256.png\"/></tileset><layer name=\"far\" width=\"64\" "
                "height=\"1\" parallaxx=\"0.5\"><data encoding=\"csv\">" +
                csv + "</data></layer></map>",
            ".tmx");
        TMXLoader map;
        ASSERT_TRUE(loadQuietly(map, file.path()));
        testgl::resetFrame();
        glTranslatef(static_cast<float>(-c.viewX), 0, 0);
        map.drawAllLayers(c.viewX, 0, testgl::kWidth, testgl::kHeight);
        EXPECT_EQ(testgl::drawnBox(), (testgl::Box{c.expectedLeft, 0, c.expectedLeft + 8, 8}));
        EXPECT_EQ(testgl::pixel(c.expectedLeft + 4, 4), tileColour(2));
    }
}

TEST_F(TMXViewTest, ViewsWalkedOverALargeMapKeepFewCompiledBlocks) {
    // 1024 x 1024 cells (1,024 blocks of 32 x 32), every one tile 1, as
    // zlib-packed base64.
    constexpr int kSide = 1024;
    std::string bytes(size_t(kSide) * kSide * 4, '\0');
    for (size_t i = 0; i < bytes.size(); i += 4) bytes[i] = 1;
    uLongf packedSize = compressBound(static_cast<uLong>(bytes.size()));
    std::string packed(packedSize, '\0');
    ASSERT_EQ(
        compress(reinterpret_cast<Bytef*>(&packed[0]), &packedSize,
                 reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size())),
        Z_OK);
    packed.resize(packedSize);
    bytes = std::string();
    const std::string side = std::to_string(kSide);
    const TempFile file("<map width=\"" + side + "\" height=\"" + side +
                            "\" tilewidth=\"8\" tileheight=\"8\">"
                            "<tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\"><image "
                            "source=\"tiles256.png\"/></tileset><layer name=\"ground\">"
                            "<data encoding=\"base64\" compression=\"zlib\">" +
                            base64_encode(reinterpret_cast<const unsigned char*>(packed.data()),
                                          static_cast<unsigned int>(packed.size())) +
                            "</data></layer></map>",
                        ".tmx");
    TMXLoader map;
    ASSERT_TRUE(loadQuietly(map, file.path()));
    // The whole map drawn once first, tile by tile: the renderer's own
    // memory for a frame of a million quads is then in use before counting.
    testgl::resetFrame();
    map.drawAllLayers();
    // Mesa's software rasteriser holds queued frames' work until it has
    // drawn them, more of it the busier the machine: finish first, so that
    // only what the map keeps is counted.
    glFinish();
    const long before = residentKiB();
    // A 1024 x 768 view walked over the whole map, as a camera would: every
    // block is seen once.
    for (int viewY = 0; viewY < kSide * 8; viewY += 768)
        for (int viewX = 0; viewX < kSide * 8; viewX += 1024) {
            testgl::resetFrame();
            glTranslatef(static_cast<float>(-viewX), static_cast<float>(-viewY), 0);
            map.drawAllLayers(viewX, viewY, 1024, 768);
            EXPECT_EQ(testgl::pixel(4, 4), tileColour(0)) << viewX << ", " << viewY;
        }
    // One view over the whole map, as a zoomed-out camera would ask: its
    // 1,024 blocks are not all compiled and kept at once.
    testgl::resetFrame();
    map.drawAllLayers(0, 0, kSide * 8, kSide * 8);
    EXPECT_EQ(testgl::pixel(4, 4), tileColour(0));
#ifdef QUIMBARA_ASAN
    GTEST_SKIP() << "freed memory stays resident under AddressSanitizer";
#endif
    glFinish();
    const long grown = residentKiB() - before;
    // Keeping every block seen would take 1,024 blocks of 64 KiB; at most 256
    // are kept, and a view needing more is drawn tile by tile.
    EXPECT_LT(grown, 40 * 1024) << "KiB";
}

// A game's sprites between layers: drawing a view's top-level layers in two
// calls, a marker between them, gives the picture of the whole view drawn
// with the upper layers hidden, the marker, then the upper layers alone.
// Every orientation, split at every top-level index (groups, object groups
// and image layers among them), views over the whole picture and over part
// of it.
TEST_F(TMXViewTest, LayersDrawnInTwoCallsComposeAsOneView) {
    const char* const maps[] = {
        "features_orthogonal.tmx",
        "features_isometric.tmx",
        "features_staggered_x_even.tmx",
        "features_staggered_y_odd.tmx",
        "features_hexagonal_x_odd.tmx",
        "features_hexagonal_y_even.tmx",
        "layers.tmx",
        "objects.tmx",
        "imagerepeat_xy.tmx",
    };
    const auto marker = [] {
        glDisable(GL_TEXTURE_2D);
        glColor4f(1, 0, 1, 0.5f);
        glBegin(GL_QUADS);
        glVertex2f(6, 4);
        glVertex2f(50, 4);
        glVertex2f(50, 30);
        glVertex2f(6, 30);
        glEnd();
        glColor4f(1, 1, 1, 1);
        glEnable(GL_TEXTURE_2D);
    };
    for (const char* name : maps) {
        SCOPED_TRACE(name);
        TMXLoader map;
        ASSERT_TRUE(loadQuietly(map, std::string("data/render/editor/") + name));
        // Top-level layers only are hidden for the reference, and names
        // repeat at other depths, so their flags are set directly: the map
        // may change in nothing else while it is drawn.
        std::vector<TMXLayer>& top = const_cast<TMXMap&>(map.getMap()).layers;
        const int n = static_cast<int>(top.size());
        ASSERT_GE(n, 2);
        int x, y, w, h;
        map.getPixelBounds(x, y, w, h);
        const int views[][4] = {{x, y, w, h}, {x + 5, y + 3, w / 2 + 1, h / 2 + 1}};
        for (const auto& v : views)
            for (int k = -1; k < n; ++k) {
                SCOPED_TRACE("split after " + std::to_string(k) + ", view at " +
                             std::to_string(v[0]) + ", " + std::to_string(v[1]));
                auto drawn = [&](auto draw) { return drawnFrom(v[0], v[1], draw); };
                const Frame split = drawn([&] {
                    map.drawLayers(0, k, v[0], v[1], v[2], v[3]);
                    marker();
                    map.drawLayers(k + 1, n - 1, v[0], v[1], v[2], v[3]);
                });
                // The reference hides the top-level layers of the other part.
                std::vector<bool> shown;
                for (const TMXLayer& layer : top) shown.push_back(layer.visible);
                auto showOnly = [&](int from, int to) {
                    for (int i = 0; i < n; ++i)
                        top[size_t(i)].visible = shown[size_t(i)] && i >= from && i <= to;
                };
                const Frame reference = drawn([&] {
                    showOnly(0, k);
                    map.drawAllLayers(v[0], v[1], v[2], v[3]);
                    marker();
                    showOnly(k + 1, n - 1);
                    map.drawAllLayers(v[0], v[1], v[2], v[3]);
                });
                for (int i = 0; i < n; ++i) top[size_t(i)].visible = shown[size_t(i)];
                EXPECT_EQ(firstDifference(split, reference, 0, 0, v[2], v[3]), -1);
            }
    }
}

TEST_F(TMXViewTest, LayerRangesAreClampedAndEmptyRangesDrawNothing) {
    TMXLoader map;
    ASSERT_TRUE(loadQuietly(map, "data/render/editor/features_orthogonal.tmx"));
    const int n = static_cast<int>(map.getMap().layers.size());
    int x, y, w, h;
    map.getPixelBounds(x, y, w, h);
    auto drawn = [&](auto draw) { return drawnFrom(x, y, draw); };
    const Frame all = drawn([&] { map.drawAllLayers(x, y, w, h); });
    ASSERT_FALSE(testgl::drawnBox() == (testgl::Box{0, 0, 0, 0}));
    struct Range {
        int first, last;
        bool everything;  // else nothing
    };
    const Range ranges[] = {
        {0, n - 1, true},  {-5, n + 5, true}, {INT_MIN, INT_MAX, true},  {1, 0, false},
        {n, n + 3, false}, {-3, -1, false},   {INT_MAX, INT_MIN, false},
    };
    for (const Range& r : ranges) {
        SCOPED_TRACE(std::to_string(r.first) + " to " + std::to_string(r.last));
        const Frame got = drawn([&] { map.drawLayers(r.first, r.last, x, y, w, h); });
        if (r.everything)
            EXPECT_EQ(firstDifference(all, got, 0, 0, w, h), -1);
        else
            EXPECT_EQ(testgl::drawnBox(), (testgl::Box{0, 0, 0, 0}));
    }
}

// The layers between two names, inside groups: for every stretch two names
// give, drawing it in one call shows what drawing every layer with the
// others hidden shows, and drawing it in two calls cut anywhere shows the
// same. Through a view of the whole picture and a view of part of it (where
// the groups' parallax moves their layers), and through a turned camera.
TEST_F(TMXViewTest, LayersBetweenTwoNamesDrawAsTheWholeMapDrawsThem) {
    TMXLoader map;
    ASSERT_TRUE(loadQuietly(map, "data/render/editor/groups.tmx"));
    // Only visibility changes while the map is drawn.
    TMXMap& model = const_cast<TMXMap&>(map.getMap());
    const std::vector<teststretch::Named> named = teststretch::namedLayers(model);
    int x, y, w, h;
    map.getPixelBounds(x, y, w, h);
    quimbara::Camera2D camera(testgl::kWidth, testgl::kHeight);
    camera.setTarget(float(x + w / 2), float(y + h / 2));
    camera.setZoom(1.5f);
    camera.setRotation(20);
    struct Way {
        const char* what;
        int view[4];  // or, with no size, through the camera
    };
    const Way ways[] = {
        {"whole picture", {x, y, w, h}},
        {"part", {x + 5, y + 3, w / 2 + 1, h / 2 + 1}},
        {"camera", {0, 0, 0, 0}},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        const int* v = way.view;
        const bool byCamera = v[2] == 0;
        auto drawn = [&](auto draw) {
            testgl::resetFrame();
            if (byCamera)
                camera.apply();
            else
                glTranslatef(float(-v[0]), float(-v[1]), 0);
            draw();
            return testgl::frame();
        };
        auto between = [&](const std::string& first, const std::string& last) {
            return byCamera ? map.drawLayersBetween(first, last, camera)
                            : map.drawLayersBetween(first, last, v[0], v[1], v[2], v[3]);
        };
        auto all = [&] {
            if (byCamera)
                map.drawAllLayers(camera);
            else
                map.drawAllLayers(v[0], v[1], v[2], v[3]);
        };
        drawn(all);
        ASSERT_FALSE(testgl::drawnBox() == (testgl::Box{0, 0, 0, 0}));
        for (const teststretch::Stretch& s : teststretch::stretches(named)) {
            SCOPED_TRACE(s.first + " to " + s.last);
            const Frame reference = drawn([&] {
                const teststretch::ShowOnly only(model, s.from, s.to);
                all();
            });
            const Frame one = drawn([&] { EXPECT_TRUE(between(s.first, s.last)); });
            EXPECT_EQ(firstDifference(reference, one, 0, 0, testgl::kWidth, testgl::kHeight), -1);
            for (const teststretch::Cut& cut : teststretch::cuts(named, s)) {
                SCOPED_TRACE("cut after " + cut.upTo);
                const Frame two = drawn([&] {
                    EXPECT_TRUE(between(s.first, cut.upTo));
                    EXPECT_TRUE(between(cut.next, s.last));
                });
                EXPECT_EQ(firstDifference(one, two, 0, 0, testgl::kWidth, testgl::kHeight), -1);
            }
        }
    }
}

// Names that give no stretch draw nothing and answer false; hostile views
// of a stretch draw what drawAllLayers draws through them.
TEST_F(TMXViewTest, LayersBetweenNamesThatGiveNoStretchDrawNothing) {
    TMXLoader map;
    ASSERT_TRUE(loadQuietly(map, "data/render/editor/groups.tmx"));
    int x, y, w, h;
    map.getPixelBounds(x, y, w, h);
    const struct {
        const char* first;
        const char* last;
    } refused[] = {
        {"floor", "no such layer"}, {"no such layer", "top"}, {"", "top"},     {"floor", ""},
        {"sky", "floor"},           {"inner", "walls"},       {"top", "roof"}, {"Floor", "top"},
    };
    quimbara::Camera2D camera(testgl::kWidth, testgl::kHeight);
    for (const auto& r : refused) {
        SCOPED_TRACE(std::string(r.first) + " to " + r.last);
        drawnFrom(x, y, [&] { EXPECT_FALSE(map.drawLayersBetween(r.first, r.last, x, y, w, h)); });
        EXPECT_EQ(testgl::drawnBox(), (testgl::Box{0, 0, 0, 0}));
        testgl::resetFrame();
        camera.apply();
        EXPECT_FALSE(map.drawLayersBetween(r.first, r.last, camera));
        EXPECT_EQ(testgl::drawnBox(), (testgl::Box{0, 0, 0, 0}));
    }
    const int views[][4] = {
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {x, y, 0, h},       {x, y, w, -5},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {x, y, INT_MIN, 1}, {-1000000000, y, INT_MAX, h},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " +
                     std::to_string(v[2]) + ", " + std::to_string(v[3]));
        const Frame all = drawnFrom(x, y, [&] { map.drawAllLayers(v[0], v[1], v[2], v[3]); });
        const Frame between = drawnFrom(x, y, [&] {
            EXPECT_TRUE(map.drawLayersBetween("floor", "top", v[0], v[1], v[2], v[3]));
        });
        EXPECT_EQ(firstDifference(all, between, 0, 0, testgl::kWidth, testgl::kHeight), -1);
    }
    // A camera zoomed far out sees a view of millions of pixels.
    camera.setZoom(1e-6f);
    testgl::resetFrame();
    camera.apply();
    map.drawAllLayers(camera);
    const Frame all = testgl::frame();
    testgl::resetFrame();
    camera.apply();
    EXPECT_TRUE(map.drawLayersBetween("floor", "top", camera));
    EXPECT_EQ(firstDifference(all, testgl::frame(), 0, 0, testgl::kWidth, testgl::kHeight), -1);
}
