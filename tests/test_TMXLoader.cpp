// TMX map loader: the log and the printed grid, cell queries, the tileset cut
// with margin and spacing, drawing on real pixels, and maps that are broken
// or hostile. Fixtures: tests/data/maps/ (scripts/make_tmx_fixtures.py) and
// small maps written by the tests themselves.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "CaptureStdout.h"
#include "GLContext.h"
#include "TMXLoader.h"
#include "base64.h"

using testgl::Box;
using testgl::Rgba;
using Lines = std::vector<std::string>;

namespace {

// Colour of tile k in the test tilesets (tile_colour in the fixture script).
Rgba tileColour(int k) {
    return {static_cast<uint8_t>(k % 256), static_cast<uint8_t>((k * 37 + 11) % 256),
            static_cast<uint8_t>(k % 2 ? 100 : 220), 255};
}
const Rgba kClear{0, 0, 0, 0};

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// The texture cache's lines depend on what earlier tests loaded; the
// loader's own lines (and the image's) are compared whole.
Lines withoutCacheLines(const Lines& lines) {
    Lines kept;
    for (const std::string& line : lines)
        if (!startsWith(line, "New texture: ") && !startsWith(line, "Existing texture: "))
            kept.push_back(line);
    return kept;
}

struct Loaded {
    bool ok;
    Lines lines;  // without the texture cache's lines
};

Loaded load(TMXLoader& loader, const std::string& path) {
    CaptureStdout out;
    const bool ok = loader.loadMap(path.c_str());
    return {ok, withoutCacheLines(splitLines(out.stop()))};
}

// A map file written for one test and removed afterwards. Image sources
// still resolve under data/maps/ of the working directory.
class TempMap {
public:
    explicit TempMap(const std::string& text) {
        char name[] = "/tmp/tmxloader-test-XXXXXX";
        const int fd = mkstemp(name);
        path_ = name;
        if (fd >= 0) close(fd);
        std::ofstream(path_) << text;
    }
    ~TempMap() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

std::string layerBase64(const std::vector<uint32_t>& gids) {
    std::string bytes;
    for (uint32_t gid : gids)
        for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((gid >> shift) & 0xFF);
    return base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                         static_cast<unsigned int>(bytes.size()));
}

// A map of width x height cells with the 8 x 8 tileset of 256 tiles.
std::string map256(const std::string& width, const std::string& height, const std::string& data,
                   const std::string& tilesetAttrs = "tilewidth=\"8\" tileheight=\"8\"",
                   const std::string& image =
                       "<image source=\"tiles256.png\" width=\"128\" height=\"128\"/>") {
    return "<map width=\"" + width + "\" height=\"" + height + "\">\n <tileset " + tilesetAttrs +
           ">" + image + "</tileset>\n <layer>" + data + "</layer>\n</map>\n";
}

std::string base64Data(const std::vector<uint32_t>& gids) {
    return "<data encoding=\"base64\">" + layerBase64(gids) + "</data>";
}

const Lines kTiles256Lines = {"tileset: 16 x 16", "spacing: 0",
                              "data/maps/tiles256.png has alpha",
                              "CMultiImage::load: total frames = 256"};

Lines concat(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace

class TMXLoaderTest : public GLTest {};

TEST_F(TMXLoaderTest, ThreeByTwoMapLogsPrintsAndAnswersCells) {
    TMXLoader map;
    const Loaded r = load(map, "data/maps/map3x2.tmx");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.lines, concat({{">>>map", ">>>tileset", ">>>image"}, kTiles256Lines,
                               {">>>layer", ">>>data", "   1   0   2", "   5 256   1"}}));
    EXPECT_EQ(map.getNumMapColumns(), 3);
    EXPECT_EQ(map.getNumMapRows(), 2);
    EXPECT_EQ(map.getTileWidth(), 8);
    EXPECT_EQ(map.getTileHeight(), 8);
    EXPECT_EQ(map.getTileSpacing(), 0);
    EXPECT_EQ(map.getTilesetMargin(), 0);

    struct Cell {
        int col, row, expected;
    };
    const Cell cells[] = {{0, 0, 0},  {1, 0, -1}, {2, 0, 1},       {0, 1, 4},
                          {1, 1, 255}, {2, 1, 0}, {3, 0, -1},      {-1, 0, -1},
                          {0, 2, -1},  {0, -1, -1}, {INT_MAX, INT_MAX, -1}, {INT_MIN, 0, -1}};
    for (const Cell& c : cells) {
        SCOPED_TRACE(std::to_string(c.col) + "," + std::to_string(c.row));
        EXPECT_EQ(map.getCell(c.col, c.row), c.expected);
    }
}

TEST_F(TMXLoaderTest, DrawsFiveTilesAndSkipsTheEmptyCell) {
    TMXLoader map;
    ASSERT_TRUE(load(map, "data/maps/map3x2.tmx").ok);
    map.draw();
    const int gids[2][3] = {{1, 0, 2}, {5, 256, 1}};
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 3; ++col) {
            SCOPED_TRACE(std::to_string(col) + "," + std::to_string(row));
            const int gid = gids[row][col];
            EXPECT_EQ(testgl::pixel(col * 8 + 4, row * 8 + 4), gid ? tileColour(gid - 1) : kClear);
        }
    }
    EXPECT_EQ(testgl::drawnBox(), (Box{0, 0, 24, 16}));
}

