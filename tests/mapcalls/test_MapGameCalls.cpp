// The game calls (quimbara::MapGame) on the new faces, SdlMapView (SDL2's
// software renderer) and Gl3MapView (OpenGL 3.3 core on EGL), asked what a
// careless or hostile game may ask: rectangles that are not numbers, of no
// area or huge, names no layer or object has, layer indices and cells far
// outside, and everything before any map or after a refused one. Their
// agreement with TMXLoader on sound questions is mapcalls_agreement's.
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "BackendTargets.h"
#include "Gl3MapView.h"
#include "SdlMapView.h"
#include "TMXGid.h"

namespace {

// TEST_DATA_DIR has to expand to a string literal, as it is joined to the next literal at compile
// time. The paths after it are built from kRender at start-up, so kRender must stay defined before
// them.
const std::string kRender = TEST_DATA_DIR "/render/editor/";
const std::string kTiles = kRender + "features_orthogonal.tmx";
const std::string kInfinite = kRender + "infinite.tmx";
const std::string kObjects = kRender + "objects.tmx";
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Members are destroyed in reverse order, so the view goes while the target it was opened on still
// exists; keep target declared first.
struct Gl3Face {
    testtargets::GlTarget target;
    std::unique_ptr<quimbara::Gl3MapView> view;
    bool open() {
        if (!target.open(16, 16)) return false;
        view.reset(new quimbara::Gl3MapView());
        // A view that could not set itself up reports why in problem(), and that counts as a
        // failed open.
        return view->problem().empty();
    }
};

// The view draws with the target's renderer, so it must not outlive the target. The destructor
// drops it first, whatever the order of the members.
struct SdlFace {
    testtargets::SdlTarget target;
    std::unique_ptr<quimbara::SdlMapView> view;
    ~SdlFace() { view.reset(); }
    bool open() {
        if (!target.open(16, 16)) return false;
        view.reset(new quimbara::SdlMapView(target.renderer()));
        return true;
    }
};

// A case for the rectangle queries: what labels it in failure messages, the rest is the corner and
// size in the order cellsIn and objectsIn take them.
struct Rect {
    const char* what;
    float x, y, w, h;
};

// Rectangles that find nothing, whatever the map.
const Rect kUnusableRects[] = {
    {"x not a number", kNaN, 0, 64, 64},
    {"y not a number", 0, kNaN, 64, 64},
    {"width not a number", 0, 0, kNaN, 64},
    {"height not a number", 0, 0, 64, kNaN},
    {"no width", 0, 0, 0, 64},
    {"negative height", 0, 0, 64, -1},
    {"infinite width", 0, 0, kInf, 64},
    {"infinite x", -kInf, 0, 64, 64},
};

// Covers every cell and object of any map the tests load.
const Rect kHuge{"huge", -1e30f, -1e30f, 2e30f, 2e30f};

// Runs each test on both faces. GoogleTest builds a new fixture per test, so a test starts with a
// newly opened face and no map. A face type needs open() and a view pointer.
template <typename Face>
class MapGameCallsTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so game() never dereferences a view
    // that was not made.
    void SetUp() override { ASSERT_TRUE(face.open()); }
    const quimbara::MapGame& game() const { return *face.view; }

    // A refused load fails the test with the view's reason, but ASSERT_TRUE returns only from this
    // helper and the calling test runs on.
    void load(const std::string& path) {
        ASSERT_TRUE(face.view->load(path)) << face.view->problem();
    }

