// Collision shapes and queries: whether a shape overlaps a rectangle
// (TMXCollision), a tile's collision objects under a flipped cell, and the
// loader's cellsIn, tileShapes and objectsIn on small maps written here,
// with answers worked out by hand.
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CaptureStdout.h"
#include "GLContext.h"
#include "TMXCollision.h"
#include "TMXGeometry.h"
#include "TMXLoader.h"
#include "TempFile.h"
#include "TestMaps.h"

using quimbara::WorldRect;
using quimbara::WorldShape;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr uint32_t H = TMXGid::FlipHorizontal, V = TMXGid::FlipVertical, D = TMXGid::FlipDiagonal;

using Cells = std::vector<std::pair<int, int>>;

}  // namespace

// ---------------------------------------------------------------------------
// Overlap of a shape and a rectangle: more than an edge in common.

TEST(TMXCollisionOverlap, ShapesAgainstARectangle) {
    const WorldRect rect{10, 10, 20, 20};
    struct Case {
        const char* what;
        WorldShape shape;
        bool expected;
    };
    // An L whose notch holds the rectangle: concave, around it, not on it.
    const std::vector<TMXPoint> ell = {{0, 0}, {100, 0}, {100, 5}, {5, 5}, {5, 100}, {0, 100}};
    // A U open at the top around the rectangle.
    const std::vector<TMXPoint> cup = {{5, 0}, {5, 35}, {35, 35}, {35, 0}};
    const Case cases[] = {
        {"a square inside", {{{12, 12}, {14, 12}, {14, 14}, {12, 14}}, true}, true},
        {"a square beside, sharing an edge",
         {{{30, 10}, {40, 10}, {40, 20}, {30, 20}}, true},
         false},
        {"a square holding it", {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true}, true},
        {"a diamond whose corner pokes in", {{{35, 20}, {29, 26}, {23, 20}, {29, 14}}, true}, true},
        {"a concave outline around it", {ell, true}, false},
        {"an open line around it", {cup, false}, false},
        {"the same line closed", {cup, true}, true},
        {"a line through it", {{{0, 0}, {40, 40}}, false}, true},
        {"a line along its edge", {{{0, 10}, {40, 10}}, false}, false},
        {"a point inside", {{{20, 20}}, false}, true},
        {"a point on its corner", {{{10, 10}}, false}, false},
        {"no points", {{}, true}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(quimbara::overlaps(c.shape, rect), c.expected) << c.what;
}

TEST(TMXCollisionOverlap, RectanglesAQueryCannotUseFindNothing) {
    const WorldShape everything{{{-1e30, -1e30}, {1e30, -1e30}, {1e30, 1e30}, {-1e30, 1e30}}, true};
    const double inf = std::numeric_limits<double>::infinity();
    const WorldRect bad[] = {{kNaN, 0, 10, 10}, {0, 0, 0, 10}, {0, 0, 10, -1}, {0, 0, inf, 10}};
    for (const WorldRect& r : bad) EXPECT_FALSE(quimbara::overlaps(everything, r));
    EXPECT_TRUE(quimbara::overlaps(everything, {-3e38, -3e38, 6e38, 6e38}));
}

// ---------------------------------------------------------------------------
// A tile's collision objects under a flipped cell.

namespace {

// Where a point of a tile (w x h, y down) lands under a cell whose tile's
// footprint has its bottom-left corner at (left, bottom), as the format
// says tiles are flipped: the diagonal flip swaps x and y (and the
// footprint's sides), then the horizontal and vertical flips mirror.
TMXPoint flipped(TMXPoint p, uint32_t gid, double w, double h, double left, double bottom) {
    const bool d = gid & D;
    const double footW = d ? h : w, footH = d ? w : h;
    if (d) std::swap(p.x, p.y);
    if (gid & H) p.x = footW - p.x;
    if (gid & V) p.y = footH - p.y;
    return {left + p.x, bottom - footH + p.y};
}

std::vector<std::pair<double, double>> sortedCorners(const WorldShape& shape) {
    std::vector<std::pair<double, double>> corners;
    for (const TMXPoint& p : shape.points)
        corners.emplace_back(std::round(p.x * 1e6) / 1e6, std::round(p.y * 1e6) / 1e6);
    std::sort(corners.begin(), corners.end());
    return corners;
}

TMXObject box(TMXShape shape, double x, double y, double w, double h, double rotation) {
    TMXObject o;
    o.shape = shape;
    o.x = x, o.y = y, o.width = w, o.height = h, o.rotation = rotation;
    return o;
}

}  // namespace

// Each object's corners after placeTileObject are the corners of the
// unplaced object carried point by point through the flips, for every
// combination of flags, on a square and on a tall tile.
TEST(TMXCollisionTileShapes, ObjectsTurnWithTheirTilesFlips) {
    TMXMap map;  // orthogonal
    TMXObject polygon = box(TMXShape::Polygon, 8, 6, 0, 0, 30);
    polygon.points = {{0, 0}, {6, 1}, {2, 5}};
    TMXObject polyline = box(TMXShape::Polyline, 1, 2, 0, 0, 0);
    polyline.points = {{0, 0}, {10, 3}};
    const TMXObject objects[] = {
        box(TMXShape::Rectangle, 2, 3, 4, 5, 0),
        box(TMXShape::Rectangle, 4, 4, 6, 2, 45),
        box(TMXShape::Ellipse, 1, 9, 12, 4, 90),
        box(TMXShape::Point, 3, 7, 0, 0, 0),
        polygon,
        polyline,
    };
    const double sizes[][2] = {{16, 16}, {16, 32}};
    for (const auto& size : sizes) {
        for (uint32_t flags = 0; flags < 8; ++flags) {
            const uint32_t gid =
                1 | (flags & 1 ? H : 0) | (flags & 2 ? V : 0) | (flags & 4 ? D : 0);
            for (const TMXObject& object : objects) {
                SCOPED_TRACE("tile " + std::to_string(int(size[1])) + " high, flags " +
                             std::to_string(flags) + ", shape " +
                             std::to_string(int(object.shape)) + " turned " +
                             std::to_string(object.rotation));
                const TMXObject placed =
                    quimbara::placeTileObject(object, gid, map, size[0], size[1], 100, 200);
                WorldShape expected = quimbara::objectShape(object, map, 0);
                for (TMXPoint& p : expected.points) p = flipped(p, gid, size[0], size[1], 100, 200);
                const auto got = sortedCorners(quimbara::objectShape(placed, map, 0));
                const auto want = sortedCorners(expected);
                ASSERT_EQ(got.size(), want.size());
                for (size_t i = 0; i < got.size(); ++i) {
                    EXPECT_NEAR(got[i].first, want[i].first, 1e-6);
                    EXPECT_NEAR(got[i].second, want[i].second, 1e-6);
                }
            }
        }
    }
}

// A collection tile is as large as what it shows: its sub-rectangle (kept
// inside its picture) when it has one, else its picture; a tile object of
// it without a size of its own covers that much.
TEST(TMXCollisionTileShapes, CollectionTilesAreTheSizeOfTheirPart) {
    TMXMap map;
    TMXTileset parts;
    parts.firstGid = 1;
    parts.tileWidth = parts.tileHeight = 32;
    struct Case {
        int x, y, w, h;
        double wantW, wantH;
    };
    const std::vector<Case> cases = {
        {0, 0, 0, 0, 32, 32},    // no sub-rectangle: the picture
        {16, 0, 16, 8, 16, 8},   // a part inside the picture
        {24, 28, 16, 16, 8, 4},  // a part running off the picture's corner
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        TMXTile tile;
        tile.id = int(i);
        tile.image.source = "quadrants.png";
        tile.image.width = tile.image.decodedWidth = 32;
        tile.image.height = tile.image.decodedHeight = 32;
        tile.imageX = cases[i].x, tile.imageY = cases[i].y;
        tile.imageWidth = cases[i].w, tile.imageHeight = cases[i].h;
        parts.tiles.push_back(tile);
    }
    parts.tileCount = int(cases.size());
    map.tilesets.push_back(parts);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("tile " + std::to_string(i));
        double w = 0, h = 0;
        ASSERT_TRUE(quimbara::tilePictureSize(map, uint32_t(1 + i), w, h));
        EXPECT_EQ(w, cases[i].wantW);
        EXPECT_EQ(h, cases[i].wantH);
        TMXObject object;
        object.gid = uint32_t(1 + i);
        object.x = 100, object.y = 200;
        const auto corners = sortedCorners(quimbara::objectShape(object, map, 0));
        ASSERT_EQ(corners.size(), 4u);
        EXPECT_EQ(corners.back().first - corners.front().first, cases[i].wantW);
    }
}

TEST(TMXCollisionTileShapes, QuarterTurnedBoxesComeBackUnturned) {
    TMXMap map;
    // Diagonally flipped: x and y swap, and so do the sides.
    const TMXObject placed = quimbara::placeTileObject(box(TMXShape::Rectangle, 2, 3, 4, 5, 0),
                                                       1 | D, map, 16, 16, 100, 200);
    EXPECT_DOUBLE_EQ(placed.rotation, 0);
    EXPECT_DOUBLE_EQ(placed.x, 103);
    EXPECT_DOUBLE_EQ(placed.y, 186);
    EXPECT_DOUBLE_EQ(placed.width, 5);
    EXPECT_DOUBLE_EQ(placed.height, 4);
}

// Hexagonal maps turn tiles by sixths about their centre: the 120-degree
// flag carries a point above the centre round, clockwise on the window.
TEST(TMXCollisionTileShapes, HexagonalFlagsTurnBySixths) {
    TMXMap map;
    map.orientation = TMXOrientation::Hexagonal;
    const TMXObject top = box(TMXShape::Point, 8, 0, 0, 0, 0);
    const TMXObject placed =
        quimbara::placeTileObject(top, 1 | TMXGid::RotateHexagonal120, map, 16, 16, 0, 16);
    EXPECT_NEAR(placed.x, 8 + 8 * std::sin(M_PI * 2 / 3), 1e-9);
    EXPECT_NEAR(placed.y, 8 - 8 * std::cos(M_PI * 2 / 3), 1e-9);
}

// ---------------------------------------------------------------------------
// Objects on isometric maps: positions are projected as the editor projects
// them, so a rectangle one tile height square is a cell's diamond, and a
// tile object's picture stands upright, centred on its position.

TEST(TMXCollisionIsometric, ObjectsAreProjected) {
    TMXMap map;
    map.orientation = TMXOrientation::Isometric;
    map.width = map.height = 4;
    map.tileWidth = 32, map.tileHeight = 16;
    WorldShape cell{{}, true};
    TMXGeometry(map).cellOutline(1, 2, cell.points);
    const WorldShape square =
        quimbara::objectShape(box(TMXShape::Rectangle, 16, 32, 16, 16, 0), map, 0);
    EXPECT_EQ(sortedCorners(square), sortedCorners(cell));

    TMXTileset tileset;
    tileset.tileWidth = 32, tileset.tileHeight = 48;
    tileset.image.source = "sheet.png";
    map.tilesets.push_back(tileset);
    TMXObject tile = box(TMXShape::Rectangle, 16, 16, 0, 0, 0);
    tile.gid = 1;
    // (16, 16) projects to (64, 16): the picture's bottom centre.
    const WorldShape picture = quimbara::objectShape(tile, map, 0);
    EXPECT_EQ(sortedCorners(picture),
              (std::vector<std::pair<double, double>>{{48, -32}, {48, 16}, {80, -32}, {80, 16}}));
}

// ---------------------------------------------------------------------------
// The loader's queries on maps written here.

class TMXCollisionQueryTest : public GLTest {
protected:
    // Call with ASSERT_NO_FATAL_FAILURE: a map that does not load ends the test.
    void load(const TestMap& text) {
        file_.reset(new TempFile(text.text(), ".tmx"));
        CaptureStdout out;
        const bool loaded = map_.loadMap(file_->name());
        out.stop();
        ASSERT_TRUE(loaded) << map_.problem();
    }
    Cells cellsIn(int layer, float x, float y, float w, float h) {
        Cells cells{{99, 99}};  // replaced, not added to
        map_.cellsIn(layer, x, y, w, h, cells);
        return cells;
    }

    TMXLoader map_;
    std::unique_ptr<TempFile> file_;
};

namespace {

// 4 x 3 cells of 16 x 16; tiles 1 and 4 (gids 2 and 5) are solid, cell
// (1, 1) is empty, cell (2, 1) is flipped.
TestMap gridMap() {
    TestMap map;
    map.width = 4, map.height = 3;
    map.tiles =
        "<tile id=\"1\"><properties><property name=\"solid\" type=\"bool\" value=\"true\"/>"
        "</properties></tile>"
        "<tile id=\"4\"><properties><property name=\"solid\" type=\"bool\" value=\"true\"/>"
        "</properties></tile>"
        "<tile id=\"3\"><properties><property name=\"solid\" type=\"bool\" value=\"false\"/>"
        "</properties></tile>";
    map.layers = {csvLayer("walls", 4, 3, {1, 2, 3, 4, 5, 0, 2 | H, 4, 1, 1, 1, 5})};
    return map;
}

}  // namespace

TEST_F(TMXCollisionQueryTest, CellsOfAnOrthogonalMap) {
    ASSERT_NO_FATAL_FAILURE(load(gridMap()));
    struct Case {
        const char* what;
        float x, y, w, h;
        Cells expected;
    };
    const Case cases[] = {
        {"one cell exactly", 32, 0, 16, 16, {{2, 0}}},
        {"four cells, one empty", 8, 8, 16, 16, {{0, 0}, {1, 0}, {0, 1}}},
        {"touching cells' edges only", 16, 16, 0.001f, 16, {}},
        {"a whole row", 0, 16.5f, 64, 1, {{0, 1}, {2, 1}, {3, 1}}},
        {"outside the map", 100, 100, 10, 10, {}},
        {"huge",
         -1e30f,
         -1e30f,
         3e30f,
         3e30f,
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {2, 1}, {3, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}}},
        {"not a number", kNaN, 0, 10, 10, {}},
        {"no width", 0, 0, 0, 10, {}},
        {"negative height", 0, 40, 10, -10, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(cellsIn(0, c.x, c.y, c.w, c.h), c.expected) << c.what;
    EXPECT_EQ(cellsIn(-1, 0, 0, 64, 48), Cells());
    EXPECT_EQ(cellsIn(1, 0, 0, 64, 48), Cells());
}

TEST_F(TMXCollisionQueryTest, CellsWhoseTileHasAPropertySet) {
    ASSERT_NO_FATAL_FAILURE(load(gridMap()));
    Cells cells{{99, 99}};
    map_.cellsIn(0, "solid", 0, 0, 64, 48, cells);
    // Gid 2 (flipped too) and gid 5; gid 4's solid is false.
    EXPECT_EQ(cells, (Cells{{1, 0}, {0, 1}, {2, 1}, {3, 2}}));
    map_.cellsIn(0, "slippery", 0, 0, 64, 48, cells);
    EXPECT_EQ(cells, Cells());
}

// Diamonds and hexagons: a small rectangle at a cell's centre finds that
// cell alone; one over the point where cells meet finds all that meet.
TEST_F(TMXCollisionQueryTest, CellsOfIsometricStaggeredAndHexagonalMaps) {
    struct Case {
        const char* attributes;
        int tileW, tileH;
        std::pair<int, int> cell;
        float cornerX, cornerY;  // where cells meet
        Cells meeting;
    };
    const Case cases[] = {
        // Isometric 32 x 16, 4 rows: cell (0, 0)'s top corner at x = 64;
        // (64, 16) is where cells (0, 0), (1, 0), (0, 1) and (1, 1) meet.
        {"orientation=\"isometric\"", 32, 16, {2, 1}, 64, 16, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        // Staggered y odd: the diamond of (1, 0) has its bottom corner at
        // (48, 16), which (1, 0), (0, 1), (1, 1) and (1, 2) share.
        {"orientation=\"staggered\" staggeraxis=\"y\" staggerindex=\"odd\"",
         32,
         16,
         {1, 2},
         48,
         16,
         {{1, 0}, {0, 1}, {1, 1}, {1, 2}}},
        // Hexagonal y even, sides of 8: (32, 16) is the bottom corner of
        // (0, 0), in the shifted row, and a corner of (0, 1) and (1, 1).
        {"orientation=\"hexagonal\" staggeraxis=\"y\" staggerindex=\"even\" hexsidelength=\"8\"",
         32,
         16,
         {1, 2},
         32,
         16,
         {{0, 0}, {0, 1}, {1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        TestMap text;
        text.attributes = c.attributes;
        text.tileWidth = c.tileW, text.tileHeight = c.tileH;
        text.layers = {csvLayer("ground", 4, 4, std::vector<uint32_t>(16, 3))};
        ASSERT_NO_FATAL_FAILURE(load(text));
        float cx = 0, cy = 0;
        map_.getCellCenter(c.cell.first, c.cell.second, cx, cy);
        EXPECT_EQ(cellsIn(0, cx - 1, cy - 1, 2, 2), Cells{c.cell});
        EXPECT_EQ(cellsIn(0, c.cornerX - 0.5f, c.cornerY - 0.5f, 1, 1), c.meeting);
    }
}

// Chunked layers of infinite maps hold cells at negative columns and rows.
TEST_F(TMXCollisionQueryTest, CellsOfAnInfiniteMapAtNegativeCells) {
    TestMap text;
    text.infinite = true;
    std::vector<uint32_t> gids(256, 0);
    gids[15 * 16 + 15] = 7;  // cell (-1, -1)
    gids[15 * 16 + 14] = 7;  // cell (-2, -1)
    std::vector<uint32_t> right(256, 0);
    right[0] = 9;  // cell (0, -16)
    text.layers = {chunkedLayer(
        "ground", {csvChunk(-16, -16, 16, 16, gids), csvChunk(0, -16, 16, 16, right)})};
    ASSERT_NO_FATAL_FAILURE(load(text));
    EXPECT_EQ(cellsIn(0, -20, -10, 30, 5), (Cells{{-2, -1}, {-1, -1}}));
    EXPECT_EQ(cellsIn(0, -1000, -1000, 2000, 2000), (Cells{{0, -16}, {-2, -1}, {-1, -1}}));
    std::vector<TMXObject> none{TMXObject()};
    map_.tileShapes(0, -1, -1, none);
    EXPECT_TRUE(none.empty());
}

TEST_F(TMXCollisionQueryTest, TileShapesLieWhereTheCellsTileIsDrawn) {
    TestMap text;
    text.tilesetTileSize = 16;
    text.width = 3, text.height = 2;
    text.tiles =
        "<tile id=\"0\"><objectgroup draworder=\"index\">"
        "<object id=\"1\" x=\"2\" y=\"3\" width=\"4\" height=\"5\"/>"
        "<object id=\"2\" x=\"8\" y=\"8\"><polyline points=\"0,0 4,2\"/></object>"
        "</objectgroup></tile>";
    text.layers = {csvLayer("walls", 3, 2, {0, 1, 1 | H, 1 | D, 2, 0})};
    ASSERT_NO_FATAL_FAILURE(load(text));
    struct Case {
        int col, row;
        double x, y, w, h;  // the rectangle
        double lineEndX, lineEndY;
    };
    const Case cases[] = {
        {1, 0, 18, 3, 4, 5, 16 + 12, 10},
        {2, 0, 32 + 10, 3, 4, 5, 32 + 4, 10},  // mirrored across
        {0, 1, 3, 16 + 2, 5, 4, 10, 16 + 12},  // x and y swapped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("cell " + std::to_string(c.col) + "," + std::to_string(c.row));
        std::vector<TMXObject> shapes;
        map_.tileShapes(0, c.col, c.row, shapes);
        ASSERT_EQ(shapes.size(), 2u);
        EXPECT_EQ(shapes[0].id, 1);
        EXPECT_DOUBLE_EQ(shapes[0].x, c.x);
        EXPECT_DOUBLE_EQ(shapes[0].y, c.y);
        EXPECT_DOUBLE_EQ(shapes[0].width, c.w);
        EXPECT_DOUBLE_EQ(shapes[0].height, c.h);
        ASSERT_EQ(shapes[1].points.size(), 2u);
        EXPECT_DOUBLE_EQ(shapes[1].x + shapes[1].points[1].x, c.lineEndX);
        EXPECT_DOUBLE_EQ(shapes[1].y + shapes[1].points[1].y, c.lineEndY);
    }
    std::vector<TMXObject> shapes{TMXObject()};
    map_.tileShapes(0, 1, 1, shapes);  // a tile without shapes
    EXPECT_TRUE(shapes.empty());
    map_.tileShapes(0, 2, 1, shapes);  // an empty cell
    EXPECT_TRUE(shapes.empty());
    map_.tileShapes(5, 1, 0, shapes);  // no such layer
    EXPECT_TRUE(shapes.empty());
}

TEST_F(TMXCollisionQueryTest, ObjectsWhoseShapesOverlapARectangle) {
    TestMap text;
    text.tilesetTileSize = 16;
    text.width = text.height = 30;
    // A tile layer of the same name comes first: the query skips it.
    text.layers = {
        csvLayer("things", 30, 30, std::vector<uint32_t>(900, 0)),
        "<objectgroup name=\"things\">"
        "<object id=\"1\" x=\"10\" y=\"10\" width=\"20\" height=\"20\"/>"
        "<object id=\"2\" x=\"100\" y=\"10\" width=\"40\" height=\"10\" rotation=\"90\"/>"
        "<object id=\"3\" x=\"10\" y=\"100\" width=\"30\" height=\"20\"><ellipse/></object>"
        "<object id=\"4\" x=\"100\" y=\"100\">"
        "<polygon points=\"0,0 40,0 40,40 30,40 30,10 0,10\"/></object>"
        "<object id=\"5\" x=\"200\" y=\"10\"><polyline points=\"0,0 20,20\"/></object>"
        "<object id=\"6\" x=\"200\" y=\"100\"><point/></object>"
        "<object id=\"7\" gid=\"1\" x=\"10\" y=\"200\" width=\"16\" height=\"16\"/>"
        "<object id=\"8\" x=\"300\" y=\"300\" width=\"10\" height=\"10\" visible=\"0\"/>"
        "</objectgroup>"};
    ASSERT_NO_FATAL_FAILURE(load(text));
    struct Case {
        const char* what;
        float x, y, w, h;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"inside a rectangle", 15, 15, 2, 2, {1}},
        {"beside a rectangle, touching", 30, 10, 5, 5, {}},
        {"on a turned rectangle", 92, 40, 4, 4, {2}},
        {"where the rectangle was before its turn", 101, 12, 5, 5, {}},
        {"an ellipse's box's corner", 11, 101, 2, 2, {3}},
        {"in a concave polygon's notch", 105, 115, 10, 10, {}},
        {"on the polygon's arm", 135, 115, 3, 3, {4}},
        {"across a polyline", 208, 18, 4, 4, {5}},
        {"beside a polyline", 212, 8, 4, 4, {}},
        {"round a point", 198, 98, 4, 4, {6}},
        {"with a point on its corner", 200, 100, 4, 4, {}},
        {"on a tile object's picture, above its position", 12, 190, 2, 2, {7}},
        {"below a tile object's position", 12, 202, 2, 2, {}},
        {"on a hidden object", 302, 302, 2, 2, {8}},
        {"everything", -1e30f, -1e30f, 3e30f, 3e30f, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"not a number", kNaN, kNaN, 10, 10, {}},
    };
    for (const Case& c : cases) {
        std::vector<const TMXObject*> found{nullptr};
        map_.objectsIn("things", c.x, c.y, c.w, c.h, found);
        std::vector<int> ids;
        for (const TMXObject* o : found) ids.push_back(o->id);
        EXPECT_EQ(ids, c.ids) << c.what;
    }
    std::vector<const TMXObject*> found{nullptr};
    map_.objectsIn("nothing", -1e30f, -1e30f, 3e30f, 3e30f, found);
    EXPECT_TRUE(found.empty());
}
