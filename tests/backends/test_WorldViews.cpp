// Worlds drawn through the gl3 and sdl2 backends' world views (Gl3WorldView
// on an OpenGL 3.3 core context on EGL, SdlWorldView on SDL2's software
// renderer), checked on the pixels they draw against the same backend's map
// view drawing one big map of the world's cells (tests/data/world/, made by
// scripts/make_world_fixtures.py).
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "BackendTargets.h"
#include "CaptureStdout.h"
#include "Gl3WorldView.h"
#include "MapFolder.h"
#include "SdlWorldView.h"
#include "TMXProject.h"

namespace {

using testtargets::Pixels;

constexpr int kWidth = 128, kHeight = 128;
const std::string kWorld = TEST_DATA_DIR "/world/";
constexpr int kSpan = 32;                     // world pixels per map side
constexpr int kOriginX = -32, kOriginY = 16;  // the big map's corner in the world

struct Gl3Worlds {
    using Target = testtargets::Gl3Target;
    using MapView = quimbara::Gl3MapView;
    using WorldView = quimbara::Gl3WorldView;
    static std::unique_ptr<MapView> makeMap(Target&) { return std::make_unique<MapView>(); }
    static std::unique_ptr<WorldView> makeWorld(Target&) { return std::make_unique<WorldView>(); }
};

struct SdlWorlds {
    using Target = testtargets::SdlTarget;
    using MapView = quimbara::SdlMapView;
    using WorldView = quimbara::SdlWorldView;
    static std::unique_ptr<MapView> makeMap(Target& target) {
        return std::make_unique<MapView>(target.renderer());
    }
    static std::unique_ptr<WorldView> makeWorld(Target& target) {
        return std::make_unique<WorldView>(target.renderer());
    }
};

template <typename Backend>
class WorldViewsTest : public testing::Test {
protected:
    using MapView = typename Backend::MapView;
    using WorldView = typename Backend::WorldView;

    void SetUp() override {
        ASSERT_TRUE(target.open(kWidth, kHeight));
        world = Backend::makeWorld(target);
    }

    // A map view of one file, loaded.
    std::unique_ptr<MapView> loadedMap(const std::string& path) {
        std::unique_ptr<MapView> view = Backend::makeMap(target);
        EXPECT_TRUE(view->load(path)) << view->problem();
        return view;
    }
    bool loadWorld(const std::string& path) {
        CaptureStdout out;
        const bool read = world->load(path);
        logged += out.stop();
        return read;
    }
    // Layers first..last (-1, -1: all) of the maps a view of world pixels
    // sees, the view's corner at the target's; the maps' lines (loads
    // happen in the draw) are kept in `logged`.
    Pixels drawWorld(double x, double y, double w, double h, int first = -1, int last = -1) {
        target.clear();
        CaptureStdout out;
        if (first < 0)
            world->drawAllLayers(x, y, w, h);
        else
            world->drawLayers(first, last, x, y, w, h);
        logged += out.stop();
        return target.read();
    }
    // A map view drawn with map pixel (x, y) at the target's corner.
    Pixels drawMap(MapView& map, int x, int y) {
        target.clear();
        map.drawAllLayers(x, y, kWidth, kHeight);
        return target.read();
    }

    typename Backend::Target target;
    std::unique_ptr<WorldView> world;
    std::string logged;
};

using Backends = testing::Types<Gl3Worlds, SdlWorlds>;
TYPED_TEST_SUITE(WorldViewsTest, Backends);

// How many pixels of a w x h rectangle at (x, y) of the target differ.
size_t differingIn(const Pixels& got, const Pixels& want, int x, int y, int w, int h) {
    size_t differing = 0;
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col) {
            const size_t i = (size_t(row) * kWidth + size_t(col)) * 4;
            differing += got[i] != want[i] || got[i + 1] != want[i + 1] ||
                         got[i + 2] != want[i + 2] || got[i + 3] != want[i + 3];
        }
    return differing;
}

size_t opaqueIn(const Pixels& pixels, int x, int y, int w, int h) {
    size_t opaque = 0;
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col)
            opaque += pixels[(size_t(row) * kWidth + size_t(col)) * 4 + 3] == 255;
    return opaque;
}

// Views crossing the maps' borders show what the same views of one map of
// the same cells show, pixel for pixel, through layer ranges too. A view's
// corner off the pixel grid is taken to the whole pixel at or before it.
TYPED_TEST(WorldViewsTest, ViewsAcrossBordersShowWhatOneBigMapShows) {
    ASSERT_TRUE(this->loadWorld(kWorld + "world.world")) << this->world->problem();
    const std::unique_ptr<typename TestFixture::MapView> big = this->loadedMap(kWorld + "big.tmx");
    const struct {
        const char* what;
        double x, y, w, h;
        int first, last;
    } views[] = {
        {"the whole world", -32, 16, 96, 96, -1, -1},
        {"across four maps", -20, 30, 50, 45, -1, -1},
        {"across the pattern's column", 10, 60, 40, 70, -1, -1},
        {"partly outside the world", -50, 0, 30, 30, -1, -1},
        {"off the pixel grid", -13.25, 21.75, 64, 64, -1, -1},
        {"one layer of four maps", -20, 30, 50, 45, 0, 0},
    };
    for (const auto& v : views) {
        const int x = int(std::floor(v.x)), y = int(std::floor(v.y));
        const Pixels want = this->drawMap(*big, x - kOriginX, y - kOriginY);
        const Pixels got = this->drawWorld(v.x, v.y, v.w, v.h, v.first, v.last);
        const int w = int(v.w), h = int(v.h);
        ASSERT_GT(opaqueIn(want, 0, 0, w, h), 0u) << v.what;
        // Only the view is compared: beyond it each side may draw more.
        EXPECT_EQ(differingIn(got, want, 0, 0, w, h), 0u) << v.what;
    }
    EXPECT_EQ(this->world->loadedCount(), this->world->world().maps().size());
}