TEST_F(TMXLoaderTest, TilesetWithMarginAndSpacingIsCutFromTheRightPixels) {
    TMXLoader map;
    const Loaded r = load(map, "data/maps/spaced.tmx");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.lines, (Lines{">>>map", ">>>tileset", ">>>image", "tileset: 4 x 8", "spacing: 2",
                              "Warning: data/maps/spaced273x137.png width isn't a power of 2!",
                              "Warning: data/maps/spaced273x137.png height isn't a power of 2!",
                              "data/maps/spaced273x137.png has alpha",
                              "CMultiImage::load: total frames = 32", ">>>layer", ">>>data",
                              "   1   2   8   0", "   9  32   0   0"}));
    EXPECT_EQ(map.getTileSpacing(), 2);
    EXPECT_EQ(map.getTilesetMargin(), 1);
    ASSERT_NE(map.getTilesetImage(), nullptr);
    EXPECT_EQ(map.getTilesetImage()->getFrameCount(), 32);

    // Every pixel of a drawn tile, corners included, has its tile's colour:
    // a cut one pixel off would show the sheet's background at an edge.
    map.draw();
    const int gids[2][4] = {{1, 2, 8, 0}, {9, 32, 0, 0}};
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 4; ++col) {
            SCOPED_TRACE(std::to_string(col) + "," + std::to_string(row));
            const Rgba want = gids[row][col] ? tileColour(gids[row][col] - 1) : kClear;
            const int x = col * 32, y = row * 32;
            EXPECT_EQ(testgl::pixel(x, y), want);
            EXPECT_EQ(testgl::pixel(x + 31, y), want);
            EXPECT_EQ(testgl::pixel(x, y + 31), want);
            EXPECT_EQ(testgl::pixel(x + 31, y + 31), want);
        }
    }
}

TEST_F(TMXLoaderTest, RectangularTilesPlaceCellsAndConvertWorldPositions) {
    TMXLoader map;
    ASSERT_TRUE(load(map, "data/maps/wide.tmx").ok);
    map.draw();
    // Only column 2, row 1 holds a tile: it covers (64, 16) to (96, 32).
    EXPECT_EQ(testgl::drawnBox(), (Box{64, 16, 96, 32}));
    EXPECT_EQ(testgl::pixel(64, 16), tileColour(3));
    float x = -1, y = -1;
    map.getCenter(2, 1, x, y);
    EXPECT_EQ(x, 64.0f);
    EXPECT_EQ(y, 16.0f);

    struct World {
        float x, y;
        int col, row, cell;
    };
    const World cases[] = {
        {31.9f, 0, 0, 0, -1},    {32, 0, 1, 0, -1},     {-0.5f, 0, -1, 0, -1},
        {0, 15.9f, 0, 0, -1},    {0, 16, 0, 1, -1},     {0, -0.01f, 0, -1, -1},
        {70, 20, 2, 1, 3},       {95.9f, 31.9f, 2, 1, 3}, {96, 31.9f, 3, 1, -1},
        {1e30f, 1e30f, INT_MAX, INT_MAX, -1}, {-1e30f, 5, INT_MIN, 0, -1},
    };
    for (const World& w : cases) {
        SCOPED_TRACE(std::to_string(w.x) + "," + std::to_string(w.y));
        int col = 99, row = 99;
        map.convertWorldToCell(w.x, w.y, col, row);
        EXPECT_EQ(col, w.col);
        EXPECT_EQ(row, w.row);
        EXPECT_EQ(map.getCellFromWorld(w.x, w.y), w.cell);
    }
}

