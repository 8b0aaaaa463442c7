// Camera2D: where world points land on the window under target, offset,
// zoom and rotation and the way back, the world rectangle the window
// shows, keeping the view inside a map, refused values, and drawing a map
// through a camera (real pixels, tests/support/GLContext.h).
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Camera2D.h"
#include "CaptureStdout.h"
#include "GLContext.h"
#include "TMXLoader.h"
#include "TempFile.h"
#include "TestMaps.h"

using quimbara::Camera2D;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// One camera set-up (a shot) of the tables below, over an 800 x 600 window.
struct Shot {
    float targetX, targetY, zoom, rotation;
    bool offsetSet;
    float offsetX, offsetY;
};

const Shot kSetups[] = {
    {0, 0, 1, 0, false, 0, 0},        {320, 200, 1, 0, false, 0, 0},
    {320, 200, 2.5f, 0, false, 0, 0}, {320, 200, 0.25f, 0, false, 0, 0},
    {320, 200, 1, 90, false, 0, 0},   {-50, 1e4f, 3, 33, false, 0, 0},
    {10, 20, 0.5f, -135, true, 0, 0}, {10, 20, 1.75f, 200, true, 700, 100},
};

Camera2D cameraFor(const Shot& s) {
    Camera2D camera(800, 600);
    camera.setTarget(s.targetX, s.targetY);
    camera.setZoom(s.zoom);
    camera.setRotation(s.rotation);
    if (s.offsetSet) camera.setOffset(s.offsetX, s.offsetY);
    return camera;
}

std::string describe(const Shot& s) {
    return "target " + std::to_string(s.targetX) + "," + std::to_string(s.targetY) + " zoom " +
           std::to_string(s.zoom) + " rotation " + std::to_string(s.rotation);
}

}  // namespace

TEST(Camera2DTest, PlacesWorldPointsByTargetOffsetZoomAndRotation) {
    struct Case {
        Shot shot;
        float wx, wy, sx, sy;
    };
    const Case cases[] = {
        // The target sits at the window's centre until an offset is set.
        {{0, 0, 1, 0, false, 0, 0}, 0, 0, 400, 300},
        {{0, 0, 1, 0, false, 0, 0}, -400, -300, 0, 0},
        {{100, 50, 1, 0, true, 0, 0}, 100, 50, 0, 0},
        // Zoom scales about the offset.
        {{100, 50, 2, 0, false, 0, 0}, 110, 45, 420, 290},
        // A positive rotation turns the world clockwise on the window:
        // world +x points down the window.
        {{100, 50, 2, 90, false, 0, 0}, 110, 50, 400, 320},
        {{100, 50, 1, 180, true, 10, 10}, 101, 52, 9, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.shot));
        const Camera2D camera = cameraFor(c.shot);
        float sx = 0, sy = 0;
        camera.worldToScreen(c.wx, c.wy, sx, sy);
        EXPECT_NEAR(sx, c.sx, 1e-3);
        EXPECT_NEAR(sy, c.sy, 1e-3);
    }
}

TEST(Camera2DTest, ScreenToWorldAndBackIsTheIdentity) {
    const float points[][2] = {{0, 0}, {800, 600}, {400, 300}, {13.5f, 577}, {-250, 1200}};
    for (const Shot& s : kSetups) {
        SCOPED_TRACE(describe(s));
        const Camera2D camera = cameraFor(s);
        for (const auto& p : points) {
            float wx = 0, wy = 0, sx = 0, sy = 0;
            camera.screenToWorld(p[0], p[1], wx, wy);
            camera.worldToScreen(wx, wy, sx, sy);
            EXPECT_NEAR(sx, p[0], 1e-2) << "from " << p[0] << "," << p[1];
            EXPECT_NEAR(sy, p[1], 1e-2) << "from " << p[0] << "," << p[1];
        }
    }
}

// OpenGL applies the matrix to column vectors: it must put points where
// worldToScreen does.
TEST(Camera2DTest, MatrixAgreesWithWorldToScreen) {
    for (const Shot& s : kSetups) {
        SCOPED_TRACE(describe(s));
        const Camera2D camera = cameraFor(s);
        float m[16];
        camera.matrix(m);
        const float wx = 123.5f, wy = -77;
        float sx = 0, sy = 0;
        camera.worldToScreen(wx, wy, sx, sy);
        EXPECT_NEAR(m[0] * wx + m[4] * wy + m[12], sx, 1e-2);
        EXPECT_NEAR(m[1] * wx + m[5] * wy + m[13], sy, 1e-2);
    }
}