// A missing map and a broken one are drawn as nothing, reported once each,
// and the map beside them is drawn where it belongs.
TYPED_TEST(WorldViewsTest, MissingAndBrokenMapsDrawNothingAndTheRestIsDrawn) {
    ASSERT_TRUE(this->loadWorld(kWorld + "broken.world")) << this->world->problem();
    const std::unique_ptr<typename TestFixture::MapView> good =
        this->loadedMap(kWorld + "map00.tmx");
    // broken.world: missing.tmx at (0, 0), broken.tmx at (32, 0), map00.tmx
    // at (0, 32).
    const Pixels want = this->drawMap(*good, 0, -kSpan);
    ASSERT_GT(opaqueIn(want, 0, kSpan, kSpan, kSpan), 0u);
    for (int frame = 0; frame < 2; ++frame) {
        const Pixels got = this->drawWorld(0, 0, 2 * kSpan, 2 * kSpan);
        EXPECT_EQ(opaqueIn(got, 0, 0, 2 * kSpan, kSpan), 0u) << "frame " << frame;
        EXPECT_EQ(differingIn(got, want, 0, 0, 2 * kSpan, 2 * kSpan), 0u) << "frame " << frame;
    }
    EXPECT_EQ(this->world->loadedCount(), 1u);
    EXPECT_TRUE(this->world->isLoaded(2));
    size_t warnings = 0;
    for (const std::string& line : splitLines(this->logged))
        warnings += line.rfind("Warning: world map ", 0) == 0;
    EXPECT_EQ(warnings, 2u) << this->logged;
}

}  // namespace

namespace {

// A world copied to another folder with its map, beside a picture of the
// same name as one under the working directory's data/maps/: the world's
// maps draw the copy's picture, as the editor shows them.
TYPED_TEST(WorldViewsTest, MapsFindTheirFilesBesideThemselves) {
    using namespace mapfolder;
    constexpr uint32_t kUsual = 0x2050c0, kCopy = 0xd08020;
    TempFolder root;
    root.write("data/maps/pic.bmp", solidBmp(kTile, kTile, kUsual));
    root.write("copy/pic.bmp", solidBmp(kTile, kTile, kCopy));
    root.write("copy/map.tmx", twoCellMap(embeddedTileset("pic.bmp"), "1"));
    root.write("copy/copy.world",
               "{\"maps\": [{\"fileName\": \"map.tmx\", \"x\": 0, \"y\": 0, \"width\": " +
                   std::to_string(2 * kTile) + ", \"height\": " + std::to_string(kTile) +
                   "}], \"type\": \"world\"}");
    const WorkingDirectory inRoot(root.path());
    ASSERT_TRUE(inRoot.entered());
    ASSERT_TRUE(this->loadWorld("copy/copy.world")) << this->world->problem();
    const Pixels drawn = this->drawWorld(0, 0, kWidth, kHeight);
    const uint8_t* p = &drawn[(size_t(4) * kWidth + 4) * 4];
    EXPECT_EQ(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2], kCopy) << this->logged;
    EXPECT_EQ(p[3], 255);
}

// A project given to a world view reaches every map it loads, as it does a
// map view; without one the maps are as their files say. The project's
// map (tests/data/project/) is of class Stats, whose member "name"
// defaults to "none".
TYPED_TEST(WorldViewsTest, AProjectReachesEveryMapLoaded) {
    using namespace mapfolder;
    auto project = std::make_shared<quimbara::TMXProject>();
    ASSERT_TRUE(project->load(TEST_DATA_DIR "/project/types.tiled-project")) << project->problem();
    TempFolder root;
    for (const char* file : {"map.tmx", "sheet.png"}) {
        std::ifstream in(std::string(TEST_DATA_DIR "/project/") + file, std::ios::binary);
        root.write(file, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    root.write("project.world",
               "{\"maps\": [{\"fileName\": \"map.tmx\", \"x\": 0, \"y\": 0, \"width\": 32, "
               "\"height\": 16}], \"type\": \"world\"}");
    const WorkingDirectory inRoot(root.path());
    ASSERT_TRUE(inRoot.entered());

    std::unique_ptr<typename TestFixture::MapView> view = TypeParam::makeMap(this->target);
    view->setProject(project);
    ASSERT_TRUE(view->load("map.tmx")) << view->problem();
    EXPECT_EQ(view->getMapProperties().getString("name"), "none");

    for (const bool given : {true, false}) {
        this->world->setProject(given ? project : nullptr);
        ASSERT_TRUE(this->loadWorld("project.world")) << this->world->problem();
        this->drawWorld(0, 0, kWidth, kHeight);
        ASSERT_NE(this->world->mapView(0), nullptr) << this->logged;
        EXPECT_EQ(this->world->mapView(0)->getMapProperties().getString("name", "unset"),
                  given ? "none" : "unset");
    }
}

}  // namespace
