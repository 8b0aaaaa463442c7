// Wang sets and old terrains read into the model from both syntaxes
// (tests/data/wang/, written by scripts/make_wang_fixtures.py): what each
// fixture holds is worked out by hand from the fixture script; the TMX and
// JSON twins and an external tileset give the same model; old terrains and
// old Wang sets come out as the editor converts them; hostile wangids and
// sets are warned of and bounded. Then the game calls that answer from
// them, on a core with no pictures.
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "MapCore.h"
#include "MapGame.h"
#include "MapRead.h"
#include "ModelCompare.h"
#include "TMXGid.h"

namespace {

const std::string kWang = "data/wang/";
using WangId = std::vector<int>;

WangId wangIdOf(const TMXWangTile& tile) { return WangId(tile.wangId.begin(), tile.wangId.end()); }

// A set's tiles as (tile id, wangid) pairs, in their order.
std::vector<std::pair<int, WangId>> tilesOf(const TMXWangSet& set) {
    std::vector<std::pair<int, WangId>> out;
    for (const TMXWangTile& tile : set.tiles) out.emplace_back(tile.tileId, wangIdOf(tile));
    return out;
}

const TMXWangSet& onlySet(const MapRead& read) {
    EXPECT_EQ(read.map.tilesets.size(), 1u);
    EXPECT_EQ(read.map.tilesets[0].wangSets.size(), 1u);
    return read.map.tilesets.at(0).wangSets.at(0);
}

}  // namespace

TEST(WangSets, ModernSetsReadAsWrittenWithTheLastOfARepeatedTile) {
    const MapRead read = readMap(kWang + "wangsets.tmx");
    ASSERT_TRUE(read.ok) << read.problem;
    EXPECT_TRUE(read.warnings().empty());
    const std::vector<TMXWangSet>& sets = read.map.tilesets.at(0).wangSets;
    ASSERT_EQ(sets.size(), 3u);

    const TMXWangSet& ground = sets[0];
    EXPECT_EQ(ground.name, "Ground");
    EXPECT_EQ(ground.className, "Floor");
    EXPECT_EQ(ground.type, TMXWangType::Corner);
    EXPECT_EQ(ground.tile, 0);
    EXPECT_EQ(ground.properties.getInt("depth"), 2);
    ASSERT_EQ(ground.colors.size(), 2u);
    EXPECT_EQ(ground.colors[0].name, "Grass");
    EXPECT_EQ(ground.colors[0].className, "Soft");
    EXPECT_EQ(ground.colors[0].color, 0xFF00FF00u);
    EXPECT_EQ(ground.colors[0].tile, 0);
    EXPECT_DOUBLE_EQ(ground.colors[0].probability, 0.5);
    EXPECT_DOUBLE_EQ(ground.colors[0].properties.getFloat("speed"), 1.5);
    EXPECT_EQ(ground.colors[1].name, "Water");
    EXPECT_EQ(ground.colors[1].tile, 3);
    const std::vector<std::pair<int, WangId>> groundTiles = {{0, {0, 1, 0, 1, 0, 1, 0, 1}},
                                                             {1, {0, 2, 0, 1, 0, 1, 0, 1}},
                                                             {2, {0, 2, 0, 2, 0, 1, 0, 1}},
                                                             {4, {0, 2, 0, 2, 0, 2, 0, 2}}};
    EXPECT_EQ(tilesOf(ground), groundTiles);
    EXPECT_EQ(ground.colorNumber("Water"), 2);
    EXPECT_EQ(ground.colorNumber("Lava"), 0);
    EXPECT_EQ(ground.wangTile(3), nullptr);

    EXPECT_EQ(sets[1].type, TMXWangType::Edge);
    EXPECT_EQ(sets[1].tile, -1);
    EXPECT_EQ(tilesOf(sets[1]),
              (std::vector<std::pair<int, WangId>>{{2, {1, 0, 1, 0, 0, 0, 0, 0}}}));
    EXPECT_EQ(sets[2].type, TMXWangType::Mixed);
    EXPECT_EQ(sets[2].colors.at(0).color, 0xFF000080u);
}