// Every window corner's world point lies in the visible rectangle, and
// each of its sides is reached by a corner: it is the tightest box.
TEST(Camera2DTest, VisibleRectIsTheSmallestBoxHoldingTheWindowsCorners) {
    const float corners[4][2] = {{0, 0}, {800, 0}, {800, 600}, {0, 600}};
    for (const Shot& s : kSetups) {
        SCOPED_TRACE(describe(s));
        const Camera2D camera = cameraFor(s);
        float x = 0, y = 0, w = 0, h = 0;
        camera.visibleRect(x, y, w, h);
        const float tolerance = 1e-3f * std::max(1.0f, std::max(std::abs(x), std::abs(y)));
        bool left = false, top = false, right = false, bottom = false;
        for (const auto& c : corners) {
            float wx = 0, wy = 0;
            camera.screenToWorld(c[0], c[1], wx, wy);
            EXPECT_GE(wx, x - tolerance);
            EXPECT_LE(wx, x + w + tolerance);
            EXPECT_GE(wy, y - tolerance);
            EXPECT_LE(wy, y + h + tolerance);
            left |= std::abs(wx - x) <= tolerance;
            right |= std::abs(wx - (x + w)) <= tolerance;
            top |= std::abs(wy - y) <= tolerance;
            bottom |= std::abs(wy - (y + h)) <= tolerance;
        }
        EXPECT_TRUE(left && right && top && bottom);
    }
    // Known sizes: zoom divides, a quarter turn swaps the sides.
    Camera2D camera(800, 600);
    camera.setZoom(2);
    camera.setRotation(90);
    float x = 0, y = 0, w = 0, h = 0;
    camera.visibleRect(x, y, w, h);
    // 800 x 600 window pixels are 400 x 300 world pixels, on their side.
    EXPECT_NEAR(w, 300, 1e-3);
    EXPECT_NEAR(h, 400, 1e-3);
    EXPECT_NEAR(x, -150, 1e-3);
    EXPECT_NEAR(y, -200, 1e-3);
}

// The view the map faces paint: whole map pixels, the smallest such
// rectangle around the visible one (exactly the window at zoom 1 on whole
// pixels), and a view of the origin for a camera too far out to name one.
TEST(Camera2DTest, PixelViewIsTheVisibleRectGrownToWholePixels) {
    for (const Shot& s : kSetups) {
        SCOPED_TRACE(describe(s));
        const Camera2D camera = cameraFor(s);
        float x = 0, y = 0, w = 0, h = 0;
        camera.visibleRect(x, y, w, h);
        int px = 0, py = 0, pw = 0, ph = 0;
        camera.pixelView(px, py, pw, ph);
        EXPECT_EQ(px, int(std::floor(x)));
        EXPECT_EQ(py, int(std::floor(y)));
        EXPECT_EQ(px + pw, int(std::ceil(double(x) + w)));
        EXPECT_EQ(py + ph, int(std::ceil(double(y) + h)));
    }
    Camera2D camera(800, 600);
    camera.setTarget(400, 300);
    int x = -1, y = -1, w = 0, h = 0;
    camera.pixelView(x, y, w, h);
    EXPECT_EQ(std::vector<int>({x, y, w, h}), std::vector<int>({0, 0, 800, 600}));
    camera.setTarget(400.25f, 299.5f);
    camera.pixelView(x, y, w, h);
    EXPECT_EQ(std::vector<int>({x, y, w, h}), std::vector<int>({0, -1, 801, 601}));
    // Beyond int's range the view's corner is the nearest int, not undefined.
    camera.setTarget(1e30f, -1e30f);
    camera.pixelView(x, y, w, h);
    EXPECT_EQ(x, std::numeric_limits<int>::max());
    EXPECT_EQ(y, std::numeric_limits<int>::min());
}

