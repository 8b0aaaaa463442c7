// Worlds of the map editor: TMXWorld reading .world files (listed maps,
// patterns, hostile worlds), and WorldView drawing them through moving views
// on real pixels, compared with one map holding the same cells. Fixtures:
// tests/data/world/ (scripts/make_world_fixtures.py).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CaptureStdout.h"
#include "GLContext.h"
#include "TMXLoader.h"
#include "TMXWorld.h"
#include "WorldView.h"

namespace fs = std::filesystem;
using quimbara::TMXWorld;
using quimbara::WorldMap;
using quimbara::WorldView;

namespace {

const std::string kWorld = "data/world/";
constexpr double kSpan = 32;                     // world pixels per map side
constexpr double kOriginX = -32, kOriginY = 16;  // the first map's corner

// Reads a world with its lines kept off the test's output; the lines.
std::string loadQuietly(TMXWorld& world, const std::string& path, bool& read) {
    CaptureStdout out;
    read = world.load(path);
    return out.stop();
}

std::vector<std::string> fileNames(const TMXWorld& world) {
    std::vector<std::string> names;
    for (const WorldMap& map : world.maps()) names.push_back(map.fileName);
    return names;
}

size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

}  // namespace

// ---------------------------------------------------------------------------
// Reading

TEST(TMXWorldTest, ListedMapsAndPatternMatchesInPlace) {
    TMXWorld world;
    bool read = false;
    const std::string lines = loadQuietly(world, kWorld + "world.world", read);
    ASSERT_TRUE(read) << world.problem();
    EXPECT_EQ(lines.find("Warning"), std::string::npos) << lines;
    EXPECT_EQ(world.problem(), "");
    ASSERT_EQ(world.maps().size(), 9u);
    for (const WorldMap& map : world.maps()) {
        int col = 0, row = 0;
        if (std::sscanf(map.fileName.c_str(), "map%1d%1d.tmx", &col, &row) != 2) {
            ASSERT_EQ(std::sscanf(map.fileName.c_str(), "part_%d_%d.tmx", &col, &row), 2)
                << map.fileName;
        }
        EXPECT_EQ(map.x, kOriginX + col * kSpan) << map.fileName;
        EXPECT_EQ(map.y, kOriginY + row * kSpan) << map.fileName;
        EXPECT_EQ(map.width, kSpan);
        EXPECT_EQ(map.height, kSpan);
        EXPECT_TRUE(fs::exists(map.path)) << map.path;
    }
    // Listed maps first, in the file's order, then the pattern's in name order.
    EXPECT_EQ(fileNames(world)[6], "part_2_0.tmx");
    EXPECT_EQ(fileNames(world)[8], "part_2_2.tmx");
    ASSERT_EQ(world.patterns().size(), 1u);
    EXPECT_EQ(world.patterns()[0].multiplierX, kSpan);
    double x, y, w, h;
    world.bounds(x, y, w, h);
    EXPECT_EQ(std::vector<double>({x, y, w, h}),
              std::vector<double>({kOriginX, kOriginY, 3 * kSpan, 3 * kSpan}));
}

TEST(TMXWorldTest, MapsInARectangle) {
    TMXWorld world;
    bool read = false;
    loadQuietly(world, kWorld + "world.world", read);
    ASSERT_TRUE(read);
    struct Case {
        const char* what;
        double x, y, w, h;
        size_t found;
    };
    const std::vector<Case> cases = {
        {"inside one map", -30, 20, 4, 4, 1},
        {"across a corner of four maps", -10, 40, 20, 20, 4},
        {"the whole world", -100, -100, 400, 400, 9},
        {"touching an edge only", -64, 16, 32, 32, 0},
        {"outside", 500, 500, 10, 10, 0},
        {"no width", -30, 20, 0, 4, 0},
        {"not a number", std::nan(""), 20, 4, 4, 0},
        {"an endless side", -30, 20, INFINITY, 4, 0},
    };
    for (const Case& c : cases) {
        std::vector<const WorldMap*> found;
        world.mapsIn(c.x, c.y, c.w, c.h, found);
        EXPECT_EQ(found.size(), c.found) << c.what;
    }
}