    // Every non-empty cell of a tile layer, row by row, from getGid.
    std::vector<std::pair<int, int>> nonEmptyCells(int layer) const {
        // The layer's bounds are found by name and its gids by index, so the two must mean the
        // same layer: the name has to be found and to be unique in the map.
        const TMXLayer* tiles = game().findLayer(game().getLayerName(layer));
        std::vector<std::pair<int, int>> cells;
        // Bounds are half open and may be negative: x0 = -16 with w = 16 scans columns -16 to -1.
        auto scan = [&](int x0, int y0, int w, int h) {
            for (int row = y0; row < y0 + h; ++row)
                for (int col = x0; col < x0 + w; ++col)
                    if (game().getGid(layer, col, row) != 0) cells.emplace_back(col, row);
        };
        // A layer without chunks is scanned over its own rectangle; one with chunks only over
        // those, as the loop below does nothing for an empty list.
        if (tiles->chunks.empty()) scan(tiles->x, tiles->y, tiles->width, tiles->height);
        for (const TMXChunk& chunk : tiles->chunks)
            scan(chunk.x, chunk.y, chunk.width, chunk.height);
        // Chunks are visited one after another, which mixes rows, so the cells are put in row
        // order. The default order of pairs compares columns first and would put (1, 1) before (3,
        // 0).
        std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
            return a.second != b.second ? a.second < b.second : a.first < b.first;
        });
        // Equal cells are neighbours after the sort, so a cell covered by two chunks is kept once.
        cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
        return cells;
    }

    Face face;
};

using Faces = ::testing::Types<SdlFace, Gl3Face>;
TYPED_TEST_SUITE(MapGameCallsTest, Faces);

// Each result list starts with a stale entry, so it is empty afterwards only if the query clears
// it even when it refuses the rectangle.
TYPED_TEST(MapGameCallsTest, CollisionQueriesRefuseRectanglesOfNoUsableArea) {
    this->load(kTiles);
    // Layer 0 must exist, or the empty answers could come from the index instead of the rectangle.
    ASSERT_GT(this->game().getNumLayers(), 0);
    for (const Rect& r : kUnusableRects) {
        std::vector<std::pair<int, int>> cells = {{7, 7}};
        this->game().cellsIn(0, r.x, r.y, r.w, r.h, cells);
        EXPECT_TRUE(cells.empty()) << r.what;
        cells = {{7, 7}};
        this->game().cellsIn(0, "solid", r.x, r.y, r.w, r.h, cells);
        EXPECT_TRUE(cells.empty()) << r.what;
    }
    this->load(kObjects);
    ASSERT_FALSE(this->game().getObjects("things").empty());
    for (const Rect& r : kUnusableRects) {
        std::vector<const TMXObject*> found = {nullptr};
        this->game().objectsIn("things", r.x, r.y, r.w, r.h, found);
        EXPECT_TRUE(found.empty()) << r.what;
    }
}

TYPED_TEST(MapGameCallsTest, AHugeRectangleFindsEveryCellAndObjectOnce) {
    for (const std::string& map : {kTiles, kInfinite}) {
        this->load(map);
        for (int layer = 0; layer < this->game().getNumLayers(); ++layer) {
            std::vector<std::pair<int, int>> cells;
            this->game().cellsIn(layer, kHuge.x, kHuge.y, kHuge.w, kHuge.h, cells);
            // Comparing whole vectors fails on a missing cell, a repeated one or one out of row
            // order.
            EXPECT_EQ(cells, this->nonEmptyCells(layer)) << map << " layer " << layer;
        }
    }
    this->load(kObjects);
    std::vector<const TMXObject*> found;
    this->game().objectsIn("things", kHuge.x, kHuge.y, kHuge.w, kHuge.h, found);
    const std::vector<TMXObject>& things = this->game().getObjects("things");
    // Must stop the test on a mismatch, since the loop below indexes things by found's size.
    ASSERT_EQ(found.size(), things.size());
    // Addresses are compared: the query hands out pointers to the map's own objects, in their
    // stored order, not to copies.
    for (size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i], &things[i]);
}

TYPED_TEST(MapGameCallsTest, LayerIndicesAndCellsOutsideGiveNothing) {
    this->load(kTiles);
    const int n = this->game().getNumLayers();
    std::vector<std::pair<int, int>> cells;
    std::vector<TMXObject> shapes;
    // Valid indices run from 0 to n - 1, so -1 and n are the nearest misses, and the two extremes
    // would expose arithmetic done on an index before it is checked.
    for (int layer : {INT_MIN, -1, n, INT_MAX}) {
        EXPECT_EQ(this->game().getLayerName(layer), "") << layer;
        EXPECT_EQ(this->game().getCell(layer, 0, 0), -1) << layer;
        EXPECT_EQ(this->game().getGid(layer, 0, 0), 0u) << layer;
        cells = {{1, 1}};
        this->game().cellsIn(layer, kHuge.x, kHuge.y, kHuge.w, kHuge.h, cells);
        EXPECT_TRUE(cells.empty()) << layer;
        // The call before left shapes empty, so one entry is put back for tileShapes to clear.
        shapes.resize(1);
        this->game().tileShapes(layer, 0, 0, shapes);
        EXPECT_TRUE(shapes.empty()) << layer;
    }
    for (const auto& [col, row] :
         {std::pair<int, int>{INT_MIN, 0}, {0, INT_MAX}, {INT_MAX, INT_MIN}}) {
        EXPECT_EQ(this->game().getCell(0, col, row), -1);
        EXPECT_EQ(this->game().getGid(0, col, row), 0u);
        shapes.resize(1);
        this->game().tileShapes(0, col, row, shapes);
        EXPECT_TRUE(shapes.empty());
    }
}

