// Where TMXGeometry puts tiles, in what order, and how large the exported
// picture is, compared with what the map editor's exporter does. The
// expected numbers in the tables below were measured on Tiled 1.8.2's
// `tmxrasterizer` with scripts/measure_geometry.py: it writes the same small
// map (each placed tile a colour of its own), exports it and reports the
// picture's size and where each colour lands. The maps here are built in
// C++ with the values that script writes into its files; the cell shapes are
// checked on the fixtures in tests/data/render/editor/. No OpenGL needed.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "MapRead.h"
#include "TMXGeometry.h"

namespace {

const auto Ortho = TMXOrientation::Orthogonal;
const auto Iso = TMXOrientation::Isometric;
const auto Stag = TMXOrientation::Staggered;
const auto Hex = TMXOrientation::Hexagonal;
const auto X = TMXStaggerAxis::X;
const auto Y = TMXStaggerAxis::Y;
const auto Odd = TMXStaggerIndex::Odd;
const auto Even = TMXStaggerIndex::Even;

// The size of the blocks an infinite map's layers are stored in.
constexpr int kBlock = 16;

struct Cell {
    int col, row;
};
struct Point {
    int x, y;
};

// One tile layer (or, with objects set, an empty object layer) of a scene;
// groups wraps it in nested groups with those offsets, outermost first.
struct LayerDesc {
    std::vector<Cell> cells;
    double offsetX = 0, offsetY = 0;
    std::vector<std::pair<double, double>> groups;
    bool visible = true;
    bool objects = false;
};

// A small map as measure_geometry.py writes it: one tileset whose tiles are
// imageW x imageH, every placed cell a tile of its own (gids 1, 2, ... in
// layer and cell order).
struct Scene {
    TMXOrientation orientation = Ortho;
    int tileW = 16, tileH = 16;
    int width = 4, height = 4;
    bool infinite = false;
    TMXStaggerAxis axis = Y;
    TMXStaggerIndex index = Odd;
    int hexSide = 0;
    TMXRenderOrder order = TMXRenderOrder::RightDown;
    int imageW = 0, imageH = 0;  // 0: the map's tile size
    int tileOffsetX = 0, tileOffsetY = 0;
    std::vector<LayerDesc> layers;
};

int floorDiv(int a, int b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// A finite layer holding the cells.
TMXLayer finiteLayer(const Scene& s, const std::vector<Cell>& cells, uint32_t& gid) {
    TMXLayer layer;
    layer.width = s.width;
    layer.height = s.height;
    layer.gids.assign(size_t(s.width) * s.height, 0);
    for (const Cell& c : cells) layer.gids[size_t(c.row) * s.width + c.col] = gid++;
    return layer;
}

// A chunked layer holding the cells, in 16 x 16 chunks, its bounds covering
// the chunks as the reader reports them.
TMXLayer chunkedLayer(const std::vector<Cell>& cells, uint32_t& gid) {
    TMXLayer layer;
    std::map<std::pair<int, int>, size_t> chunkOf;
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const Cell& c : cells) {
        const int bx = floorDiv(c.col, kBlock) * kBlock, by = floorDiv(c.row, kBlock) * kBlock;
        auto found = chunkOf.find({bx, by});
        if (found == chunkOf.end()) {
            TMXChunk chunk;
            chunk.x = bx;
            chunk.y = by;
            chunk.width = chunk.height = kBlock;
            chunk.gids.assign(kBlock * kBlock, 0);
            layer.chunks.push_back(chunk);
            found = chunkOf.emplace(std::make_pair(bx, by), layer.chunks.size() - 1).first;
        }
        layer.chunks[found->second].gids[size_t(c.row - by) * kBlock + (c.col - bx)] = gid++;
        left = std::min(left, bx);
        top = std::min(top, by);
        right = std::max(right, bx + kBlock);
        bottom = std::max(bottom, by + kBlock);
    }
    if (!cells.empty()) {
        layer.x = left;
        layer.y = top;
        layer.width = right - left;
        layer.height = bottom - top;
    }
    return layer;
}

TMXMap buildMap(const Scene& s) {
    TMXMap map;
    map.orientation = s.orientation;
    map.renderOrder = s.order;
    map.width = s.width;
    map.height = s.height;
    map.tileWidth = s.tileW;
    map.tileHeight = s.tileH;
    map.infinite = s.infinite;
    map.staggerAxis = s.axis;
    map.staggerIndex = s.index;
    map.hexSideLength = s.hexSide;
    TMXTileset tileset;
    tileset.tileWidth = s.imageW ? s.imageW : s.tileW;
    tileset.tileHeight = s.imageH ? s.imageH : s.tileH;
    tileset.offsetX = s.tileOffsetX;
    tileset.offsetY = s.tileOffsetY;
    map.tilesets.push_back(tileset);
    uint32_t gid = 1;
    for (const LayerDesc& d : s.layers) {
        TMXLayer layer = d.objects    ? TMXLayer()
                         : s.infinite ? chunkedLayer(d.cells, gid)
                                      : finiteLayer(s, d.cells, gid);
        layer.type = d.objects ? TMXLayerType::Objects : TMXLayerType::Tiles;
        layer.offsetX = d.offsetX;
        layer.offsetY = d.offsetY;
        layer.visible = d.visible;
        for (auto g = d.groups.rbegin(); g != d.groups.rend(); ++g) {
            TMXLayer group;
            group.type = TMXLayerType::Group;
            group.offsetX = g->first;
            group.offsetY = g->second;
            group.layers.push_back(layer);
            layer = group;
        }
        map.layers.push_back(layer);
    }
    return map;
}

// A tile as the exporter draws it: its gid, the picture pixel of its
// bottom-left corner (cell anchor, tile offset and layers' offsets, less the
// picture's origin), in drawing order.
struct Drawn {
    uint32_t gid;
    double x, y;
};

void drawLayers(const TMXMap& map, const TMXGeometry& geometry, const std::vector<TMXLayer>& layers,
                double offsetX, double offsetY, std::vector<Drawn>& out) {
    const TMXPixelRect picture = geometry.pixelBounds();
    for (const TMXLayer& layer : layers) {
        const double x = offsetX + layer.offsetX, y = offsetY + layer.offsetY;
        if (layer.type == TMXLayerType::Group) drawLayers(map, geometry, layer.layers, x, y, out);
        if (layer.type != TMXLayerType::Tiles || !layer.visible) continue;
        geometry.forEachCell(layer, [&](int col, int row, uint32_t gid) {
            double ax = 0, ay = 0;
            geometry.cellAnchor(col, row, ax, ay);
            const TMXTileset& tileset = map.tilesets.front();
            out.push_back(
                {gid, ax + tileset.offsetX + x - picture.x, ay + tileset.offsetY + y - picture.y});
        });
    }
}

std::vector<Drawn> drawScene(const TMXMap& map) {
    std::vector<Drawn> drawn;
    drawLayers(map, TMXGeometry(map), map.layers, 0, 0, drawn);
    return drawn;
}

// ---------------------------------------------------------------------------
// Where each tile lands in the export, and the export's size. The positions
// are each tile's bottom-left corner in the picture (measured with marker
// tiles: a 2 x 2 square at the tile's bottom-left, so nothing covers it).

struct PlacementCase {
    const char* name;
    Scene scene;
    int pictureW, pictureH;
    std::vector<Point> at;  // per placed tile of a visible layer, in gid order
};

Scene scene(TMXOrientation o, int tw, int th, int w, int h, std::vector<LayerDesc> layers) {
    Scene s;
    s.orientation = o;
    s.tileW = tw;
    s.tileH = th;
    s.width = w;
    s.height = h;
    s.layers = std::move(layers);
    return s;
}

Scene infinite(Scene s) {
    s.infinite = true;
    return s;
}

Scene staggered(Scene s, TMXStaggerAxis axis, TMXStaggerIndex index, int side = 0) {
    s.axis = axis;
    s.index = index;
    s.hexSide = side;
    return s;
}

Scene tiles(Scene s, int imageW, int imageH, int offsetX = 0, int offsetY = 0) {
    s.imageW = imageW;
    s.imageH = imageH;
    s.tileOffsetX = offsetX;
    s.tileOffsetY = offsetY;
    return s;
}

LayerDesc cells(std::vector<Cell> c, double ox = 0, double oy = 0) {
    LayerDesc d;
    d.cells = std::move(c);
    d.offsetX = ox;
    d.offsetY = oy;
    return d;
}

LayerDesc grouped(LayerDesc d, std::vector<std::pair<double, double>> groups) {
    d.groups = std::move(groups);
    return d;
}

LayerDesc hidden(LayerDesc d) {
    d.visible = false;
    return d;
}

LayerDesc objectLayer(double ox, double oy) {
    LayerDesc d;
    d.objects = true;
    d.offsetX = ox;
    d.offsetY = oy;
    return d;
}

const std::vector<Cell> kFourCells = {{0, 0}, {1, 0}, {1, 1}, {2, 2}};

const PlacementCase kPlacements[] = {
    {"orthogonal",
     scene(Ortho, 16, 16, 3, 2, {cells({{0, 0}, {2, 1}})}),
     48,
     32,
     {{0, 16}, {32, 32}}},
    {"orthogonal infinite, negative chunks, offset layer",
     infinite(scene(Ortho, 16, 16, 5, 5, {cells({{-1, -1}, {3, 2}}), cells({{20, 3}}, 4, -3)})),
     772,
     515,
     {{240, 259}, {304, 307}, {580, 320}}},
    {"isometric",
     scene(Iso, 32, 16, 4, 2, {cells({{0, 0}, {3, 0}, {0, 1}, {3, 1}})}),
     96,
     48,
     {{16, 16}, {64, 40}, {0, 24}, {48, 48}}},
    // The export of an infinite isometric map starts at ((x + y) * tw / 2,
    // (x + y) * th / 2) for the top-left cell (x, y) of its layers' blocks,
    // wherever the diamond of cells is.
    {"isometric infinite",
     infinite(scene(Iso, 32, 16, 4, 2, {cells({{-1, 0}, {3, 1}, {0, -1}})})),
     1024,
     512,
     {{512, 264}, {560, 304}, {544, 264}}},
    {"staggered y odd",
     staggered(scene(Stag, 32, 16, 4, 3, {cells(kFourCells)}), Y, Odd),
     144,
     32,
     {{0, 16}, {32, 16}, {48, 24}, {64, 32}}},
    {"staggered y even",
     staggered(scene(Stag, 32, 16, 4, 3, {cells(kFourCells)}), Y, Even),
     144,
     32,
     {{16, 16}, {48, 16}, {32, 24}, {80, 32}}},
    {"staggered x odd",
     staggered(scene(Stag, 32, 16, 4, 3, {cells(kFourCells)}), X, Odd),
     80,
     56,
     {{0, 16}, {16, 24}, {16, 40}, {32, 48}}},
    {"staggered x even",
     staggered(scene(Stag, 32, 16, 4, 3, {cells(kFourCells)}), X, Even),
     80,
     56,
     {{0, 24}, {16, 16}, {16, 32}, {32, 56}}},
    {"hexagonal y odd",
     staggered(scene(Hex, 32, 16, 4, 3, {cells(kFourCells)}), Y, Odd, 8),
     144,
     40,
     {{0, 16}, {32, 16}, {48, 28}, {64, 40}}},
    {"hexagonal y even",
     staggered(scene(Hex, 32, 16, 4, 3, {cells(kFourCells)}), Y, Even, 8),
     144,
     40,
     {{16, 16}, {48, 16}, {32, 28}, {80, 40}}},
    {"hexagonal x odd",
     staggered(scene(Hex, 32, 16, 4, 3, {cells(kFourCells)}), X, Odd, 8),
     92,
     56,
     {{0, 16}, {20, 24}, {20, 40}, {40, 48}}},
    {"hexagonal x even",
     staggered(scene(Hex, 32, 16, 4, 3, {cells(kFourCells)}), X, Even, 8),
     92,
     56,
     {{0, 24}, {20, 16}, {20, 32}, {40, 56}}},
    {"hexagonal x even infinite",
     infinite(staggered(scene(Hex, 32, 16, 4, 3, {cells({{-1, -1}, {0, 0}, {1, 0}, {-2, 3}})}), X,
                        Even, 8)),
     652,
     520,
     {{300, 256}, {320, 280}, {340, 272}, {280, 328}}},
    {"staggered y odd infinite",
     infinite(staggered(scene(Stag, 32, 16, 4, 3, {cells({{-1, -1}, {0, 0}, {1, 1}, {-2, -3}})}), Y,
                        Odd)),
     1040,
     264,
     {{496, 136}, {512, 144}, {560, 152}, {464, 120}}},
    // Odd tile sizes: the editor rounds them down to even numbers.
    {"hexagonal odd tile size",
     staggered(scene(Hex, 31, 17, 4, 4, {cells({{1, 1}, {2, 1}, {1, 2}})}), Y, Odd, 7),
     135,
     48,
     {{45, 27}, {75, 27}, {30, 38}}},
    // The export grows for layer offsets (the largest reach each way, group
    // offsets added, rounded up, hidden layers and object layers too) but not
    // for tiles larger than the map's tiles or tile offsets: those are cut.
    {"offset right and up",
     scene(Ortho, 16, 16, 3, 2, {cells({{0, 0}}, 5, -7)}),
     53,
     39,
     {{5, 16}}},
    {"fractional offset",
     scene(Ortho, 16, 16, 3, 2, {cells({{0, 0}}, -5.5, 7.25)}),
     54,
     40,
     {}},  // a tile at half a pixel is rounded by the exporter; only the size counts
    {"offsets of groups add up",
     scene(Ortho, 16, 16, 3, 2, {grouped(cells({{0, 0}}, 2, 3), {{10, 1}, {-30, -1}})}),
     66,
     35,
     {{0, 19}}},
    {"hidden and object layers' offsets count",
     scene(Ortho, 16, 16, 3, 2, {cells({{0, 0}}), hidden(cells({}, -20, -9)), objectLayer(6, 11)}),
     74,
     52,
     {{20, 25}}},
    {"large tiles and tile offset do not grow the export",
     tiles(scene(Ortho, 16, 16, 3, 2, {cells({{0, 0}, {2, 1}})}), 24, 40, 5, -7),
     48,
     32,
     {{5, 9}, {37, 25}}},
    {"isometric offsets",
     scene(Iso, 64, 32, 3, 5, {cells({{0, 0}}, -11, 13), cells({{2, 0}}, 20, -3)}),
     287,
     144,
     {{128, 48}, {223, 64}}},
    {"infinite map without tiles is one cell",
     infinite(scene(Ortho, 16, 16, 5, 5, {})),
     16,
     16,
     {}},
    {"infinite isometric map without tiles", infinite(scene(Iso, 32, 16, 5, 5, {})), 32, 16, {}},
    {"infinite hexagonal map without tiles",
     infinite(staggered(scene(Hex, 32, 16, 5, 5, {}), X, Odd, 8)),
     32,
     16,
     {}},
    {"hidden layer in a group widens an infinite map",
     infinite(scene(Ortho, 16, 16, 5, 5,
                    {cells({{0, 0}}), hidden(grouped(cells({{-40, 3}}), {{0, 0}}))})),
     1024,
     256,
     {{768, 16}}},
};

void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.name; }