// Unusable entries are left out one by one, each with a warning; worlds
// that cannot be read are refused with the reason.
TEST(TMXWorldTest, HostileWorldsAreRefusedOrTrimmed) {
    struct Case {
        const char* file;
        bool read;
        std::vector<std::string> maps;
        size_t warnings;
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"hostile/self.world", true, {"../map00.tmx"}, 2, ""},
        {"hostile/range.world", true, {"../map00.tmx"}, 4, ""},
        {"hostile_patterns.world", true, {"map00.tmx"}, 1, ""},
        {"hostile/notjson.world", false, {}, 0, "the file is not JSON"},
        {"hostile/notworld.world", false, {}, 0, "the file holds a map, not a world"},
        {"hostile/array.world", false, {}, 0, "the file holds no world"},
        {"hostile/missing.world", false, {}, 0, "the file cannot be read"},
    };
    for (const Case& c : cases) {
        TMXWorld world;
        bool read = false;
        const std::string lines = loadQuietly(world, kWorld + c.file, read);
        EXPECT_EQ(read, c.read) << c.file;
        EXPECT_EQ(fileNames(world), c.maps) << c.file;
        EXPECT_EQ(countOf(lines, "Warning: "), c.warnings) << c.file << ":\n" << lines;
        EXPECT_EQ(world.problem(), c.problem) << c.file;
    }
}

// A pattern matching more files than a world may hold stops at the bound.
TEST(TMXWorldTest, APatternMatchingTooManyFilesStopsAtTheBound) {
    const fs::path folder =
        fs::path(testing::TempDir()) / ("world-many-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const size_t files = TMXWorld::kMaxMaps + 20;
    for (size_t i = 0; i < files; ++i)
        std::ofstream(folder /
                      ("m_" + std::to_string(i % 200) + "_" + std::to_string(i / 200) + ".tmx"));
    std::ofstream(folder / "many.world")
        << R"({"type": "world", "patterns": [{"regexp": "^m_(\\d+)_(\\d+)\\.tmx$",)"
        << R"( "multiplierX": 16, "multiplierY": 16}]})";
    TMXWorld world;
    bool read = false;
    const std::string lines = loadQuietly(world, (folder / "many.world").string(), read);
    fs::remove_all(folder);
    EXPECT_TRUE(read) << world.problem();
    EXPECT_EQ(world.maps().size(), TMXWorld::kMaxMaps);
    EXPECT_EQ(countOf(lines, "Warning: "), 1u) << lines;
}

// Patterns that make a backtracking matcher run for minutes or overflow its
// stack: each world ends well within a second, the hostile pattern refused
// with one line naming it or matched in linear time, and the world's other
// maps (a listed one, a sound pattern's) read.
TEST(TMXWorldTest, HostilePatternsEndQuicklyAndSpareTheOtherMaps) {
    // Whether the pattern is refused: patterns that are not regular or use
    // what a linear-time matcher lacks must be; huge ones may be matched
    // instead, as long as that ends in time.
    enum class Refused { Yes, No, Either };
    struct Case {
        const char* what;
        std::string regexp;  // as the JSON file holds it
        Refused refused;
    };
    const std::vector<Case> cases = {
        {"stacked quantifiers", R"(:********************offsetY)", Refused::Yes},
        {"a repeated group that repeats", R"(^(a+)+b$)", Refused::No},
        {"nested groups with alternation", R"(^((a|aa|a?)+|(a*)*)*(\\d)(\\d)$)", Refused::No},
        {"a back-reference", R"((\\d)_(\\d)\\1)", Refused::Yes},
        {"a look-ahead", R"((?=a)(\\d)(\\d))", Refused::Yes},
        {"100,000 characters", std::string(100000, 'a') + R"((\\d)(\\d))", Refused::Either},
        {"100,000 optional characters", [] {
             std::string text;
             for (int i = 0; i < 50000; ++i) text += "a?";
             return text;
         }(), Refused::Either},
        {"deep nesting", std::string(20000, '(') + "a" + std::string(20000, ')'),
         Refused::Either},
        {"counted repeats of counted repeats", R"(((a{1000}){1000}){1000})", Refused::Yes},
    };
    const fs::path folder =
        fs::path(testing::TempDir()) / ("world-hostile-" + std::to_string(getpid()));
    fs::create_directories(folder);
    // Names that drive a backtracking matcher into its worst cases.
    for (const std::string& name : {std::string(60, 'a') + "c", std::string(200, ':'),
                                    std::string(200, 'a') + "_1_2.tmx", std::string("w_0_0.tmx"),
                                    std::string("p_3_4.tmx")})
        std::ofstream(folder / name);
    for (const Case& c : cases) {
        std::ofstream(folder / "hostile.world")
            << R"({"type": "world", "maps": [{"fileName": "w_0_0.tmx", "x": 0, "y": 0,)"
            << R"( "width": 32, "height": 32}], "patterns": [{"regexp": ")" << c.regexp
            << R"("}, {"regexp": "^p_(\\d+)_(\\d+)\\.tmx$"}]})";
        TMXWorld world;
        bool read = false;
        const auto start = std::chrono::steady_clock::now();
        const std::string lines = loadQuietly(world, (folder / "hostile.world").string(), read);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took.count(), 1.0) << c.what;
        EXPECT_TRUE(read) << c.what << ": " << world.problem();
        std::vector<std::string> names = fileNames(world);
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [](const std::string& n) { return n.size() > 12; }),
                    names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"w_0_0.tmx", "p_3_4.tmx"})) << c.what;
        const size_t refusals = countOf(lines, "Warning: world pattern '");
        if (c.refused == Refused::Either)
            EXPECT_LE(refusals, 1u) << c.what;
        else
            EXPECT_EQ(refusals, c.refused == Refused::Yes ? 1u : 0u)
                << c.what << ":\n" << lines.substr(0, 400);
    }
    fs::remove_all(folder);
}