TYPED_TEST(MapGameCallsTest, UnknownNamesFindNothing) {
    this->load(kObjects);
    const quimbara::MapGame& game = this->game();
    // (An empty name is no unknown one: it is every unnamed object's.)
    for (const std::string& name : {std::string("no such name"), std::string("things\n")}) {
        EXPECT_EQ(game.getLayerIndex(name), -1) << name;
        EXPECT_EQ(game.findLayer(name), nullptr) << name;
        EXPECT_TRUE(game.getObjects(name).empty()) << name;
        EXPECT_EQ(game.findObject(name), nullptr) << name;
        EXPECT_TRUE(game.getLayerProperties(name).empty()) << name;
        std::vector<const TMXObject*> found = {nullptr};
        // The rectangle covers everything, so only the name can make the result empty.
        game.objectsIn(name, kHuge.x, kHuge.y, kHuge.w, kHuge.h, found);
        EXPECT_TRUE(found.empty()) << name;
        std::vector<quimbara::ObjectOutline> outlines(1);
        game.objectOutlines(name, outlines);
        EXPECT_TRUE(outlines.empty()) << name;
    }
    for (int id : {INT_MIN, -1, 0, INT_MAX}) EXPECT_EQ(game.findObject(id), nullptr) << id;
    for (uint32_t gid : {0u, 0xFFFFFFFFu, 0x1FFFFFFFu}) {
        EXPECT_EQ(game.getTileData(gid), nullptr) << gid;
        EXPECT_TRUE(game.getTileProperties(gid).empty()) << gid;
    }
    std::vector<std::pair<int, int>> cells = {{1, 1}};
    game.cellsIn(0, "no such property", kHuge.x, kHuge.y, kHuge.w, kHuge.h, cells);
    EXPECT_TRUE(cells.empty());
}

// A gid's tileset is the one its tile is counted in: each tileset's first
// gid and its last tile, flipped or not, are its; gid 0 is no tileset's.
TYPED_TEST(MapGameCallsTest, AGidsTilesetIsTheOneItsTileIsCountedIn) {
    this->load(kTiles);
    const quimbara::MapGame& game = this->game();
    // Taken from the view's own model, so that getTileset's pointer can be compared with the
    // address of the element itself.
    const std::vector<TMXTileset>& tilesets = this->face.view->map().tilesets;
    ASSERT_GE(tilesets.size(), 2u);
    for (const TMXTileset& tileset : tilesets) {
        const uint32_t first = uint32_t(tileset.firstGid);
        // With firstGid 1 and 16 tiles the last gid is 1 + 16 - 1 = 16; one more would be past
        // this tileset. The third gid carries flip flags, which must be masked off before the
        // search.
        for (const uint32_t gid : {first, first + uint32_t(tileset.tileCount) - 1,
                                   first | TMXGid::FlipHorizontal | TMXGid::FlipDiagonal}) {
            EXPECT_EQ(game.getTileset(gid), &tileset) << tileset.name << " " << gid;
        }
    }
    EXPECT_EQ(game.getTileset(0), nullptr);
    // A flag with no tile number under it is gid 0 once masked.
    EXPECT_EQ(game.getTileset(TMXGid::FlipVertical), nullptr);
}