TEST_F(TMXLoaderTest, NamesAreCaseSensitiveAndUnknownElementsAreOnlyLogged) {
    TMXLoader capitals;
    const Loaded caps = load(capitals, "data/maps/capitals.tmx");
    EXPECT_TRUE(caps.ok);
    EXPECT_EQ(caps.lines, (Lines{">>>Map", ">>>Tileset", ">>>Image", ">>>Layer", ">>>Data"}));
    EXPECT_EQ(capitals.getNumMapColumns(), 0);
    EXPECT_EQ(capitals.getCell(0, 0), -1);

    TMXLoader extras;
    const Loaded r = load(extras, "data/maps/extras.tmx");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.lines, concat({{">>>map", ">>>tileset", ">>>image"}, kTiles256Lines,
                               {">>>properties", ">>>property", ">>>layer", ">>>data", "   3   4",
                                ">>>objectgroup", ">>>object"}}));
    EXPECT_EQ(extras.getCell(0, 0), 2);
    EXPECT_EQ(extras.getCell(1, 0), 3);
}

TEST_F(TMXLoaderTest, TwoLayersShowTheSecond) {
    TMXLoader map;
    const Loaded r = load(map, "data/maps/twolayers.tmx");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.lines, concat({{">>>map", ">>>tileset", ">>>image"}, kTiles256Lines,
                               {">>>layer", ">>>data", "   1   2   3", "   4   5   6", ">>>layer",
                                ">>>data", "   7   0   8", "   0   9   0"}}));
    EXPECT_EQ(map.getCell(0, 0), 6);
    EXPECT_EQ(map.getCell(1, 0), -1);
    map.draw();
    EXPECT_EQ(testgl::pixel(4, 4), tileColour(6));
    EXPECT_EQ(testgl::pixel(12, 4), kClear);
    EXPECT_EQ(testgl::pixel(12, 12), tileColour(8));
}

TEST_F(TMXLoaderTest, UnreadableFilesReturnFalseAndChangeNothing) {
    TMXLoader map;
    ASSERT_TRUE(load(map, "data/maps/map3x2.tmx").ok);
    const TempMap broken("<map width=\"9\" height=\"9\"><layer></map>");
    const std::string cases[] = {"data/maps/no-such-map.tmx", broken.path(), "data/maps"};
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        const Loaded r = load(map, path);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.lines, Lines{});
        EXPECT_EQ(map.getNumMapColumns(), 3);
        EXPECT_EQ(map.getCell(1, 1), 255);
    }
    EXPECT_FALSE(map.loadMap(nullptr));
}