// The world the fuzzer found hanging a backtracking matcher: read at once,
// its three patterns refused (stacked quantifiers, unbalanced groups), its
// broken listed map left out.
TEST(TMXWorldTest, TheFuzzersHangingWorldIsReadAtOnce) {
    const fs::path folder =
        fs::path(testing::TempDir()) / ("world-fuzzed-" + std::to_string(getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / (std::string(40, 'w') + "offsetY"));
    std::ofstream(folder / "fuzzed.world")
        << R"({"type": "world", "maps": [{"fileName": "w_0_0.tmx", "x": 1e+300, "y": "a",)"
        << R"( "width": -1, "height": 0}], "patterns": [{"regexp": ":********************offsetY"},)"
        << R"j( {"regexp": "w)(\\d"}, {"regexp": "wN10__cxxabiv120__si_class_typ?e_inmapWidth)j"
        << R"j(......\\d)", "multiplierX": 0e+308}]})j";
    TMXWorld world;
    bool read = false;
    const auto start = std::chrono::steady_clock::now();
    const std::string lines = loadQuietly(world, (folder / "fuzzed.world").string(), read);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    fs::remove_all(folder);
    EXPECT_LT(took.count(), 1.0);
    EXPECT_TRUE(read) << world.problem();
    EXPECT_TRUE(world.maps().empty());
    EXPECT_EQ(world.patterns().size(), 3u);
    EXPECT_EQ(countOf(lines, "Warning: "), 4u) << lines;
}

TEST(TMXWorldTest, ALaterLoadReplacesTheWorld) {
    TMXWorld world;
    bool read = false;
    loadQuietly(world, kWorld + "world.world", read);
    ASSERT_EQ(world.maps().size(), 9u);
    loadQuietly(world, kWorld + "hostile/notjson.world", read);
    EXPECT_FALSE(read);
    EXPECT_TRUE(world.maps().empty());
    EXPECT_TRUE(world.patterns().empty());
}

// ---------------------------------------------------------------------------
// Drawing