TEST(Camera2DTest, ClampToKeepsTheViewInsideOrCentresIt) {
    struct Case {
        const char* what;
        float zoom, rotation, targetX, targetY;
        float rect[4];
        float wantX, wantY;
    };
    const Case cases[] = {
        {"inside already", 1, 0, 500, 400, {0, 0, 1000, 800}, 500, 400},
        {"past the top-left", 1, 0, 10, -40, {0, 0, 1000, 800}, 400, 300},
        {"past the bottom-right", 1, 0, 990, 790, {0, 0, 1000, 800}, 600, 500},
        {"a map that does not start at 0", 1, 0, 0, 0, {-64, 32, 1000, 800}, 336, 332},
        {"zoomed in, the view is smaller", 2, 0, 0, 0, {0, 0, 1000, 800}, 200, 150},
        {"narrower than the view: centred across", 1, 0, 0, 0, {0, 0, 200, 800}, 100, 300},
        {"smaller both ways: centred", 1, 0, 55, 66, {0, 0, 300, 100}, 150, 50},
        {"a quarter turn swaps the view's sides", 1, 90, 0, 0, {0, 0, 1000, 800}, 300, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera2D camera(800, 600);
        camera.setZoom(c.zoom);
        camera.setRotation(c.rotation);
        camera.setTarget(c.targetX, c.targetY);
        camera.clampTo(c.rect[0], c.rect[1], c.rect[2], c.rect[3]);
        EXPECT_NEAR(camera.targetX(), c.wantX, 1e-3);
        EXPECT_NEAR(camera.targetY(), c.wantY, 1e-3);
    }
}

TEST(Camera2DTest, AnOffsetNeverSetFollowsTheWindowsCentre) {
    Camera2D following(800, 600);
    following.setWindowSize(1024, 768);
    EXPECT_EQ(following.offsetX(), 512);
    EXPECT_EQ(following.offsetY(), 384);
    Camera2D fixed(800, 600);
    fixed.setOffset(10, 20);
    fixed.setWindowSize(1024, 768);
    EXPECT_EQ(fixed.offsetX(), 10);
    EXPECT_EQ(fixed.offsetY(), 20);
    float x = 0, y = 0, w = 0, h = 0;
    fixed.visibleRect(x, y, w, h);
    EXPECT_NEAR(w, 1024, 1e-3);
    EXPECT_NEAR(h, 768, 1e-3);
}

// Values a camera cannot use keep the old ones, and what it answers stays
// a number.
TEST(Camera2DTest, RefusesValuesItCannotUse) {
    const float inf = std::numeric_limits<float>::infinity();
    Camera2D camera(800, 600);
    camera.setTarget(40, 30);
    camera.setZoom(2);
    camera.setRotation(30);
    camera.setOffset(100, 100);
    for (float bad : {0.0f, -1.0f, kNaN, inf}) camera.setZoom(bad);
    camera.setTarget(kNaN, 5);
    camera.setTarget(4, inf);
    camera.setRotation(kNaN);
    camera.setOffset(-inf, 0);
    camera.setWindowSize(0, 600);
    camera.setWindowSize(800, -3);
    camera.clampTo(kNaN, 0, 100, 100);
    camera.clampTo(0, 0, 0, 100);
    camera.clampTo(0, 0, 100, -inf);
    EXPECT_EQ(camera.zoom(), 2);
    EXPECT_EQ(camera.targetX(), 40);
    EXPECT_EQ(camera.targetY(), 30);
    EXPECT_EQ(camera.rotation(), 30);
    EXPECT_EQ(camera.offsetX(), 100);
    EXPECT_EQ(camera.windowWidth(), 800);
    EXPECT_EQ(camera.windowHeight(), 600);
    // A window given no area still has one pixel.
    EXPECT_EQ(Camera2D(0, -5).windowWidth(), 1);

    // A far target and a tiny zoom still give numbers.
    camera.setTarget(3e38f, -3e38f);
    camera.setZoom(1e-30f);
    float x = 0, y = 0, w = 0, h = 0;
    camera.visibleRect(x, y, w, h);
    EXPECT_FALSE(std::isnan(x) || std::isnan(y) || std::isnan(w) || std::isnan(h));
}

namespace {

constexpr int kCells = 64, kCell = 8;
constexpr int kSeamPixels = 4;

int differingPixels(const std::vector<testgl::Rgba>& a, const std::vector<testgl::Rgba>& b) {
    int count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) count += a[i] == b[i] ? 0 : 1;
    return count;
}

// Tile k of the map below: neighbours differ.
int tileOf(int col, int row) { return (col * 7 + row * 3) % 256; }

// A 64 x 64 map of 8 x 8 cells, larger than the window from the cameras
// below, each cell a tile of its own colour.
std::string bigMap() {
    TestMap map;
    map.width = map.height = kCells;
    map.tileWidth = map.tileHeight = kCell;
    std::vector<uint32_t> gids;
    for (int row = 0; row < kCells; ++row)
        for (int col = 0; col < kCells; ++col) gids.push_back(uint32_t(1 + tileOf(col, row)));
    map.layers = {csvLayer("ground", kCells, kCells, gids)};
    return map.text();
}

}  // namespace