TEST_F(TMXLoaderTest, DocumentsNestedTooDeeplyAreRefusedBeforeParsing) {
    struct Case {
        int levels;
        bool accepted;
    };
    // The parser recurses per level and would crash on the deepest one.
    const Case cases[] = {{255, true}, {257, false}, {200000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        std::string text = "<map width=\"1\" height=\"1\">";
        for (int i = 1; i < c.levels; ++i) text += "<g>";
        for (int i = 1; i < c.levels; ++i) text += "</g>";
        const TempMap file(text + "</map>");
        TMXLoader map;
        const Loaded r = load(map, file.path());
        EXPECT_EQ(r.ok, c.accepted);
        if (c.accepted)
            EXPECT_EQ(r.lines.size(), static_cast<size_t>(c.levels));
        else
            EXPECT_EQ(r.lines,
                      Lines{"Warning: " + file.path() + " nests elements more than 256 deep; not read"});
    }
}

TEST_F(TMXLoaderTest, SecondMapStartsFromAFreshGrid) {
    TMXLoader map;
    ASSERT_TRUE(load(map, "data/maps/map3x2.tmx").ok);
    std::vector<uint32_t> gids;
    for (uint32_t k = 1; k <= 15; ++k) gids.push_back(k);
    const TempMap wider(map256("5", "3", base64Data(gids)));
    const Loaded r = load(map, wider.path());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(Lines(r.lines.end() - 3, r.lines.end()),
              (Lines{"   1   2   3   4   5", "   6   7   8   9  10", "  11  12  13  14  15"}));
    EXPECT_EQ(map.getNumMapColumns(), 5);
    EXPECT_EQ(map.getCell(4, 2), 14);
    EXPECT_EQ(map.getCell(4, 0), 4);

    // Back to the small map: nothing of the wider one is left behind.
    const Loaded back = load(map, "data/maps/map3x2.tmx");
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(Lines(back.lines.end() - 2, back.lines.end()),
              (Lines{"   1   0   2", "   5 256   1"}));
    EXPECT_EQ(map.getCell(4, 2), -1);
    EXPECT_EQ(map.getCell(3, 0), -1);
    map.draw();
    EXPECT_EQ(testgl::drawnBox(), (Box{0, 0, 24, 16}));
}

TEST_F(TMXLoaderTest, CleanupFreesTheSheetOnceAndDrawingAfterwardsDoesNothing) {
    {
        // Destroyed without cleanup: the sheet is freed with the loader (the
        // leak checker of the sanitizer build would report it otherwise).
        TMXLoader forgotten;
        ASSERT_TRUE(load(forgotten, "data/maps/map3x2.tmx").ok);
        EXPECT_NE(forgotten.getTilesetImage(), nullptr);
    }
    TMXLoader map;
    ASSERT_TRUE(load(map, "data/maps/map3x2.tmx").ok);
    map.cleanup();
    map.cleanup();
    EXPECT_EQ(map.getTilesetImage(), nullptr);
    map.draw();
    EXPECT_EQ(testgl::drawnBox(), (Box{0, 0, 0, 0}));
    EXPECT_EQ(map.getCell(0, 0), 0);
}

TEST_F(TMXLoaderTest, MapSizesThatCannotBeAllocatedAreRefused) {
    struct Size {
        const char *width, *height, *warning;
    };
    const Size cases[] = {
        {"100000", "100000", "Warning: map size 100000 x 100000 refused"},
        {"65536", "65536", "Warning: map size 65536 x 65536 refused"},
        {"-3", "2", "Warning: map size -3 x 2 refused"},
        {"2", "-3", "Warning: map size 2 x -3 refused"},
        {"1", "70000", "Warning: map size 1 x 70000 refused"},
        {"99999999999", "1", "Warning: map size 2147483647 x 1 refused"},
        {"-99999999999", "1", "Warning: map size -2147483648 x 1 refused"},
    };
    for (const Size& s : cases) {
        SCOPED_TRACE(s.warning);
        TMXLoader map;
        const TempMap file(map256(s.width, s.height, base64Data({1, 2, 3})));
        const Loaded r = load(map, file.path());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.lines, (Lines{">>>map", s.warning}));
        EXPECT_EQ(map.getNumMapColumns(), 0);
        EXPECT_EQ(map.getNumMapRows(), 0);
        EXPECT_EQ(map.getCell(0, 0), -1);
    }
    // The longest accepted side is allocated and filled without trouble.
    TMXLoader tall;
    const TempMap file(map256("1", "65536", base64Data({7})));
    CaptureStdout quiet;
    EXPECT_TRUE(tall.loadMap(file.path().c_str()));
    quiet.stop();
    EXPECT_EQ(tall.getCell(0, 0), 6);
    EXPECT_EQ(tall.getCell(0, 65535), -1);
    EXPECT_EQ(tall.getCell(0, 65536), -1);
}

TEST_F(TMXLoaderTest, GidsBeyondTheSheetOrWithFlagBitsAreNotDrawn) {
    TMXLoader map;
    const TempMap file(map256("4", "1", base64Data({257, 0x80000001u, 0x20000002u, 3})));
    const Loaded r = load(map, file.path());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.lines.back(), " 257-2147483647536870914   3");
    EXPECT_EQ(map.getCell(0, 0), 256);
    EXPECT_EQ(map.getCell(1, 0), INT_MIN);
    map.draw();
    EXPECT_EQ(testgl::drawnBox(), (Box{24, 0, 32, 8}));
    EXPECT_EQ(testgl::pixel(28, 4), tileColour(2));
}