class Placement : public testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, ExportSizeAndTilePositionsMatchTheEditor) {
    const PlacementCase& c = GetParam();
    const TMXMap map = buildMap(c.scene);
    const TMXPixelRect picture = TMXGeometry(map).pixelBounds();
    EXPECT_EQ(picture.width, c.pictureW);
    EXPECT_EQ(picture.height, c.pictureH);

    std::map<uint32_t, Drawn> byGid;
    for (const Drawn& d : drawScene(map)) byGid[d.gid] = d;
    if (c.at.empty()) return;
    ASSERT_EQ(byGid.size(), c.at.size());
    size_t i = 0;
    for (const auto& [gid, d] : byGid) {
        EXPECT_EQ(d.x, c.at[i].x) << "tile " << gid;
        EXPECT_EQ(d.y, c.at[i].y) << "tile " << gid;
        ++i;
    }
}

INSTANTIATE_TEST_SUITE_P(TMXGeometry, Placement, testing::ValuesIn(kPlacements),
                         [](const testing::TestParamInfo<PlacementCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// ---------------------------------------------------------------------------
// Drawing order: every cell of a 2 x 2 map holds a solid tile larger than
// the map's tiles, so tiles cover each other; the numbers are how many
// pixels of each tile the export still shows. Painting the tiles in the order
// forEachCell gives must leave the same counts.

struct OrderCase {
    const char* name;
    Scene scene;
    std::vector<Cell> order;   // the order the counts below imply
    std::vector<int> visible;  // per cell (0,0), (1,0), (0,1), (1,1)
};

Scene twoByTwo(TMXOrientation o, int tw, int th, int imageW, int imageH) {
    return tiles(scene(o, tw, th, 2, 2, {cells({{0, 0}, {1, 0}, {0, 1}, {1, 1}})}), imageW, imageH);
}

Scene withOrder(Scene s, TMXRenderOrder order) {
    s.order = order;
    return s;
}

const OrderCase kOrders[] = {
    {"right-down",
     withOrder(twoByTwo(Ortho, 16, 16, 24, 24), TMXRenderOrder::RightDown),
     {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
     {128, 128, 384, 384}},
    {"right-up",
     withOrder(twoByTwo(Ortho, 16, 16, 24, 24), TMXRenderOrder::RightUp),
     {{0, 1}, {1, 1}, {0, 0}, {1, 0}},
     {256, 256, 256, 256}},
    {"left-down",
     withOrder(twoByTwo(Ortho, 16, 16, 24, 24), TMXRenderOrder::LeftDown),
     {{1, 0}, {0, 0}, {1, 1}, {0, 1}},
     {192, 64, 576, 192}},
    {"left-up",
     withOrder(twoByTwo(Ortho, 16, 16, 24, 24), TMXRenderOrder::LeftUp),
     {{1, 1}, {0, 1}, {1, 0}, {0, 0}},
     {384, 128, 384, 128}},
    // Isometric maps ignore the render order and go by diagonals, left to right.
    {"isometric left-up",
     withOrder(twoByTwo(Iso, 32, 16, 32, 32), TMXRenderOrder::LeftUp),
     {{0, 0}, {0, 1}, {1, 0}, {1, 1}},
     {0, 384, 384, 1024}},
    {"staggered y odd",
     staggered(twoByTwo(Stag, 32, 16, 32, 32), Y, Odd),
     {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
     {256, 0, 768, 768}},
    {"staggered x odd",
     staggered(twoByTwo(Stag, 32, 16, 32, 32), X, Odd),
     {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
     {0, 128, 640, 1024}},
    {"hexagonal y even",
     staggered(twoByTwo(Hex, 32, 16, 32, 32), Y, Even, 8),
     {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
     {0, 256, 896, 896}},
    // Axis x: a row's unshifted column (here 1) comes before its shifted one.
    {"hexagonal x even",
     staggered(twoByTwo(Hex, 32, 16, 32, 32), X, Even, 8),
     {{1, 0}, {0, 0}, {1, 1}, {0, 1}},
     {160, 0, 1024, 736}},
};

void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }

class DrawOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(DrawOrder, OverlappingTilesCoverEachOtherAsInTheExport) {
    const OrderCase& c = GetParam();
    const TMXMap map = buildMap(c.scene);
    const TMXGeometry geometry(map);

    std::vector<Cell> visited;
    geometry.forEachCell(map.layers.front(), [&](int col, int row, uint32_t) {
        visited.push_back({col, row});
    });
    ASSERT_EQ(visited.size(), c.order.size());
    for (size_t i = 0; i < visited.size(); ++i) {
        EXPECT_EQ(visited[i].col, c.order[i].col) << "step " << i;
        EXPECT_EQ(visited[i].row, c.order[i].row) << "step " << i;
    }

    // Paint the solid tiles in that order onto the export's picture.
    const TMXPixelRect picture = geometry.pixelBounds();
    std::vector<uint32_t> canvas(size_t(picture.width) * picture.height, 0);
    const TMXTileset& tileset = map.tilesets.front();
    for (const Drawn& d : drawScene(map)) {
        for (int y = int(d.y) - tileset.tileHeight; y < int(d.y); ++y)
            for (int x = int(d.x); x < int(d.x) + tileset.tileWidth; ++x)
                if (x >= 0 && y >= 0 && x < picture.width && y < picture.height)
                    canvas[size_t(y) * picture.width + x] = d.gid;
    }
    std::vector<int> shown(c.visible.size(), 0);
    for (uint32_t gid : canvas)
        if (gid != 0) ++shown[gid - 1];
    EXPECT_EQ(shown, c.visible);
}

INSTANTIATE_TEST_SUITE_P(TMXGeometry, DrawOrder, testing::ValuesIn(kOrders),
                         [](const testing::TestParamInfo<OrderCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// ---------------------------------------------------------------------------
// Which cells forEachCell visits: exactly the non-empty ones, with the gid
// the layer reports for them.

std::map<std::pair<int, int>, uint32_t> visitAll(const TMXMap& map, const TMXLayer& layer) {
    std::map<std::pair<int, int>, uint32_t> seen;
    TMXGeometry(map).forEachCell(layer, [&](int col, int row, uint32_t gid) {
        EXPECT_TRUE(seen.emplace(std::make_pair(col, row), gid).second)
            << "cell " << col << "," << row << " visited twice";
    });
    return seen;
}

TEST(TMXGeometryCells, FiniteLayerCellsStartAtTheLayerPosition) {
    TMXMap map = buildMap(scene(Ortho, 16, 16, 3, 2, {}));
    TMXLayer layer;
    layer.x = -2;
    layer.y = 5;
    layer.width = 3;
    layer.height = 2;
    layer.gids = {0, 7, 0, 0x80000003u, 0, 9};
    const auto seen = visitAll(map, layer);
    const std::map<std::pair<int, int>, uint32_t> expected = {
        {{-1, 5}, 7}, {{-2, 6}, 0x80000003u}, {{0, 6}, 9}};
    EXPECT_EQ(seen, expected);
}

TEST(TMXGeometryCells, ShortGidListsAndEmptyLayersVisitOnlyWhatExists) {
    TMXMap map = buildMap(scene(Ortho, 16, 16, 3, 2, {}));
    TMXLayer shortLayer;
    shortLayer.width = 4;
    shortLayer.height = 4;
    shortLayer.gids = {1, 2};
    EXPECT_EQ(visitAll(map, shortLayer).size(), 2u);
    TMXLayer shortChunk;
    shortChunk.chunks.push_back({0, 0, 16, 16, {0, 0, 5}});
    EXPECT_EQ(visitAll(map, shortChunk).size(), 1u);
    EXPECT_TRUE(visitAll(map, TMXLayer()).empty());
}

TEST(TMXGeometryCells, OverlappingChunksVisitEachCellOnceWithTheLayersGid) {
    for (TMXOrientation o : {Ortho, Iso, Stag, Hex}) {
        TMXMap map = buildMap(scene(o, 32, 16, 4, 4, {}));
        map.infinite = true;
        TMXLayer layer;
        // Two chunks sharing cells (-2..1, -2..1): where the first is empty
        // the second's tile shows; where both hold a tile the first's does.
        TMXChunk a{-4, -4, 6, 6, std::vector<uint32_t>(36, 0)};
        TMXChunk b{-2, -2, 4, 4, std::vector<uint32_t>(16, 0)};
        a.gids[5 * 6 + 5] = 11;  // cell (1, 1)
        a.gids[0] = 12;          // cell (-4, -4)
        b.gids[3 * 4 + 3] = 21;  // cell (1, 1), hidden by the first chunk's
        b.gids[0] = 22;          // cell (-2, -2)
        layer.chunks = {a, b};
        const auto seen = visitAll(map, layer);
        const std::map<std::pair<int, int>, uint32_t> expected = {
            {{1, 1}, 11}, {{-4, -4}, 12}, {{-2, -2}, 22}};
        EXPECT_EQ(seen, expected) << orientationName(o);
        for (const auto& [cell, gid] : seen)
            EXPECT_EQ(gid, layer.gidAt(cell.first, cell.second)) << orientationName(o);
    }
}

// ---------------------------------------------------------------------------
// The map's own rectangle: the export's without the offsets' margins.

struct BoundsCase {
    const char* name;
    Scene scene;
    TMXPixelRect expected;
};

const BoundsCase kBounds[] = {
    // Same map as "offset right and up" above, whose export is 53 x 39.
    {"orthogonal with offset layer",
     scene(Ortho, 16, 16, 3, 2, {cells({{0, 0}}, 5, -7)}),
     {0, 0, 48, 32}},
    {"isometric", scene(Iso, 32, 16, 4, 2, {}), {0, 0, 96, 48}},
    {"hexagonal one row is not widened",
     staggered(scene(Hex, 32, 32, 5, 1, {}), Y, Odd, 8),
     {0, 0, 160, 32}},
    {"hexagonal one column is not lengthened",
     staggered(scene(Hex, 32, 32, 1, 5, {}), X, Odd, 8),
     {0, 0, 32, 160}},
    // Blocks (-16, -16) and (0, 0): 32 x 32 cells from (-16, -16).
    {"orthogonal infinite",
     infinite(scene(Ortho, 16, 8, 5, 5, {cells({{-1, -1}, {3, 2}})})),
     {-256, -128, 512, 256}},
};

TEST(TMXGeometryBounds, MapRectangleIsTheExportLessTheOffsetMargins) {
    for (const BoundsCase& c : kBounds) {
        const TMXMap map = buildMap(c.scene);
        const TMXPixelRect r = TMXGeometry(map).mapBounds();
        EXPECT_EQ(r.x, c.expected.x) << c.name;
        EXPECT_EQ(r.y, c.expected.y) << c.name;
        EXPECT_EQ(r.width, c.expected.width) << c.name;
        EXPECT_EQ(r.height, c.expected.height) << c.name;
    }
}

// ---------------------------------------------------------------------------
// From a pixel back to its cell. The exporter does not pick cells, so these
// follow the grid's shapes: each cell's centre maps back to the cell, and
// points in the corners of a cell's box belong to its neighbours.

struct PickMap {
    const char* name;
    Scene scene;
};

const PickMap kPickMaps[] = {
    {"orthogonal", scene(Ortho, 16, 8, 4, 4, {})},
    {"isometric", scene(Iso, 32, 16, 4, 3, {})},
    {"staggered y odd", staggered(scene(Stag, 32, 16, 4, 4, {}), Y, Odd)},
    {"staggered y even", staggered(scene(Stag, 32, 16, 4, 4, {}), Y, Even)},
    {"staggered x odd", staggered(scene(Stag, 32, 16, 4, 4, {}), X, Odd)},
    {"staggered x even", staggered(scene(Stag, 32, 16, 4, 4, {}), X, Even)},
    {"hexagonal y odd", staggered(scene(Hex, 32, 16, 4, 4, {}), Y, Odd, 8)},
    {"hexagonal y even", staggered(scene(Hex, 32, 16, 4, 4, {}), Y, Even, 8)},
    {"hexagonal x odd", staggered(scene(Hex, 32, 16, 4, 4, {}), X, Odd, 8)},
    {"hexagonal x even", staggered(scene(Hex, 16, 32, 4, 4, {}), X, Even, 6)},
};

TEST(TMXGeometryPick, EveryCellsCentreMapsBackToTheCell) {
    for (const PickMap& m : kPickMaps) {
        const TMXMap map = buildMap(m.scene);
        const TMXGeometry geometry(map);
        const double halfW = (map.tileWidth & ~1) / 2.0, halfH = (map.tileHeight & ~1) / 2.0;
        for (int row = -5; row <= 5; ++row)
            for (int col = -5; col <= 5; ++col) {
                double x = 0, y = 0;
                geometry.cellAnchor(col, row, x, y);
                int c = INT_MIN, r = INT_MIN;
                geometry.pixelToCell(x + halfW, y - halfH, c, r);
                EXPECT_EQ(c, col) << m.name << " cell " << col << "," << row;
                EXPECT_EQ(r, row) << m.name << " cell " << col << "," << row;
            }
    }
}

struct PickCase {
    const char* name;
    Scene scene;
    double x, y;
    Cell expected;
};

const PickCase kPicks[] = {
    {"orthogonal rounds down left of 0", scene(Ortho, 16, 8, 4, 4, {}), -0.5, -0.5, {-1, -1}},
    {"orthogonal last pixel of a cell", scene(Ortho, 16, 8, 4, 4, {}), 15.9, 7.9, {0, 0}},
    // Cell (0, 0)'s diamond has its top corner at x = height * 32 / 2 = 48.
    {"isometric top corner", scene(Iso, 32, 16, 4, 3, {}), 48, 0.5, {0, 0}},
    {"isometric left of the map", scene(Iso, 32, 16, 4, 3, {}), 0, 16, {-1, 2}},
    {"staggered corner belongs to the row above",
     staggered(scene(Stag, 32, 16, 4, 4, {}), Y, Odd),
     1,
     1,
     {-1, -1}},
    {"staggered lower right corner",
     staggered(scene(Stag, 32, 16, 4, 4, {}), Y, Odd),
     31,
     15,
     {0, 1}},
    {"staggered x corner belongs to the column left",
     staggered(scene(Stag, 32, 16, 4, 4, {}), X, Odd),
     1,
     15,
     {-1, 0}},
    {"hexagonal corner belongs to the row above",
     staggered(scene(Hex, 32, 16, 4, 4, {}), Y, Odd, 8),
     1,
     1,
     {-1, -1}},
    // The editor picks the nearest hexagon centre; on hexagons squashed this
    // much that is not always the hexagon holding the point: (1, 8) lies on
    // cell (0, 0)'s left side, 15 pixels from its centre and 12.04 from the
    // centre of cell (-1, 1) below.
    {"hexagonal picks the nearest centre",
     staggered(scene(Hex, 32, 16, 4, 4, {}), Y, Odd, 8),
     1,
     8,
     {-1, 1}},
};

TEST(TMXGeometryPick, PointsNearCellEdges) {
    for (const PickCase& p : kPicks) {
        const TMXMap map = buildMap(p.scene);
        int c = INT_MIN, r = INT_MIN;
        TMXGeometry(map).pixelToCell(p.x, p.y, c, r);
        EXPECT_EQ(c, p.expected.col) << p.name;
        EXPECT_EQ(r, p.expected.row) << p.name;
    }
}

// ---------------------------------------------------------------------------
// Walking a box of cells: the order of the whole layer's walk, restricted to
// the box, so that a view draws overlapping tiles as the whole map does.

// A point that is not a number picks a cell by the origin; one far out (a
// game's float coordinates can reach 3.4e38) the cell at int's end on that
// side, with no overflow on the way (checked under the sanitizers too).
TEST(TMXGeometryPick, PointsNotANumberOrFarOutPickCellsInRange) {
    const double far = 1e30;
    for (const PickMap& m : kPickMaps) {
        const TMXMap map = buildMap(m.scene);
        const TMXGeometry geometry(map);
        int col = 0, row = 0;
        geometry.pixelToCell(std::nan(""), std::nan(""), col, row);
        EXPECT_LE(std::abs(col), 2) << m.name;
        EXPECT_LE(std::abs(row), 2) << m.name;
        geometry.pixelToCell(far, 0, col, row);
        EXPECT_GT(col, INT_MAX / 2) << m.name;
        geometry.pixelToCell(0, -far, col, row);
        EXPECT_LT(row, INT_MIN / 2) << m.name;
        geometry.pixelToCell(-INFINITY, 0, col, row);
        EXPECT_LT(col, INT_MIN / 2) << m.name;
    }
}

TEST(TMXGeometryCells, ABoxOfCellsIsWalkedInTheLayersDrawOrder) {
    std::vector<PickMap> maps(std::begin(kPickMaps), std::end(kPickMaps));
    for (TMXRenderOrder order :
         {TMXRenderOrder::RightUp, TMXRenderOrder::LeftDown, TMXRenderOrder::LeftUp}) {
        Scene s = scene(Ortho, 16, 8, 4, 4, {});
        s.order = order;
        maps.push_back({"orthogonal in another render order", s});
    }
    // Tiles one pixel high: every staggered cell sits at one height.
    maps.push_back({"staggered x, flat tiles", staggered(scene(Stag, 32, 1, 4, 4, {}), X, Odd)});
    struct Box {
        int col0, row0, col1, row1;
    };
    const Box boxes[] = {{-3, -2, 3, 3}, {-1, 0, 2, 3}, {1, -2, 1, 3}, {2, 2, 1, 3}};
    for (const PickMap& m : maps) {
        const TMXMap map = buildMap(m.scene);
        const TMXGeometry geometry(map);
        // Every cell of a 7 x 6 layer from (-3, -2) holds a tile.
        TMXLayer layer;
        layer.x = -3;
        layer.y = -2;
        layer.width = 7;
        layer.height = 6;
        layer.gids.assign(42, 1);
        std::vector<std::pair<int, int>> whole;
        geometry.forEachCell(layer, [&](int col, int row, uint32_t) {
            whole.push_back({col, row});
        });
        for (const Box& b : boxes) {
            std::vector<std::pair<int, int>> expected, walked;
            for (const auto& cell : whole)
                if (cell.first >= b.col0 && cell.first <= b.col1 && cell.second >= b.row0 &&
                    cell.second <= b.row1)
                    expected.push_back(cell);
            geometry.forEachCellIn(b.col0, b.row0, b.col1, b.row1, [&](int col, int row) {
                walked.push_back({col, row});
            });
            EXPECT_EQ(walked, expected) << m.name << ", box from " << b.col0 << "," << b.row0;
        }
    }
}

// ---------------------------------------------------------------------------
// Object positions. Measured: a 10 x 6 tile object at (20, 36) on a 4 x 3
// isometric map of 32 x 16 tiles is exported centred above (32, 28) (its
// pixels span x 27..36, y 22..27); other orientations draw objects where
// the file puts them.

TEST(TMXGeometryObjects, IsometricMapsProjectObjectPositions) {
    struct Case {
        TMXOrientation orientation;
        double x, y;
    };
    const Case cases[] = {{Iso, 32, 28}, {Ortho, 20, 36}, {Stag, 20, 36}, {Hex, 20, 36}};
    for (const Case& c : cases) {
        const TMXMap map = buildMap(staggered(scene(c.orientation, 32, 16, 4, 3, {}), Y, Odd, 8));
        double x = 0, y = 0;
        TMXGeometry(map).objectToScreen(20, 36, x, y);
        EXPECT_DOUBLE_EQ(x, c.x) << orientationName(c.orientation);
        EXPECT_DOUBLE_EQ(y, c.y) << orientationName(c.orientation);
    }
}

// ---------------------------------------------------------------------------
// Degenerate maps give numbers, not crashes or traps.

TEST(TMXGeometryDegenerate, ZeroTileSizesAndHugeCoordinatesStayFinite) {
    for (TMXOrientation o : {Ortho, Iso, Stag, Hex}) {
        TMXMap map = buildMap(scene(o, 0, 0, 3, 3, {}));
        const TMXGeometry geometry(map);
        int c = 1, r = 1;
        geometry.pixelToCell(10, 10, c, r);
        EXPECT_EQ(c, 0) << orientationName(o);
        EXPECT_EQ(r, 0) << orientationName(o);
        double x = 0, y = 0;
        geometry.objectToScreen(3, 4, x, y);
        EXPECT_TRUE(std::isfinite(x) && std::isfinite(y)) << orientationName(o);
    }
    TMXMap far = buildMap(infinite(scene(Ortho, 64, 64, 1, 1, {})));
    TMXLayer layer;
    layer.chunks.push_back({INT_MAX - 15, INT_MAX - 15, 16, 16, std::vector<uint32_t>(256, 1)});
    layer.x = layer.y = INT_MAX - 15;
    layer.width = layer.height = 16;
    far.layers.push_back(layer);
    const TMXPixelRect r = TMXGeometry(far).pixelBounds();
    EXPECT_EQ(r.x, INT_MAX);  // clamped, not wrapped round
    EXPECT_EQ(visitAll(far, far.layers.front()).size(), 256u);
}

}  // namespace

// ---------------------------------------------------------------------------
// Cell shapes: a cell's area where the editor draws its grid, worked out by
// hand from the editor's rules on the 32 x 16 fixtures (hexagon sides of 8):
// isometric diamonds hang from the top corner at x = height * 16 + (col -
// row) * 16; staggered and hexagonal cells sit in boxes of the tile size,
// the shifted rows (or columns) moved half a step.

namespace {

struct OutlineCase {
    const char* fixture;
    Cell cell;
    std::vector<TMXPoint> corners;  // clockwise from the top
    TMXPoint centre;
};

const OutlineCase kOutlines[] = {
    {"features_orthogonal.tmx", {1, 1}, {{32, 16}, {64, 16}, {64, 32}, {32, 32}}, {48, 24}},
    {"features_orthogonal.tmx", {-1, 0}, {{-32, 0}, {0, 0}, {0, 16}, {-32, 16}}, {-16, 8}},
    {"features_isometric.tmx", {1, 1}, {{64, 16}, {80, 24}, {64, 32}, {48, 24}}, {64, 24}},
    {"features_isometric.tmx", {2, 0}, {{96, 16}, {112, 24}, {96, 32}, {80, 24}}, {96, 24}},
    {"features_staggered_y_odd.tmx", {1, 1}, {{64, 8}, {80, 16}, {64, 24}, {48, 16}}, {64, 16}},
    {"features_staggered_y_odd.tmx", {1, 2}, {{48, 16}, {64, 24}, {48, 32}, {32, 24}}, {48, 24}},
    {"features_staggered_y_even.tmx", {1, 1}, {{48, 8}, {64, 16}, {48, 24}, {32, 16}}, {48, 16}},
    {"features_staggered_x_odd.tmx", {1, 1}, {{32, 24}, {48, 32}, {32, 40}, {16, 32}}, {32, 32}},
    {"features_staggered_x_even.tmx", {1, 1}, {{32, 16}, {48, 24}, {32, 32}, {16, 24}}, {32, 24}},
    {"features_hexagonal_x_odd.tmx",
     {1, 1},
     {{32, 24}, {40, 24}, {52, 32}, {40, 40}, {32, 40}, {20, 32}},
     {36, 32}},
    {"features_hexagonal_y_even.tmx",
     {1, 1},
     {{48, 12}, {64, 16}, {64, 24}, {48, 28}, {32, 24}, {32, 16}},
     {48, 20}},
    {"features_hexagonal_y_even.tmx",
     {1, 2},
     {{64, 24}, {80, 28}, {80, 36}, {64, 40}, {48, 36}, {48, 28}},
     {64, 32}},
};

}  // namespace

TEST(TMXGeometryCellShapes, OutlinesAndCentresOfTheEditorsFixtures) {
    for (const OutlineCase& c : kOutlines) {
        SCOPED_TRACE(std::string(c.fixture) + " cell " + std::to_string(c.cell.col) + "," +
                     std::to_string(c.cell.row));
        const MapRead read = readMap(std::string("data/render/editor/") + c.fixture);
        ASSERT_TRUE(read.ok) << read.problem;
        const TMXGeometry geometry(read.map);
        std::vector<TMXPoint> corners{{99, 99}};  // replaced, not added to
        geometry.cellOutline(c.cell.col, c.cell.row, corners);
        ASSERT_EQ(corners.size(), c.corners.size());
        for (size_t i = 0; i < corners.size(); ++i) {
            EXPECT_DOUBLE_EQ(corners[i].x, c.corners[i].x) << "corner " << i;
            EXPECT_DOUBLE_EQ(corners[i].y, c.corners[i].y) << "corner " << i;
        }
        double x = 0, y = 0;
        geometry.cellCenter(c.cell.col, c.cell.row, x, y);
        EXPECT_DOUBLE_EQ(x, c.centre.x);
        EXPECT_DOUBLE_EQ(y, c.centre.y);
    }
}

// On every orientation, stagger axis and index: a cell's centre picks the
// cell, its outline runs clockwise (y down) and has the area that the grid's
// cells share out, and, off hexagonal maps (whose picking goes by nearest
// centre), each corner nudged towards the centre picks the cell too.
TEST(TMXGeometryCellShapes, OutlinesAgreeWithPickingEverywhere) {
    for (const PickMap& m : kPickMaps) {
        SCOPED_TRACE(m.name);
        const TMXMap map = buildMap(m.scene);
        const TMXGeometry geometry(map);
        const bool hexagonal = map.orientation == TMXOrientation::Hexagonal;
        const size_t sides = hexagonal ? 6 : 4;
        double area = -1;
        for (int row = -3; row <= 3; ++row) {
            for (int col = -3; col <= 3; ++col) {
                SCOPED_TRACE("cell " + std::to_string(col) + "," + std::to_string(row));
                double cx = 0, cy = 0;
                geometry.cellCenter(col, row, cx, cy);
                int c = INT_MIN, r = INT_MIN;
                geometry.pixelToCell(cx, cy, c, r);
                EXPECT_EQ(c, col);
                EXPECT_EQ(r, row);
                std::vector<TMXPoint> corners;
                geometry.cellOutline(col, row, corners);
                ASSERT_EQ(corners.size(), sides);
                double twiceArea = 0;
                for (size_t i = 0; i < sides; ++i) {
                    const TMXPoint& a = corners[i];
                    const TMXPoint& b = corners[(i + 1) % sides];
                    twiceArea += a.x * b.y - b.x * a.y;
                }
                EXPECT_GT(twiceArea, 0) << "clockwise on a y-down window";
                if (area < 0) area = twiceArea;
                EXPECT_DOUBLE_EQ(twiceArea, area) << "every cell has the same area";
                if (hexagonal) continue;
                for (const TMXPoint& corner : corners) {
                    geometry.pixelToCell(corner.x + (cx - corner.x) * 0.1,
                                         corner.y + (cy - corner.y) * 0.1, c, r);
                    EXPECT_EQ(c, col) << "near corner " << corner.x << "," << corner.y;
                    EXPECT_EQ(r, row) << "near corner " << corner.x << "," << corner.y;
                }
            }
        }
    }
}