TEST(WangSets, TwinsInEitherSyntaxAndAnExternalTilesetGiveTheSameSets) {
    const MapRead tmx = readMap(kWang + "wangsets.tmx");
    ASSERT_TRUE(tmx.ok) << tmx.problem;
    struct Twin {
        const char* file;
        const char* of;
    };
    const Twin twins[] = {{"wangsets.tmj", "wangsets.tmx"},
                          {"external.tmx", "wangsets.tmx"},
                          {"terrains.tmj", "terrains.tmx"}};
    for (const Twin& twin : twins) {
        const MapRead expected = readMap(kWang + twin.of);
        const MapRead actual = readMap(kWang + twin.file);
        ASSERT_TRUE(actual.ok) << twin.file << ": " << actual.problem;
        ASSERT_FALSE(expected.map.tilesets.empty());
        ASSERT_FALSE(actual.map.tilesets.empty());
        TMXMap a = expected.map, b = actual.map;
        // Only the sets and the tiles' terrain-free data are compared: an
        // external tileset differs from an embedded one by its source.
        a.tilesets[0].source = b.tilesets[0].source;
        modelcompare::Allowances allow;
        allow.propertyOrder = true;
        EXPECT_EQ(modelcompare::describe(modelcompare::differences(a, b, allow)), "")
            << twin.file << " against " << twin.of;
    }
}

TEST(WangSets, OldTerrainsBecomeTheCornerSetTheEditorMakes) {
    for (const char* file : {"terrains.tmx", "terrains.tmj"}) {
        const MapRead read = readMap(kWang + file);
        ASSERT_TRUE(read.ok) << file << ": " << read.problem;
        const TMXWangSet& set = onlySet(read);
        EXPECT_EQ(set.name, "Terrains") << file;
        EXPECT_EQ(set.type, TMXWangType::Corner) << file;
        EXPECT_EQ(set.tile, -1) << file;
        ASSERT_EQ(set.colors.size(), 3u) << file;
        // Names, tiles and properties from the terrains; colours from the
        // editor's palette, in order.
        const char* names[] = {"Grass", "Water", "Sand"};
        const int tiles[] = {0, 3, -1};
        const uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(set.colors[i].name, names[i]) << file;
            EXPECT_EQ(set.colors[i].tile, tiles[i]) << file;
            EXPECT_EQ(set.colors[i].color, colours[i]) << file;
            EXPECT_DOUBLE_EQ(set.colors[i].probability, 1) << file;
        }
        EXPECT_EQ(set.colors[0].properties.getInt("speed"), 3) << file;
        // "tl,tr,bl,br" = "0,1,,2": top-right Water (2), bottom-right Sand
        // (3), bottom-left none, top-left Grass (1).
        const std::vector<std::pair<int, WangId>> expected = {{0, {0, 1, 0, 1, 0, 1, 0, 1}},
                                                              {1, {0, 2, 0, 3, 0, 0, 0, 1}},
                                                              {4, {0, 0, 0, 2, 0, 0, 0, 0}}};
        EXPECT_EQ(tilesOf(set), expected) << file;
        // The tile keeps its own probability.
        ASSERT_NE(read.map.tilesets[0].tile(1), nullptr);
        EXPECT_DOUBLE_EQ(read.map.tilesets[0].tile(1)->probability, 0.5) << file;
    }
}

TEST(WangSets, OldSetsMapCornerAndEdgeColoursThroughTheirOwnLists) {
    const MapRead read = readMap(kWang + "legacy_wang.tmx");
    ASSERT_TRUE(read.ok) << read.problem;
    const TMXWangSet& set = onlySet(read);
    EXPECT_EQ(set.type, TMXWangType::Mixed);
    ASSERT_EQ(set.colors.size(), 4u);
    EXPECT_EQ(set.colors[0].name, "E1");
    EXPECT_EQ(set.colors[3].name, "E2");
    // Colours in file order: E1 = 1, C1 = 2, C2 = 3, E2 = 4. Hex digits
    // from the lowest are places 0 to 7; an edge digit n is the n-th edge
    // colour and a corner digit the n-th corner colour, a digit past its
    // list is kept as it is; a wangid of zeros colours nothing.
    const std::vector<std::pair<int, WangId>> expected = {
        {0, {0, 2, 0, 2, 0, 2, 0, 2}},   // 0x10101010: corners C1
        {1, {1, 3, 1, 3, 1, 3, 1, 3}},   // 0x21212121: edges E1, corners C2
        {2, {4, 0, 0, 0, 0, 0, 3, 0}},   // 0x3000002: edge 2 = E2, edge 3 kept
        {5, {4, 4, 3, 3, 4, 3, 1, 2}}};  // 0x11223344
    EXPECT_EQ(tilesOf(set), expected);
}