TEST_F(TMXLoaderTest, TilesetsThatCannotBeCutDrawNothing) {
    struct Case {
        const char* why;
        std::string tilesetAttrs, image;
        Lines lines;  // from the image element on
    };
    const std::string image128 = "<image source=\"tiles256.png\" width=\"128\" height=\"128\"/>";
    const Case cases[] = {
        {"tile width and spacing of 0", "tilewidth=\"0\" tileheight=\"8\"", image128,
         {"tileset: 16 x 0", "spacing: 0", "data/maps/tiles256.png has alpha"}},
        {"no tile size at all", "", image128,
         {"tileset: 0 x 0", "spacing: 0", "data/maps/tiles256.png has alpha"}},
        {"image narrower than a tile", "tilewidth=\"200\" tileheight=\"8\"", image128,
         {"tileset: 16 x 0", "spacing: 0", "data/maps/tiles256.png has alpha"}},
        {"image without source", "tilewidth=\"8\" tileheight=\"8\"",
         "<image width=\"128\" height=\"128\"/>",
         {"Warning: tileset image without source, no tiles to draw"}},
        {"no image element", "tilewidth=\"8\" tileheight=\"8\"", "", {}},
        {"image that cannot be loaded", "tilewidth=\"8\" tileheight=\"8\"",
         "<image source=\"missing.png\" width=\"128\" height=\"128\"/>",
         {"tileset: 16 x 16", "spacing: 0", "Error loading data/maps/missing.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TMXLoader map;
        const TempMap file(map256("2", "1", base64Data({1, 2}), c.tilesetAttrs, c.image));
        const Loaded r = load(map, file.path());
        EXPECT_TRUE(r.ok);
        const Lines tail = {">>>layer", ">>>data", "   1   2"};
        const Lines head = c.image.empty() ? Lines{">>>map", ">>>tileset"}
                                           : Lines{">>>map", ">>>tileset", ">>>image"};
        EXPECT_EQ(r.lines, concat({head, c.lines, tail}));
        EXPECT_EQ(map.getCell(1, 0), 1);
        testgl::resetFrame();
        map.draw();
        EXPECT_EQ(testgl::drawnBox(), (Box{0, 0, 0, 0}));
    }
}

TEST_F(TMXLoaderTest, ImageSizesBeyondTheImageItselfAreNotTrusted) {
    // A hostile size would cut billions of frames; the image's own size wins.
    TMXLoader map;
    const TempMap file(map256("2", "1", base64Data({1, 2}), "tilewidth=\"1\" tileheight=\"1\"",
                              "<image source=\"tiles256.png\" width=\"2000000000\" "
                              "height=\"2000000000\"/>"));
    const Loaded r = load(map, file.path());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(Lines(r.lines.begin() + 3, r.lines.begin() + 6),
              (Lines{"Warning: data/maps/tiles256.png is 128 x 128, not 2000000000 x 2000000000; "
                     "its own size is used",
                     "tileset: 128 x 128", "spacing: 0"}));
    EXPECT_EQ(map.getTilesetImage()->getFrameCount(), 128 * 128);
}

TEST_F(TMXLoaderTest, LayerDataOfTheWrongLengthStaysInsideTheGrid) {
    struct Case {
        const char* why;
        std::string data;
        std::string printed;
        int lastCell;
    };
    const std::string tenBytes = base64_encode(
        reinterpret_cast<const unsigned char*>("\x01\0\0\0\x02\0\0\0\x03\0"), 10);
    const Case cases[] = {
        {"longer than the grid", base64Data({1, 2, 3, 4, 5, 6}), "   1   2   3", 2},
        {"not a multiple of 4 bytes", "<data encoding=\"base64\">" + tenBytes + "</data>",
         "   1   2   0", -1},
        {"shorter than the grid", base64Data({9}), "   9   0   0", -1},
        {"no text", "<data encoding=\"base64\"></data>", "   0   0   0", -1},
        {"only white space", "<data encoding=\"base64\">  \n  </data>", "   0   0   0", -1},
        {"tile elements", "<data><tile gid=\"1\"/><tile gid=\"2\"/></data>", "   0   0   0", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TMXLoader map;
        const TempMap file(map256("3", "1", c.data));
        const Loaded r = load(map, file.path());
        EXPECT_TRUE(r.ok);
        EXPECT_NE(std::find(r.lines.begin(), r.lines.end(), c.printed), r.lines.end());
        EXPECT_EQ(map.getCell(2, 0), c.lastCell);
        EXPECT_EQ(map.getCell(3, 0), -1);
    }
}

TEST_F(TMXLoaderTest, DataWithoutMapSizeStoresNothing) {
    TMXLoader map;
    const TempMap file("<map><tileset tilewidth=\"8\" tileheight=\"8\"/><layer>" +
                       base64Data({1, 2}) + "</layer></map>");
    const Loaded r = load(map, file.path());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.lines, (Lines{">>>map", ">>>tileset", ">>>layer", ">>>data"}));
    EXPECT_EQ(map.getCell(0, 0), -1);
    map.draw();
    EXPECT_EQ(testgl::drawnBox(), (Box{0, 0, 0, 0}));
}