namespace {

class WorldViewTest : public GLTest {
protected:
    // Draws through a view of world pixels with the view's corner at the
    // window's corner.
    // The maps' lines (loads happen in the draw) are kept in `logged`.
    void drawWorld(WorldView& view, double x, double y, double w, double h) {
        testgl::resetFrame();
        glPushMatrix();
        glTranslated(-x, -y, 0);
        CaptureStdout out;
        view.drawAllLayers(x, y, w, h);
        logged += out.stop();
        glPopMatrix();
    }
    // Reads a world, its lines kept off the test's output.
    bool loadWorld(WorldView& view, const std::string& path) {
        CaptureStdout out;
        const bool read = view.load(path);
        logged += out.stop();
        return read;
    }
    // The same view of the one big map, which starts at the world's corner.
    std::vector<testgl::Rgba> drawBig(double x, double y, double w, double h) {
        testgl::resetFrame();
        glPushMatrix();
        glTranslated(-x + kOriginX, -y + kOriginY, 0);
        big.drawAllLayers(int(x - kOriginX), int(y - kOriginY), int(w), int(h));
        glPopMatrix();
        return testgl::frame();
    }
    // How many pixels of a view of the world differ from the same view of
    // the big map (beyond the view each side may draw more).
    size_t differsFromBig(WorldView& world, double x, double y, double w, double h) {
        const std::vector<testgl::Rgba> want = drawBig(x, y, w, h);
        drawWorld(world, x, y, w, h);
        const std::vector<testgl::Rgba> got = testgl::frame();
        size_t differing = 0;
        for (int row = 0; row < int(h); ++row)
            for (int col = 0; col < int(w); ++col) {
                const size_t i = size_t(row) * testgl::kWidth + size_t(col);
                differing += !(got[i] == want[i]);
            }
        return differing;
    }
    void SetUp() override {
        GLTest::SetUp();
        CaptureStdout out;
        ASSERT_TRUE(big.loadMap((kWorld + "big.tmx").c_str()));
    }
    TMXLoader big;
    std::string logged;
};

}  // namespace

// Views crossing the maps' borders show what the same views of one map of
// the same cells show, pixel for pixel.
TEST_F(WorldViewTest, ViewsAcrossBordersShowWhatOneBigMapShows) {
    WorldView world;
    ASSERT_TRUE(loadWorld(world, kWorld + "world.world"));
    struct View {
        double x, y, w, h;
    };
    const std::vector<View> views = {
        {-32, 16, 96, 96},  // the whole world
        {-20, 30, 50, 45},  // across four maps
        {10, 60, 40, 70},   // across the pattern's column
        {-50, 0, 30, 30},   // partly outside the world
        {-13.25, 21.75, 64, 64},
    };
    for (const View& v : views) {
        EXPECT_EQ(differsFromBig(world, v.x, v.y, v.w, v.h), 0u)
            << "view at " << v.x << ", " << v.y;
        EXPECT_FALSE(testgl::drawnBox() == (testgl::Box{0, 0, 0, 0})) << "nothing drawn";
    }
}

// With room for four maps and a margin reaching every map of the world, the
// maps a view sees are loaded before those only near it (which came first in
// the world's order and took every place): views across four maps, moving
// from corner to corner, show the whole picture.
TEST_F(WorldViewTest, TheMapsAViewSeesComeBeforeThoseNearItWhenRoomIsShort) {
    WorldView world;
    world.setMaxLoaded(4);
    world.setMargin(200);
    ASSERT_TRUE(loadWorld(world, kWorld + "world.world"));
    const double corners[][2] = {{10, 60}, {-20, 30}, {-20, 60}, {10, 30}};
    for (const auto& at : corners) {
        EXPECT_EQ(differsFromBig(world, at[0], at[1], 40, 40), 0u)
            << "view at " << at[0] << ", " << at[1];
        EXPECT_LE(world.loadedCount(), 4u);
    }
}

// A missing map and a broken one are drawn as nothing and reported once;
// the good map beside them is drawn. A failed map is not tried again until
// its file changes.
TEST_F(WorldViewTest, MissingAndBrokenMapsAreNothingAndReportedOnce) {
    WorldView world;
    ASSERT_TRUE(loadWorld(world, kWorld + "broken.world"));
    for (int frame = 0; frame < 3; ++frame) {
        drawWorld(world, 0, 0, 64, 64);
        world.update(2 * WorldView::kRetryCheckMs);
    }
    EXPECT_EQ(countOf(logged, "Warning: world map "), 2u) << logged;
    EXPECT_EQ(world.loadedCount(), 1u);
    EXPECT_TRUE(world.isLoaded(2));
    EXPECT_EQ(testgl::pixel(40, 8), (testgl::Rgba{0, 0, 0, 0}));
    EXPECT_FALSE(testgl::pixel(12, 36) == (testgl::Rgba{0, 0, 0, 0}));
}