TYPED_TEST(MapGameCallsTest, PositionsThatAreNoNumbersPickNoCellOnAnOrthogonalMap) {
    this->load(kTiles);
    struct Row {
        float x, y;
        int col, row;
    };
    // The axes are answered apart: NaN gives -1 on its own axis while 8 still falls in cell 0 on
    // the other. Values beyond int are clamped to its limits, and -0.5 rounds down to -1, where
    // truncation would give 0.
    const Row rows[] = {{kNaN, 8, -1, 0},
                        {8, kNaN, 0, -1},
                        {1e30f, -1e30f, INT_MAX, INT_MIN},
                        {-0.5f, -0.5f, -1, -1}};
    for (const Row& r : rows) {
        // No row expects 99, so a coordinate left unwritten is caught.
        int col = 99, row = 99;
        this->game().convertWorldToCell(r.x, r.y, col, row);
        EXPECT_EQ(col, r.col) << r.x << ", " << r.y;
        EXPECT_EQ(row, r.row) << r.x << ", " << r.y;
    }
}

// Before any map, and after a load that was refused, the calls answer from
// the map held (none, or the one before).
TYPED_TEST(MapGameCallsTest, AnswersComeFromTheMapHeldThroughRefusedLoads) {
    // This reference is taken before any load and used after both, which holds because loading
    // changes the map inside the view and not the view object.
    const quimbara::MapGame& game = this->game();
    EXPECT_EQ(game.getNumLayers(), 0);
    EXPECT_EQ(game.getCell(0, 0, 0), -1);
    std::vector<std::pair<int, int>> cells = {{1, 1}};
    game.cellsIn(0, kHuge.x, kHuge.y, kHuge.w, kHuge.h, cells);
    EXPECT_TRUE(cells.empty());
    std::vector<std::pair<float, float>> corners;
    // An outline has four corners even when no map is loaded.
    game.getCellOutline(0, 0, corners);
    EXPECT_EQ(corners.size(), 4u);

    this->load(kTiles);
    const int layers = game.getNumLayers();
    // A copy made before the refused load, to compare with what the calls find after it.
    const std::vector<std::pair<int, int>> before = this->nonEmptyCells(0);
    ASSERT_FALSE(before.empty());
    EXPECT_FALSE(this->face.view->load(kRender + "no_such_map.tmx"));
    EXPECT_EQ(game.getNumLayers(), layers);
    game.cellsIn(0, kHuge.x, kHuge.y, kHuge.w, kHuge.h, cells);
    EXPECT_EQ(cells, before);
}

}  // namespace

// Layers counted depth first in document order, a group before its
// children: hiding the index-th hides that layer alone, groups and layers
// sharing a name told apart; an index outside hides nothing.
namespace {

// Appends each layer's own flag before those of its children, so a group G holding A, followed by
// B, gives G, A, B at 0, 1, 2. A hidden group does not change its children's entries. The caller
// passes an empty list.
void visibility(const std::vector<TMXLayer>& layers, std::vector<bool>& out) {
    for (const TMXLayer& layer : layers) {
        out.push_back(layer.visible);
        visibility(layer.layers, out);
    }
}

}  // namespace

TEST(Gl3MapViewLayers, OneLayerIsHiddenByItsDepthFirstIndex) {
    Gl3Face face;
    ASSERT_TRUE(face.open());
    ASSERT_TRUE(face.view->load(kRender + "groups.tmx")) << face.view->problem();
    std::vector<bool> before;
    visibility(face.view->map().layers, before);
    ASSERT_GE(before.size(), 4u);
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        // Setting the opposite of the stored flag makes a change even for a layer that starts
        // hidden.
        EXPECT_TRUE(face.view->setLayerVisibleAt(int(i), !before[i]));
        std::vector<bool> after;
        visibility(face.view->map().layers, after);
        // Only entry i may differ: switching a group must leave its children's own flags alone.
        std::vector<bool> expected = before;
        expected[i] = !before[i];
        EXPECT_EQ(after, expected);
        // Put back, so that the next index is again compared with the flags as loaded.
        EXPECT_TRUE(face.view->setLayerVisibleAt(int(i), before[i]));
    }
    for (int outside : {-1, int(before.size()), INT_MAX})
        EXPECT_FALSE(face.view->setLayerVisibleAt(outside, false)) << outside;
    std::vector<bool> after;
    visibility(face.view->map().layers, after);
    EXPECT_EQ(after, before);
}