TEST(WangSets, OldJsonSetsListEdgeColoursFirst) {
    const MapRead read = readMap(kWang + "legacy_wang.tmj");
    ASSERT_TRUE(read.ok) << read.problem;
    const TMXWangSet& set = onlySet(read);
    EXPECT_EQ(set.type, TMXWangType::Mixed);
    ASSERT_EQ(set.colors.size(), 4u);
    // E1 = 1, E2 = 2, C1 = 3, C2 = 4; edge 3 (past the edge list) kept.
    const char* names[] = {"E1", "E2", "C1", "C2"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(set.colors[i].name, names[i]);
    const std::vector<std::pair<int, WangId>> expected = {{0, {0, 3, 0, 3, 0, 3, 0, 3}},
                                                          {1, {1, 4, 1, 4, 1, 4, 1, 4}},
                                                          {2, {2, 0, 0, 0, 0, 0, 3, 0}}};
    EXPECT_EQ(tilesOf(set), expected);
}

TEST(WangSets, HostileWangidsAndSetsAreWarnedOfAndBounded) {
    const MapRead read = readMap(kWang + "hostile_wang.tmx.bad");
    ASSERT_TRUE(read.ok) << read.problem;
    const std::vector<TMXWangSet>& sets = read.map.tilesets.at(0).wangSets;
    ASSERT_EQ(sets.size(), 2u);
    // Too long, too short, colour 3 of 2, not a number, too many hex
    // digits: each left out with its warning; the good tile 5 kept.
    EXPECT_EQ(tilesOf(sets[0]),
              (std::vector<std::pair<int, WangId>>{{5, {0, 2, 0, 2, 0, 2, 0, 2}}}));
    // 300 colours: 255 kept (one byte names them), one warning.
    EXPECT_EQ(sets[1].colors.size(), 255u);
    const std::vector<std::string> warnings = read.warnings();
    EXPECT_EQ(warnings.size(), 6u) << modelcompare::describe(warnings);
}

TEST(WangSets, FlipsTurnAWangidAsTheTileIsDrawn) {
    // Top 1, top-right 2, right 3, ... top-left 8.
    const std::array<uint8_t, kWangPlaces> id = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        const char* what;
        bool h, v, d;
        std::array<uint8_t, kWangPlaces> expected;
    };
    const Case cases[] = {
        {"none", false, false, false, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"horizontal: left and right swap", true, false, false, {1, 8, 7, 6, 5, 4, 3, 2}},
        {"vertical: top and bottom swap", false, true, false, {5, 4, 3, 2, 1, 8, 7, 6}},
        {"diagonal: top and left swap", false, false, true, {7, 6, 5, 4, 3, 2, 1, 8}},
        {"both: half a turn", true, true, false, {5, 6, 7, 8, 1, 2, 3, 4}},
        // Diagonal then horizontal is a quarter turn clockwise: the left
        // edge comes to the top.
        {"diagonal and horizontal: a quarter turn", true, false, true, {7, 8, 1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) EXPECT_EQ(flippedWangId(id, c.h, c.v, c.d), c.expected) << c.what;
}

namespace {

// Pictures that take every image without drawing: the game calls need
// only the model.
class NoPictures : public quimbara::MapPictures {
public:
    bool loadTilesetImage(const TMXTileset&, size_t) override { return true; }
    bool loadTileImage(const TMXImage&) override { return true; }
    bool loadLayerImage(const TMXImage&) override { return true; }
    void prepare(const TMXMap&) override {}
};

// The game calls on a core of their own: what every face answers (the
// faces' agreement is tests/mapcalls.cmake's).
class CoreGame : public quimbara::MapGame {
public:
    bool load(const std::string& path) {
        return core.load(path, std::make_unique<NoPictures>(), false);
    }
    quimbara::MapCore core;

protected:
    const quimbara::MapCore& mapCore() const override { return core; }
};

}  // namespace

TEST(WangSets, GameCallsGiveEachPlaceOfACellAndTheCellsOfAColour) {
    CoreGame game;
    ASSERT_TRUE(game.load(kWang + "wangsets.tmx")) << game.core.problem();
    // Cells: (0,0) tile 0, (1,0) tile 1, (2,0) tile 1 flipped
    // horizontally, (0,1) tile 2, (1,1) empty, (2,1) tile 4.
    std::array<int, kWangPlaces> colors{};
    EXPECT_TRUE(game.getWangColors(0, 1, 0, "Ground", colors));
    EXPECT_EQ(colors, (std::array<int, kWangPlaces>{0, 2, 0, 1, 0, 1, 0, 1}));
    EXPECT_TRUE(game.getWangColors(0, 2, 0, "Ground", colors));
    EXPECT_EQ(colors, (std::array<int, kWangPlaces>{0, 1, 0, 1, 0, 1, 0, 2}));

    struct Place {
        int col, row;
        const char* set;
        TMXWangPlace place;
        int color;
        const char* name;
    };
    const Place places[] = {
        {1, 0, "Ground", TMXWangPlace::TopRight, 2, "Water"},
        {2, 0, "Ground", TMXWangPlace::TopLeft, 2, "Water"},
        {2, 0, "Ground", TMXWangPlace::TopRight, 1, "Grass"},
        {0, 1, "Roads", TMXWangPlace::Right, 1, "Road"},
        {0, 1, "Roads", TMXWangPlace::Left, 0, ""},
        {1, 1, "Ground", TMXWangPlace::TopRight, 0, ""},   // empty cell
        {3, 0, "Ground", TMXWangPlace::TopRight, 0, ""},   // outside
        {0, 0, "Nowhere", TMXWangPlace::TopRight, 0, ""},  // no such set
        {2, 1, "Roads", TMXWangPlace::Top, 0, ""},         // not in the set
    };
    for (const Place& p : places) {
        EXPECT_EQ(game.getWangColor(0, p.col, p.row, p.set, p.place), p.color)
            << p.set << " at " << p.col << "," << p.row;
        EXPECT_EQ(game.getWangColorName(0, p.col, p.row, p.set, p.place), p.name);
    }
    EXPECT_FALSE(game.getWangColors(5, 0, 0, "Ground", colors));

    using Cells = std::vector<std::pair<int, int>>;
    Cells cells = {{9, 9}};
    game.cellsWithWangColor(0, "Ground", "Water", cells);
    EXPECT_EQ(cells, (Cells{{1, 0}, {2, 0}, {0, 1}, {2, 1}}));
    game.cellsWithWangColor(0, "Ground", "Grass", cells);
    EXPECT_EQ(cells, (Cells{{0, 0}, {1, 0}, {2, 0}, {0, 1}}));
    game.cellsWithWangColor(0, "Roads", "Road", cells);
    EXPECT_EQ(cells, (Cells{{0, 1}}));
    game.cellsWithWangColor(0, "Ground", "Lava", cells);
    EXPECT_TRUE(cells.empty());
    game.cellsWithWangColor(7, "Ground", "Water", cells);
    EXPECT_TRUE(cells.empty());
}

TEST(WangSets, GameCallsReadOldTerrainsAsTheSetTerrains) {
    CoreGame game;
    ASSERT_TRUE(game.load(kWang + "terrains.tmx")) << game.core.problem();
    // (1,0) holds tile 1: "0,1,,2".
    EXPECT_EQ(game.getWangColorName(0, 1, 0, "Terrains", TMXWangPlace::TopLeft), "Grass");
    EXPECT_EQ(game.getWangColorName(0, 1, 0, "Terrains", TMXWangPlace::TopRight), "Water");
    EXPECT_EQ(game.getWangColorName(0, 1, 0, "Terrains", TMXWangPlace::BottomRight), "Sand");
    EXPECT_EQ(game.getWangColorName(0, 1, 0, "Terrains", TMXWangPlace::BottomLeft), "");
    std::vector<std::pair<int, int>> cells;
    game.cellsWithWangColor(0, "Terrains", "Sand", cells);
    // Tile 1 at (1,0) and, flipped, at (2,0).
    EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}}));
}