// A map that was missing is loaded once its file appears.
TEST_F(WorldViewTest, AFailedMapIsTriedAgainWhenItsFileChanges) {
    const fs::path folder =
        fs::path(testing::TempDir()) / ("world-late-" + std::to_string(getpid()));
    fs::create_directories(folder);
    fs::copy_file(kWorld + "tiles8.png", folder / "tiles8.png");
    std::ofstream(folder / "late.world")
        << R"({"type": "world", "maps": [{"fileName": "late.tmx", "x": 0, "y": 0,)"
        << R"( "width": 32, "height": 32}]})";
    WorldView world;
    ASSERT_TRUE(loadWorld(world, (folder / "late.world").string()));
    drawWorld(world, 0, 0, 32, 32);
    world.update(WorldView::kRetryCheckMs);
    drawWorld(world, 0, 0, 32, 32);
    EXPECT_FALSE(world.isLoaded(0));
    fs::copy_file(kWorld + "map00.tmx", folder / "late.tmx");
    drawWorld(world, 0, 0, 32, 32);
    EXPECT_FALSE(world.isLoaded(0)) << "tried again before the next check";
    world.update(WorldView::kRetryCheckMs);
    drawWorld(world, 0, 0, 32, 32);
    EXPECT_TRUE(world.isLoaded(0));
    EXPECT_EQ(countOf(logged, "Warning: world map "), 1u) << logged;
    fs::remove_all(folder);
}

// A view walking along the world keeps loaded only the maps near it.
TEST_F(WorldViewTest, MapsFarBehindAMovingViewAreDropped) {
    WorldView world;
    world.setMargin(8);
    ASSERT_TRUE(loadWorld(world, kWorld + "world.world"));
    size_t most = 0;
    for (double x = -40; x <= 70; x += 5) {
        drawWorld(world, x, 16, 16, 16);
        most = std::max(most, world.loadedCount());
    }
    // The view ends over the last column: the first column is far behind.
    EXPECT_FALSE(world.isLoaded(0));
    EXPECT_TRUE(world.isLoaded(6));
    EXPECT_LE(most, 4u);
}

// A world of 100 x 100 maps found by a pattern, walked corner to corner by a
// small view: the maps loaded at once stay those near the view, however many
// the world holds, and the first maps are dropped far behind.
TEST_F(WorldViewTest, AHundredByAHundredWorldWalkedKeepsOnlyTheMapsNearTheView) {
    const fs::path folder =
        fs::path(testing::TempDir()) / ("world-large-" + std::to_string(getpid()));
    fs::create_directories(folder);
    fs::copy_file(kWorld + "tiles8.png", folder / "tiles8.png");
    std::string map;
    {
        std::ifstream in(kWorld + "map00.tmx");
        map.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    constexpr int kSide = 100;
    for (int col = 0; col < kSide; ++col)
        for (int row = 0; row < kSide; ++row)
            std::ofstream(folder /
                          ("w_" + std::to_string(col) + "_" + std::to_string(row) + ".tmx"))
                << map;
    std::ofstream(folder / "large.world")
        << R"({"type": "world", "patterns": [{"regexp": "^w_(\\d+)_(\\d+)\\.tmx$",)"
        << R"( "multiplierX": 32, "multiplierY": 32}]})";
    WorldView world;
    world.setMargin(16);
    ASSERT_TRUE(loadWorld(world, (folder / "large.world").string()));
    ASSERT_EQ(world.world().maps().size(), size_t(kSide * kSide));
    size_t most = 0;
    for (double at = 0; at <= kSide * kSpan - 64; at += 24) {
        drawWorld(world, at, at, 64, 64);
        most = std::max(most, world.loadedCount());
    }
    // A 64 x 64 view with 16 pixels each side reaches at most 4 maps of 32
    // across (5 when not aligned), and maps are kept up to 32 pixels away.
    EXPECT_LE(most, 36u);
    EXPECT_GE(most, 4u);
    EXPECT_FALSE(world.isLoaded(0));
    EXPECT_EQ(countOf(logged, "Warning: "), 0u);
    fs::remove_all(folder);
}