class Camera2DDrawTest : public GLTest {};

// The map drawn through a camera's view shows what the whole map shows
// under the camera's transform, and a cell's colour lands where
// worldToScreen puts the cell's centre.
TEST_F(Camera2DDrawTest, AMapDrawnThroughACameraShowsWhatTheCameraSees) {
    const TempFile file(bigMap(), ".tmx");
    TMXLoader map;
    CaptureStdout out;
    ASSERT_TRUE(map.loadMap(file.name()));
    out.stop();
    const Shot shots[] = {
        {128, 128, 1, 0, false, 0, 0},
        {300, 260, 2, 0, false, 0, 0},
        {320, 300, 1.5f, 30, false, 0, 0},
        {200, 400, 0.75f, -100, true, 40, 200},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(describe(s));
        Camera2D camera(testgl::kWidth, testgl::kHeight);
        camera.setTarget(s.targetX, s.targetY);
        camera.setZoom(s.zoom);
        camera.setRotation(s.rotation);
        if (s.offsetSet) camera.setOffset(s.offsetX, s.offsetY);
        testgl::resetFrame();
        camera.apply();
        map.drawAllLayers();
        const std::vector<testgl::Rgba> whole = testgl::frame();
        testgl::resetFrame();
        camera.apply();
        map.drawAllLayers(camera);
        // Turned tiles' seams fall a pixel apart between the tile-by-tile
        // drawing and the compiled blocks of a view; a tile left out of the
        // view would differ in dozens of pixels.
        EXPECT_LE(differingPixels(whole, testgl::frame()), kSeamPixels);

        // The cell under the target, which the window shows at the offset.
        const int col = int(s.targetX) / kCell, row = int(s.targetY) / kCell;
        float sx = 0, sy = 0;
        camera.worldToScreen((col + 0.5f) * kCell, (row + 0.5f) * kCell, sx, sy);
        ASSERT_TRUE(sx >= 0 && sx < testgl::kWidth && sy >= 0 && sy < testgl::kHeight);
        EXPECT_EQ(testgl::pixel(int(sx), int(sy)).r, tileOf(col, row));
    }
}

// Layers drawn through a camera in two ranges compose as all of them.
TEST_F(Camera2DDrawTest, LayerRangesThroughACameraComposeAsTheWholeView) {
    TestMap layered;
    layered.width = layered.height = 20;
    std::vector<uint32_t> ground(400, 5), top(400, 0);
    for (size_t i = 0; i < top.size(); i += 3) top[i] = 9;
    layered.layers = {csvLayer("ground", 20, 20, ground), csvLayer("top", 20, 20, top)};
    const TempFile file(layered.text(), ".tmx");
    TMXLoader map;
    CaptureStdout out;
    ASSERT_TRUE(map.loadMap(file.name()));
    out.stop();
    Camera2D camera(testgl::kWidth, testgl::kHeight);
    camera.setTarget(150, 170);
    camera.setZoom(1.25f);
    camera.setRotation(15);
    testgl::resetFrame();
    camera.apply();
    map.drawAllLayers(camera);
    const std::vector<testgl::Rgba> whole = testgl::frame();
    testgl::resetFrame();
    camera.apply();
    map.drawLayers(0, 0, camera);
    map.drawLayers(1, 1, camera);
    EXPECT_EQ(differingPixels(whole, testgl::frame()), 0);
}
