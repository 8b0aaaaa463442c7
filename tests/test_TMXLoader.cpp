// TMX map loader: the log and the printed grid, cell queries, the tileset cut
// with margin and spacing, drawing on real pixels, and maps that are broken
// or hostile. Fixtures: tests/data/maps/ (scripts/make_tmx_fixtures.py) and
// small maps written by the tests themselves.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <zlib.h>
#include <zstd.h>

#include "CaptureStdout.h"
#include "GLContext.h"
#include "LayerBytes.h"
#include "MapFolder.h"
#include "ReloadWatch.h"
#include "TMXLoader.h"
#include "TempFile.h"
#include "base64.h"

using testgl::Box;
using testgl::Rgba;
using Lines = std::vector<std::string>;

namespace {

// The folder of a file's path, with its final '/'.
std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

// Colour of tile k in the test tilesets (tile_colour in the fixture script).
Rgba tileColour(int k) {
    // Red alone tells the 256 tiles of a sheet apart, since k % 256 differs for each of them. Tile
    // 6 gives (6, 233, 220) and tile 255 gives (255, 230, 100).
    return {static_cast<uint8_t>(k % 256), static_cast<uint8_t>((k * 37 + 11) % 256),
            static_cast<uint8_t>(k % 2 ? 100 : 220), 255};
}
// Alpha 0 marks a pixel on which nothing was drawn. Tile colours have alpha 255, so no tile, not
// even the dark tile 0, can be taken for it.
const Rgba kClear{0, 0, 0, 0};

// compare() clips the count to the length of s, so a line shorter than the prefix simply differs
// and nothing is thrown.
bool startsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// Keeps the order of the log, so a test can compare the result whole and notice a surplus or
// repeated warning as well as a missing one.
Lines warnings(const Lines& lines) {
    Lines found;
    for (const std::string& line : lines)
        if (startsWith(line, "Warning: ")) found.push_back(line);
    return found;
}

// The texture cache's lines depend on what earlier tests loaded; the
// loader's own lines (and the image's) are compared whole.
Lines withoutCacheLines(const Lines& lines) {
    // A texture loaded by an earlier test is reported as existing instead of new, so these lines
    // would make a test's outcome depend on which tests ran before it.
    Lines kept;
    for (const std::string& line : lines)
        if (!startsWith(line, "New texture: ") && !startsWith(line, "Existing texture: "))
            kept.push_back(line);
    return kept;
}

// What one call of load() gave: the loader's return value and the log that belongs to that call
// alone.
struct Loaded {
    bool ok;
    Lines lines;  // without the texture cache's lines
};

// Capturing starts before loadMap and stops only after its result is stored, so the lines are
// those of this one load. Tests that need the cache lines, a null path or no log at all call
// loadMap directly.
Loaded load(TMXLoader& loader, const std::string& path) {
    CaptureStdout out;
    const bool ok = loader.loadMap(path.c_str());
    return {ok, withoutCacheLines(splitLines(out.stop()))};
}

// Encodes gids as layer data holds them: four bytes each, lowest byte first. Gid 256 becomes the
// bytes 0, 1, 0, 0.
std::string layerBase64(const std::vector<uint32_t>& gids) {
    std::string bytes;
    // Shifts of 0, 8, 16 and 24 take the bytes from low to high by arithmetic, so the result does
    // not depend on the byte order of the machine running the tests.
    for (uint32_t gid : gids)
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((gid >> shift) & 0xFF);
    // The length is passed along with the pointer because the bytes are mostly zeros; treated as a
    // C string, the data would end at the first of them.
    return base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                         static_cast<unsigned int>(bytes.size()));
}

// A map of width x height cells with the 8 x 8 tileset of 256 tiles.
std::string map256(
    const std::string& width, const std::string& height, const std::string& data,
    const std::string& tilesetAttrs = "tilewidth=\"8\" tileheight=\"8\"",
    const std::string& image = "<image source=\"tiles256.png\" width=\"128\" height=\"128\"/>") {
    // Width and height come in as text so that tests can write values no int can hold. The data
    // argument is the whole data element, which lets a test choose its encoding or break it. The
    // map names no tile size of its own and the tileset no firstgid unless the attributes passed
    // in do.
    return "<map width=\"" + width + "\" height=\"" + height + "\">\n <tileset " + tilesetAttrs +
           ">" + image + "</tileset>\n <layer name=\"ground\">" + data + "</layer>\n</map>\n";
}

// Plain base64 without compression, the form most of the small maps here use.
std::string base64Data(const std::vector<uint32_t>& gids) {
    return "<data encoding=\"base64\">" + layerBase64(gids) + "</data>";
}

// The log of a sheet of 128 x 128 pixels cut into 8 x 8 tiles: 128 / 8 = 16 rows and 16 columns,
// 16 * 16 = 256 frames. These lines stand between the image line and the layer line of a load.
const Lines kTiles256Lines = {"tileset: 16 x 16", "spacing: 0", "data/maps/tiles256.png has alpha",
                              "CMultiImage::load: total frames = 256"};

// Joins the parts in the order given, so an expected log can be put together from its own lines
// and shared blocks such as kTiles256Lines.
Lines concat(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace

// The tests load textures and read drawn pixels back, so they build on the GL fixture. Fixture
// paths are relative, so the working directory has to be the one that holds data/maps/.
class TMXLoaderTest : public GLTest {};

// The printed grid shows gids as stored, each padded to four characters, while getCell answers gid
// - 1. Gid 256 is printed as 256 and answered as 255, and the empty gid 0 is answered as -1.
TEST_F(TMXLoaderTest, ThreeByTwoMapLogsPrintsAndAnswersCells) {
    TMXLoader map;
    const Loaded r = load(map, "data/maps/map3x2.tmx");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.lines, concat({{">>>map", ">>>tileset", ">>>image"},
                               kTiles256Lines,
                               {">>>layer", ">>>data", "   1   0   2", "   5 256   1"}}));
    EXPECT_EQ(map.getNumMapColumns(), 3);
    EXPECT_EQ(map.getNumMapRows(), 2);
    EXPECT_EQ(map.getTileWidth(), 8);
    EXPECT_EQ(map.getTileHeight(), 8);
    EXPECT_EQ(map.getTileSpacing(), 0);
    EXPECT_EQ(map.getTilesetMargin(), 0);

    // The expected value is the answer of getCell: the tile number from 0, or -1 both for an empty
    // cell and for a place outside the grid.
    struct Cell {
        int col, row, expected;
    };
    // Column 3 of row 0 lies one past the row's end. An index of row * 3 + col without a check of
    // the column would be 3 and answer 4, the tile of the next row, instead of -1. The INT_MAX and
    // INT_MIN cells would overflow such a sum, so the range has to be checked before any index is
    // computed.
    const Cell cells[] = {{0, 0, 0},
                          {1, 0, -1},
                          {2, 0, 1},
                          {0, 1, 4},
                          {1, 1, 255},
                          {2, 1, 0},
                          {3, 0, -1},
                          {-1, 0, -1},
                          {0, 2, -1},
                          {0, -1, -1},
                          {INT_MAX, INT_MAX, -1},
                          {INT_MIN, 0, -1}};
    for (const Cell& c : cells) {
        SCOPED_TRACE(std::to_string(c.col) + "," + std::to_string(c.row));
        EXPECT_EQ(map.getCell(c.col, c.row), c.expected);
    }
}

// Checks the picture against the same grid the log test uses: the middle of each 8 x 8 cell must
// show its tile, or stay clear where the gid is 0.
TEST_F(TMXLoaderTest, DrawsFiveTilesAndSkipsTheEmptyCell) {
    TMXLoader map;
    ASSERT_TRUE(load(map, "data/maps/map3x2.tmx").ok);
    map.draw();
    // Written out again instead of asked from getCell, so a mistake shared by query and drawing
    // would still show.
    const int gids[2][3] = {{1, 0, 2}, {5, 256, 1}};
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 3; ++col) {
            SCOPED_TRACE(std::to_string(col) + "," + std::to_string(row));
            const int gid = gids[row][col];
            EXPECT_EQ(testgl::pixel(col * 8 + 4, row * 8 + 4), gid ? tileColour(gid - 1) : kClear);
        }
    }
    // Three columns and two rows of 8 pixels give 24 x 16; right and bottom are exclusive. The
    // parentheses around Box keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(testgl::drawnBox(), (Box{0, 0, 24, 16}));
}

// The sheet is 273 x 137 pixels with tiles of 32. Eight tiles, seven gaps of 2 and a margin of 1
// on both sides need 256 + 14 + 2 = 272 pixels across; four tiles need 128 + 6 + 2 = 136 down. The
// log names rows before columns, hence 4 x 8.
TEST_F(TMXLoaderTest, TilesetWithMarginAndSpacingIsCutFromTheRightPixels) {
    TMXLoader map;
    const Loaded r = load(map, "data/maps/spaced.tmx");
    ASSERT_TRUE(r.ok);
    // The two lines about sizes that are no power of 2 are warnings only: the load still succeeds
    // and the sheet is cut as usual.
    EXPECT_EQ(r.lines, (Lines{">>>map", ">>>tileset", ">>>image", "tileset: 4 x 8", "spacing: 2",
                              "Warning: data/maps/spaced273x137.png width isn't a power of 2!",
                              "Warning: data/maps/spaced273x137.png height isn't a power of 2!",
                              "data/maps/spaced273x137.png has alpha",
                              "CMultiImage::load: total frames = 32", ">>>layer", ">>>data",
                              "   1   2   8   0", "   9  32   0   0"}));
    EXPECT_EQ(map.getTileSpacing(), 2);
    EXPECT_EQ(map.getTilesetMargin(), 1);
    // An ASSERT, because the next line dereferences the pointer and would crash the whole test run
    // if it were null.
    ASSERT_NE(map.getTilesetImage(), nullptr);
    EXPECT_EQ(map.getTilesetImage()->getFrameCount(), 32);

    // Every pixel of a drawn tile, corners included, has its tile's colour:
    // a cut one pixel off would show the sheet's background at an edge.
    map.draw();
    // The gids are picked from the ends of the sheet. With eight tiles to a row, gid 8 ends the
    // first row, gid 9 starts the second and gid 32 is the last tile of all, so an error in margin
    // or spacing that adds up along the sheet shows here.
    const int gids[2][4] = {{1, 2, 8, 0}, {9, 32, 0, 0}};
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 4; ++col) {
            SCOPED_TRACE(std::to_string(col) + "," + std::to_string(row));
            const Rgba want = gids[row][col] ? tileColour(gids[row][col] - 1) : kClear;
            // Tiles are 32 pixels wide and high, so the four corners of a cell are at offsets 0
            // and 31.
            const int x = col * 32, y = row * 32;
            EXPECT_EQ(testgl::pixel(x, y), want);
            EXPECT_EQ(testgl::pixel(x + 31, y), want);
            EXPECT_EQ(testgl::pixel(x, y + 31), want);
            EXPECT_EQ(testgl::pixel(x + 31, y + 31), want);
        }
    }
}

// Tiles of 32 x 16 make a mix-up of width and height visible, which the square tiles of the other
// maps would hide.
TEST_F(TMXLoaderTest, RectangularTilesPlaceCellsAndConvertWorldPositions) {
    TMXLoader map;
    ASSERT_TRUE(load(map, "data/maps/wide.tmx").ok);
    map.draw();
    // Only column 2, row 1 holds a tile: it covers (64, 16) to (96, 32).
    EXPECT_EQ(testgl::drawnBox(), (Box{64, 16, 96, 32}));
    EXPECT_EQ(testgl::pixel(64, 16), tileColour(3));
    // Starting at -1 makes sure the values checked below were written by the call.
    float x = -1, y = -1;
    map.getCenter(2, 1, x, y);
    // For column 2, row 1 the call yields the cell's left and top edges, 2 * 32 = 64 and 1 * 16 =
    // 16, the same corner at which the tile is drawn.
    EXPECT_EQ(x, 64.0f);
    EXPECT_EQ(y, 16.0f);

    // A world position with the column and row it must convert to, and the tile number found
    // there.
    struct World {
        float x, y;
        int col, row, cell;
    };
    // Conversion rounds down, not towards zero: -0.5 / 32 belongs to column -1, where a plain cast
    // would give column 0. A position on an edge belongs to the next cell, so 32 is column 1 and
    // 31.9 still column 0. Positions too large for an int are held at INT_MAX or INT_MIN, since
    // converting such a float directly is undefined in C++.
    const World cases[] = {
        {31.9f, 0, 0, 0, -1},        {32, 0, 1, 0, -1},
        {-0.5f, 0, -1, 0, -1},       {0, 15.9f, 0, 0, -1},
        {0, 16, 0, 1, -1},           {0, -0.01f, 0, -1, -1},
        {70, 20, 2, 1, 3},           {95.9f, 31.9f, 2, 1, 3},
        {96, 31.9f, 3, 1, -1},       {1e30f, 1e30f, INT_MAX, INT_MAX, -1},
        {-1e30f, 5, INT_MIN, 0, -1},
    };
    for (const World& w : cases) {
        SCOPED_TRACE(std::to_string(w.x) + "," + std::to_string(w.y));
        // No case expects 99, so a conversion that leaves its outputs untouched fails.
        int col = 99, row = 99;
        map.convertWorldToCell(w.x, w.y, col, row);
        EXPECT_EQ(col, w.col);
        EXPECT_EQ(row, w.row);
        // The query by world position must agree with the two steps above. Only the two positions
        // inside column 2, row 1 find a tile, and places outside the grid give -1.
        EXPECT_EQ(map.getCellFromWorld(w.x, w.y), w.cell);
    }
}

// An element is logged under the name it has in the file whether or not the loader acts on it, so
// the log alone does not show that something was read.
TEST_F(TMXLoaderTest, NamesAreCaseSensitiveAndUnknownElementsAreOnlyLogged) {
    TMXLoader capitals;
    const Loaded caps = load(capitals, "data/maps/capitals.tmx");
    EXPECT_TRUE(caps.ok);
    // The names are logged as written, but no tileset or grid lines follow: a map spelled with
    // capitals loads as an empty one, with no columns, and is not an error.
    EXPECT_EQ(caps.lines, (Lines{">>>Map", ">>>Tileset", ">>>Image", ">>>Layer", ">>>Data"}));
    EXPECT_EQ(capitals.getNumMapColumns(), 0);
    EXPECT_EQ(capitals.getCell(0, 0), -1);

    TMXLoader extras;
    const Loaded r = load(extras, "data/maps/extras.tmx");
    EXPECT_TRUE(r.ok);
    // The elements nested inside properties and objectgroup get their lines too, and the layer
    // between them is read as if they were not there.
    EXPECT_EQ(r.lines, concat({{">>>map", ">>>tileset", ">>>image"},
                               kTiles256Lines,
                               {">>>properties", ">>>property", ">>>layer", ">>>data", "   3   4",
                                ">>>objectgroup", ">>>object"}}));
    EXPECT_EQ(extras.getCell(0, 0), 2);
    EXPECT_EQ(extras.getCell(1, 0), 3);
}

// draw() and the getCell that takes only column and row are about the last layer, whatever the
// layers before it hold.
TEST_F(TMXLoaderTest, TwoLayersShowTheSecond) {
    TMXLoader map;
    const Loaded r = load(map, "data/maps/twolayers.tmx");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.lines, concat({{">>>map", ">>>tileset", ">>>image"},
                               kTiles256Lines,
                               {">>>layer", ">>>data", "   1   2   3", "   4   5   6", ">>>layer",
                                ">>>data", "   7   0   8", "   0   9   0"}}));
    EXPECT_EQ(map.getCell(0, 0), 6);
    // The first layer has gid 2 in this cell. The answer -1 shows that an empty cell of the last
    // layer does not fall back to the one below.
    EXPECT_EQ(map.getCell(1, 0), -1);
    map.draw();
    EXPECT_EQ(testgl::pixel(4, 4), tileColour(6));
    // The same for drawing: the tile of the first layer must not shine through.
    EXPECT_EQ(testgl::pixel(12, 4), kClear);
    EXPECT_EQ(testgl::pixel(12, 12), tileColour(8));
}

// A good map is loaded first so that there is something to lose; each failed load after it must
// leave the size and the cells of that map alone.
TEST_F(TMXLoaderTest, UnreadableFilesReturnFalseAndChangeNothing) {
    TMXLoader map;
    ASSERT_TRUE(load(map, "data/maps/map3x2.tmx").ok);
    const TempFile broken("<map width=\"9\" height=\"9\"><layer></map>");
    // Three ways to fail: a file that does not exist, one whose layer element is still open when
    // the map is closed, and a folder in place of a file.
    const std::string cases[] = {"data/maps/no-such-map.tmx", broken.path(), "data/maps"};
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        const Loaded r = load(map, path);
        EXPECT_FALSE(r.ok);
        // Nothing is printed in these cases. The reason can only be had from problem(), which
        // names the path as it was passed in.
        EXPECT_EQ(r.lines, Lines{});
        EXPECT_EQ(map.problem(),
                  "Error loading " + path + ": cannot be read or is not well-formed XML");
        EXPECT_EQ(map.getNumMapColumns(), 3);
        EXPECT_EQ(map.getCell(1, 1), 255);
    }
    // Called directly because load() takes a std::string, which must not be built from a null
    // pointer.
    EXPECT_FALSE(map.loadMap(nullptr));
}

// 255 and 257 levels lie on either side of the 256 named in the warning. The third depth is the
// one a recursive parser could not survive, so the refusal has to come from a look at the text
// before it is parsed.
TEST_F(TMXLoaderTest, DocumentsNestedTooDeeplyAreRefusedBeforeParsing) {
    // The levels include the map element itself.
    struct Case {
        int levels;
        bool accepted;
    };
    // The parser recurses per level and would crash on the deepest one.
    const Case cases[] = {{255, true}, {257, false}, {200000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        std::string text = "<map width=\"1\" height=\"1\">";
        // Counting from 1 leaves room for the map element: 255 levels are the map and 254 nested
        // elements.
        for (int i = 1; i < c.levels; ++i) text += "<g>";
        for (int i = 1; i < c.levels; ++i) text += "</g>";
        const TempFile file(text + "</map>");
        TMXLoader map;
        const Loaded r = load(map, file.path());
        EXPECT_EQ(r.ok, c.accepted);
        if (c.accepted) {
            // One line is logged for each element, so the number of lines equals the number of
            // levels.
            EXPECT_EQ(r.lines.size(), static_cast<size_t>(c.levels));
        } else {
            // The warning is the only line. Had parsing begun, a line for the map element would
            // stand before it.
            EXPECT_EQ(r.lines, Lines{"Warning: " + file.path() +
                                     " nests elements more than 256 deep; not read"});
            EXPECT_EQ(map.problem(), r.lines.front());
        }
    }
}

// One loader reads a small map, a wider one and the small one again. Size and cells must come from
// the latest load alone, while the caller's settings of the sheet are carried over.
TEST_F(TMXLoaderTest, SecondMapStartsFromAFreshGrid) {
    TMXLoader map;
    ASSERT_TRUE(load(map, "data/maps/map3x2.tmx").ok);
    std::vector<uint32_t> gids;
    for (uint32_t k = 1; k <= 15; ++k) gids.push_back(k);
    const TempFile wider(map256("5", "3", base64Data(gids)));
    // Set on the sheet of the first map before the second load replaces it. The pointer is asked
    // for anew after the load, because the new map has a sheet of its own.
    map.getTilesetImage()->setScale(2);
    map.getTilesetImage()->setXTexOffset(0.25f);
    const Loaded r = load(map, wider.path());
    ASSERT_TRUE(r.ok);
    // The new sheet keeps what the caller set on the old one.
    EXPECT_EQ(map.getTilesetImage()->getScale(), 2.0f);
    EXPECT_EQ(map.getTilesetImage()->getXTexOffset(), 0.25f);
    // Put back to plain values, because they would be carried into the next load as well and the
    // box checked at the end is that of an unscaled map.
    map.getTilesetImage()->setScale(1);
    map.getTilesetImage()->setXTexOffset(0);
    // The grid is the last thing logged, one line per row, so the last three lines are the three
    // rows.
    EXPECT_EQ(Lines(r.lines.end() - 3, r.lines.end()),
              (Lines{"   1   2   3   4   5", "   6   7   8   9  10", "  11  12  13  14  15"}));
    EXPECT_EQ(map.getNumMapColumns(), 5);
    // Column 4 of row 2 is the last of the fifteen cells: gid 15, answered as 14.
    EXPECT_EQ(map.getCell(4, 2), 14);
    EXPECT_EQ(map.getCell(4, 0), 4);

    // Back to the small map: nothing of the wider one is left behind.
    const Loaded back = load(map, "data/maps/map3x2.tmx");
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(Lines(back.lines.end() - 2, back.lines.end()),
              (Lines{"   1   0   2", "   5 256   1"}));
    // This cell held 14 a moment ago. In the small map it lies outside the grid and must be
    // answered as such.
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
        // The inner scope ends the loader's life while its sheet is still loaded, which is the
        // case under test.
        ASSERT_TRUE(load(forgotten, "data/maps/map3x2.tmx").ok);
        EXPECT_NE(forgotten.getTilesetImage(), nullptr);
    }
    TMXLoader map;
    ASSERT_TRUE(load(map, "data/maps/map3x2.tmx").ok);
    // The second call finds the sheet gone already and must not free it again.
    map.cleanup();
    map.cleanup();
    EXPECT_EQ(map.getTilesetImage(), nullptr);
    // Drawing without a sheet is allowed and leaves the frame empty, for which drawnBox gives a
    // box of zeros.
    map.draw();
    EXPECT_EQ(testgl::drawnBox(), (Box{0, 0, 0, 0}));
    // cleanup() drops the sheet and not the grid: cell (0, 0) still answers tile 0 for its gid 1.
    EXPECT_EQ(map.getCell(0, 0), 0);
}

// The limit is on each side, not only on the product: 1 x 70000 cells would fit in memory easily
// and are still refused, whereas a side of 65536 is accepted.
TEST_F(TMXLoaderTest, MapSizesThatCannotBeAllocatedAreRefused) {
    struct Size {
        const char *width, *height, *warning;
    };
    // 65536 x 65536 is 2 to the power of 32, which comes out as 0 in 32-bit arithmetic, so a check
    // of the product alone could let it pass. Numbers beyond an int are held at its ends, which is
    // why the last two warnings show 2147483647 and -2147483648.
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
        const TempFile file(map256(s.width, s.height, base64Data({1, 2, 3})));
        const Loaded r = load(map, file.path());
        EXPECT_FALSE(r.ok);
        // The load stops at the map element: no tileset or layer line follows the warning, so
        // nothing is read for a grid that cannot exist.
        EXPECT_EQ(r.lines, (Lines{">>>map", s.warning}));
        EXPECT_EQ(map.problem(), s.warning);
        EXPECT_EQ(map.getNumMapColumns(), 0);
        EXPECT_EQ(map.getNumMapRows(), 0);
        EXPECT_EQ(map.getCell(0, 0), -1);
    }
    // The longest accepted side is allocated and filled without trouble.
    TMXLoader tall;
    // Data for one cell only; the other 65535 stay empty.
    const TempFile file(map256("1", "65536", base64Data({7})));
    // The printed grid would have 65536 lines, which are kept out of the test's output and are not
    // compared.
    CaptureStdout quiet;
    EXPECT_TRUE(tall.loadMap(file.path().c_str()));
    quiet.stop();
    EXPECT_EQ(tall.getCell(0, 0), 6);
    // The last cell of the grid is -1 because it is empty, the one after it because it is outside.
    // The two cannot be told apart by getCell.
    EXPECT_EQ(tall.getCell(0, 65535), -1);
    EXPECT_EQ(tall.getCell(0, 65536), -1);
}

// The top bits of a gid hold flags, not part of the tile number. They are printed with the gid but
// taken off before a cell is answered or drawn: 0x80000001 leaves gid 1, tile 0, and 0x10000002
// leaves gid 2, tile 1.
TEST_F(TMXLoaderTest, GidsBeyondTheSheetAreNotDrawnAndFlagsAreMaskedOff) {
    TMXLoader map;
    const TempFile file(map256("4", "1", base64Data({257, 0x80000001u, 0x10000002u, 3})));
    const Loaded r = load(map, file.path());
    ASSERT_TRUE(r.ok);
    // The gids are printed as signed numbers, so 0x80000001 appears as -2147483647 and 0x10000002
    // as 268435458. Both are wider than four characters and run into their neighbours without a
    // space.
    EXPECT_EQ(r.lines.back(), " 257-2147483647268435458   3");
    // getCell does not check the number against the sheet: gid 257 is answered as 256 although no
    // such tile can be drawn. Only drawing skips it.
    EXPECT_EQ(map.getCell(0, 0), 256);
    EXPECT_EQ(map.getCell(1, 0), 0);
    EXPECT_EQ(map.getCell(2, 0), 1);
    map.draw();
    // Gid 257 names no tile of the 256; the others are tiles 0, 1 and 2.
    EXPECT_EQ(testgl::drawnBox(), (Box{8, 0, 32, 8}));
    EXPECT_EQ(testgl::pixel(12, 4), tileColour(0));
    EXPECT_EQ(testgl::pixel(20, 4), tileColour(1));
    EXPECT_EQ(testgl::pixel(28, 4), tileColour(2));
}

// Tiles without width or height would cut nothing from the image: the
// tileset is refused before its image is read, and the map with it.
TEST_F(TMXLoaderTest, TilesetsWhoseTilesHaveNoSizeAreRefused) {
    // The attributes of the tileset and the one warning they must cause.
    struct Case {
        std::string tilesetAttrs, warning;
    };
    // One side of zero or less is enough for the refusal. The last case has no size attributes at
    // all, and both count as 0.
    const Case cases[] = {
        {"tilewidth=\"0\" tileheight=\"8\"",
         "Warning: tileset tiles of 0 x 8 pixels have no size; tileset refused"},
        {"tilewidth=\"8\" tileheight=\"-8\"",
         "Warning: tileset tiles of 8 x -8 pixels have no size; tileset refused"},
        {"", "Warning: tileset tiles of 0 x 0 pixels have no size; tileset refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        TMXLoader map;
        // Loaded first, so that the end of the test can show the refused map did not replace it.
        ASSERT_TRUE(load(map, "data/maps/map3x2.tmx").ok);
        const TempFile file(map256("2", "1", base64Data({1, 2}), c.tilesetAttrs));
        const Loaded r = load(map, file.path());
        EXPECT_FALSE(r.ok);
        // The warning comes before the image line. Reading then goes on to the end of the
        // document, so layer and grid are still logged, and only the result of the load tells that
        // the map was not taken.
        EXPECT_EQ(r.lines, (Lines{">>>map", ">>>tileset", c.warning, ">>>image", ">>>layer",
                                  ">>>data", "   1   2"}));
        EXPECT_EQ(map.getNumMapColumns(), 3);
        EXPECT_EQ(map.getCell(1, 1), 255);
    }
}

// Unlike a tile without size, a tileset that yields no frames is no reason to refuse the map: the
// load succeeds and the cells can be queried, but there is nothing to draw.
TEST_F(TMXLoaderTest, TilesetsThatCannotBeCutDrawNothing) {
    struct Case {
        const char* why;
        std::string tilesetAttrs, image;
        Lines lines;  // from the image element on
    };
    const std::string image128 = "<image source=\"tiles256.png\" width=\"128\" height=\"128\"/>";
    // With tiles 200 pixels wide the image holds 128 / 200 = 0 columns beside 128 / 8 = 16 rows,
    // so the sheet has no frames. The other two cases never reach the cutting of an image.
    const Case cases[] = {
        {"image narrower than a tile",
         "tilewidth=\"200\" tileheight=\"8\"",
         image128,
         {"tileset: 16 x 0", "spacing: 0", "data/maps/tiles256.png has alpha"}},
        {"image without source",
         "tilewidth=\"8\" tileheight=\"8\"",
         "<image width=\"128\" height=\"128\"/>",
         {"Warning: tileset image without source, no tiles to draw"}},
        {"no image element", "tilewidth=\"8\" tileheight=\"8\"", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TMXLoader map;
        const TempFile file(map256("2", "1", base64Data({1, 2}), c.tilesetAttrs, c.image));
        const Loaded r = load(map, file.path());
        EXPECT_TRUE(r.ok);
        const Lines tail = {">>>layer", ">>>data", "   1   2"};
        // Without an image element its log line is missing as well, so the expected beginning
        // depends on the case.
        const Lines head = c.image.empty() ? Lines{">>>map", ">>>tileset"}
                                           : Lines{">>>map", ">>>tileset", ">>>image"};
        EXPECT_EQ(r.lines, concat({head, c.lines, tail}));
        EXPECT_EQ(map.getCell(1, 0), 1);
        // The cases share one frame, so it is emptied before each drawing is measured.
        testgl::resetFrame();
        map.draw();
        EXPECT_EQ(testgl::drawnBox(), (Box{0, 0, 0, 0}));
    }
}

TEST_F(TMXLoaderTest, TilesetImageThatCannotBeLoadedRefusesTheMap) {
    TMXLoader map;
    ASSERT_TRUE(load(map, "data/maps/map3x2.tmx").ok);
    const TempFile file(map256("2", "1", base64Data({1, 2}), "tilewidth=\"8\" tileheight=\"8\"",
                               "<image source=\"missing.png\" width=\"128\" height=\"128\"/>"));
    // The grid of the new map is fine; the picture alone decides that the whole map is refused.
    const Loaded r = load(map, file.path());
    EXPECT_FALSE(r.ok);
    // Both places the image was looked for are named.
    EXPECT_EQ(warnings(r.lines),
              Lines{"Warning: image data/maps/missing.png (nor " + folderOf(file.path()) +
                    "missing.png) cannot be loaded; map refused"});
    EXPECT_EQ(map.problem(), warnings(r.lines).front());
    // The map loaded before stays, and still draws.
    EXPECT_EQ(map.getNumMapColumns(), 3);
    EXPECT_EQ(map.getCell(1, 1), 255);
    testgl::resetFrame();
    map.draw();
    // The old map's sheet must outlive the failed load, not only its cells, or nothing would be
    // drawn here.
    EXPECT_EQ(testgl::drawnBox(), (Box{0, 0, 24, 16}));
}

TEST_F(TMXLoaderTest, ImageSizesBeyondTheImageItselfAreNotTrusted) {
    // A hostile size would cut billions of frames; the image's own size wins.
    TMXLoader map;
    const TempFile file(map256("2", "1", base64Data({1, 2}), "tilewidth=\"1\" tileheight=\"1\"",
                               "<image source=\"tiles256.png\" width=\"2000000000\" "
                               "height=\"2000000000\"/>"));
    const Loaded r = load(map, file.path());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(Lines(r.lines.begin() + 3, r.lines.begin() + 6),
              (Lines{"Warning: data/maps/tiles256.png is 128 x 128, not 2000000000 x 2000000000; "
                     "its own size is used",
                     "tileset: 128 x 128", "spacing: 0"}));
    // Tiles of 1 x 1 pixel make the number of frames equal to the number of pixels, 16384. The
    // claimed size would ask for far more than an int can count.
    EXPECT_EQ(map.getTilesetImage()->getFrameCount(), 128 * 128);
}

// Plain base64 and tile elements may have any length. Surplus values are dropped and missing cells
// stay empty, and the load succeeds. Compressed and csv data are held to the exact number of
// cells; see LayerDataInUnknownOrBrokenFormsIsRefusedCleanly.
TEST_F(TMXLoaderTest, LayerDataOfTheWrongLengthStaysInsideTheGrid) {
    struct Case {
        const char* why;
        std::string data;
        std::string printed;
        int lastCell;
    };
    // Two whole gids and half of a third. The length 10 is given outright because the text is full
    // of zero bytes.
    const std::string tenBytes =
        base64_encode(reinterpret_cast<const unsigned char*>("\x01\0\0\0\x02\0\0\0\x03\0"), 10);
    // In the second case the two bytes left over are not turned into a gid: the third cell prints
    // 0, not 3. Only the first case fills the last cell, so only there is column 2 answered with a
    // tile.
    const Case cases[] = {
        {"longer than the grid", base64Data({1, 2, 3, 4, 5, 6}), "   1   2   3", 2},
        {"not a multiple of 4 bytes", "<data encoding=\"base64\">" + tenBytes + "</data>",
         "   1   2   0", -1},
        {"shorter than the grid", base64Data({9}), "   9   0   0", -1},
        {"no text", "<data encoding=\"base64\"></data>", "   0   0   0", -1},
        {"only white space", "<data encoding=\"base64\">  \n  </data>", "   0   0   0", -1},
        {"tile elements", "<data><tile gid=\"1\"/><tile gid=\"2\"/></data>", "   1   2   0", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TMXLoader map;
        const TempFile file(map256("3", "1", c.data));
        const Loaded r = load(map, file.path());
        EXPECT_TRUE(r.ok);
        // Searches the whole log, since only the printed row matters in this test.
        EXPECT_NE(std::find(r.lines.begin(), r.lines.end(), c.printed), r.lines.end());
        EXPECT_EQ(map.getCell(2, 0), c.lastCell);
        // Even six values for three cells must not make a fourth column reachable.
        EXPECT_EQ(map.getCell(3, 0), -1);
    }
}

TEST_F(TMXLoaderTest, DataWithoutMapSizeStoresNothing) {
    TMXLoader map;
    // Without width and height the map has no cells, and its tileset has no image either.
    const TempFile file("<map><tileset tilewidth=\"8\" tileheight=\"8\"/><layer>" +
                        base64Data({1, 2}) + "</layer></map>");
    const Loaded r = load(map, file.path());
    EXPECT_TRUE(r.ok);
    // The data element is logged, but no grid line follows: with zero rows there is none to print,
    // and the two gids go nowhere.
    EXPECT_EQ(r.lines, (Lines{">>>map", ">>>tileset", ">>>layer", ">>>data"}));
    EXPECT_EQ(map.getCell(0, 0), -1);
    map.draw();
    EXPECT_EQ(testgl::drawnBox(), (Box{0, 0, 0, 0}));
}

// ---------------------------------------------------------------------------
// Maps as the map editor writes them: every layer form, external and several
// tilesets, flipped tiles, all layers, the map's own grid, keyed images.

namespace {

// The packed bytes are binary and come as a std::string with its own length, so zeros inside them
// survive.
std::string packedData(const char* compression, const std::string& packed) {
    return std::string("<data encoding=\"base64\" compression=\"") + compression + "\">" +
           toBase64(packed) + "</data>";
}

// Quadrant colours of the quads tileset (top-left, top-right, bottom-left,
// bottom-right), from the fixture script.
using Quads = std::array<Rgba, 4>;
// Four different colours, so that each of the eight ways to flip the tile gives a picture of its
// own.
const Quads kQuads0 = {Rgba{255, 0, 0, 255}, Rgba{0, 255, 0, 255}, Rgba{0, 0, 255, 255},
                       Rgba{255, 255, 0, 255}};
// Shares no colour with the first tile, so a wrong tile cannot pass for a flipped one.
const Quads kQuads1 = {Rgba{255, 0, 255, 255}, Rgba{0, 255, 255, 255}, Rgba{255, 255, 255, 255},
                       Rgba{255, 128, 0, 255}};

// Mirrors on the diagonal from top left to bottom right: those two corners stay, top right and
// bottom left change places.
Quads swapDiagonal(Quads q) { return {q[0], q[2], q[1], q[3]}; }
// Exchanges the two quadrants of each row, which is the horizontal flip.
Quads swapLeftRight(Quads q) { return {q[1], q[0], q[3], q[2]}; }
// Exchanges the two rows, which is the vertical flip.
Quads swapTopBottom(Quads q) { return {q[2], q[3], q[0], q[1]}; }

// The quadrants a 16 x 16 cell shows, read at the middle of each.
Quads quadsAt(int x, int y) {
    // A quadrant is 8 pixels wide, so its middle is 4 or 12 pixels from the cell's corner. Reading
    // there keeps clear of the borders between colours.
    return {testgl::pixel(x + 4, y + 4), testgl::pixel(x + 12, y + 4), testgl::pixel(x + 4, y + 12),
            testgl::pixel(x + 12, y + 12)};
}

}  // namespace

// The same 4 x 3 layer is stored in six ways. One expected log and one table of cells serve them
// all, so a form that decodes differently fails even if its result looks plausible.
TEST_F(TMXLoaderTest, AllSixLayerFormsGiveTheSameGridLinesAndPixels) {
    const Lines expected = concat({{">>>map", ">>>tileset", ">>>image"},
                                   kTiles256Lines,
                                   {">>>layer", ">>>data", "   1   0   2 256",
                                    "-2147483645  17   0   5", " 2001610612745   0   1"}});
    // The last two rows hold gids with flags. -2147483645 is 0x80000003 and answers tile 2;
    // 1610612745 is 0x60000009, printed directly after 200, and answers tile 8.
    const int cells[3][4] = {{0, -1, 1, 255}, {2, 16, -1, 4}, {199, 8, -1, 0}};
    for (const char* form : {"xml", "csv", "base64", "zlib", "gzip", "zstd"}) {
        SCOPED_TRACE(form);
        testgl::resetFrame();
        TMXLoader map;
        const Loaded r = load(map, std::string("data/maps/forms_") + form + ".tmx");
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.lines, expected);
        map.draw();
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 4; ++col) {
                SCOPED_TRACE(std::to_string(col) + "," + std::to_string(row));
                const int tile = cells[row][col];
                EXPECT_EQ(map.getCell(col, row), tile);
                // Flagged cells can be checked like plain ones, because a tile of a single colour
                // looks the same however it is flipped.
                EXPECT_EQ(testgl::pixel(col * 8 + 4, row * 8 + 4),
                          tile < 0 ? kClear : tileColour(tile));
            }
        }
        EXPECT_EQ(testgl::drawnBox(), (Box{0, 0, 32, 24}));
    }
}

// A layer that cannot be decoded exactly as declared costs the whole map. Each case must give one
// warning that names the layer and the reason.
TEST_F(TMXLoaderTest, LayerDataInUnknownOrBrokenFormsIsRefusedCleanly) {
    // The map has 2 x 2 cells, so unpacked data must be exactly 4 * 4 = 16 bytes, the number named
    // in the warnings below. twoGids makes only 8.
    const std::string fourGids = gidBytes({1, 2, 3, 4});
    const std::string twoGids = gidBytes({1, 2});
    const std::string zeros(16 << 20, '\0');  // 16 MiB: must not be expanded in full
    // Valid base64 around bytes that are no compressed stream, so the failure comes from the
    // unpacking and not from the base64 step.
    const std::string notPacked = toBase64("this is not compressed data");
    // 15 is used for the zlib cases and 31 for the gzip ones; in zlib's own convention, adding 16
    // to the window size asks for a gzip wrapper.
    const std::string zlibFour = deflated(fourGids, 15);
    struct Case {
        const char* why;
        std::string data, warning;
    };
    const std::string left = "; layer refused";
    // Too little and too much unpacked data give the same warning, as the size has to match
    // exactly. The csv value 4294967296 is one more than 32 bits can hold; a conversion that
    // wrapped would read it as 0, an empty cell. For csv, too few values are counted in the
    // warning while too many are only reported as more than 4.
    const Case cases[] = {
        {"unknown encoding", "<data encoding=\"hex\">01000000</data>",
         "uses the unknown encoding 'hex'"},
        {"unknown compression", "<data encoding=\"base64\" compression=\"lzma\">AQAAAA==</data>",
         "uses the unknown compression 'lzma'"},
        {"compression without base64", "<data encoding=\"csv\" compression=\"zlib\">1,2,3,4</data>",
         "uses compression 'zlib' without base64 encoding"},
        {"corrupt zlib", "<data encoding=\"base64\" compression=\"zlib\">" + notPacked + "</data>",
         "zlib data is corrupt"},
        {"corrupt gzip", "<data encoding=\"base64\" compression=\"gzip\">" + notPacked + "</data>",
         "gzip data is corrupt"},
        {"corrupt zstd", "<data encoding=\"base64\" compression=\"zstd\">" + notPacked + "</data>",
         "zstd data is corrupt"},
        {"truncated zlib", packedData("zlib", zlibFour.substr(0, zlibFour.size() / 2)),
         "zlib data is corrupt"},
        {"zlib too short", packedData("zlib", deflated(twoGids, 15)),
         "zlib data does not expand to 16 bytes"},
        {"gzip too short", packedData("gzip", deflated(twoGids, 31)),
         "gzip data does not expand to 16 bytes"},
        {"zstd too short", packedData("zstd", zstdPacked(twoGids)),
         "zstd data does not expand to 16 bytes"},
        {"zlib bomb", packedData("zlib", deflated(zeros, 15)),
         "zlib data does not expand to 16 bytes"},
        {"gzip bomb", packedData("gzip", deflated(zeros, 31)),
         "gzip data does not expand to 16 bytes"},
        {"zstd bomb", packedData("zstd", zstdPacked(zeros)),
         "zstd data does not expand to 16 bytes"},
        {"csv with a word", "<data encoding=\"csv\">1,2,x,4</data>",
         "csv data holds a value that is not a tile number"},
        {"csv with a sign", "<data encoding=\"csv\">-1,2,3,4</data>",
         "csv data holds a value that is not a tile number"},
        {"csv beyond 32 bits", "<data encoding=\"csv\">4294967296,2,3,4</data>",
         "csv data holds a value that is not a tile number"},
        {"csv with an empty value", "<data encoding=\"csv\">1,,3,4</data>",
         "csv data holds a value that is not a tile number"},
        {"csv too short", "<data encoding=\"csv\">1,2,3</data>",
         "csv data holds 3 values for 4 cells"},
        {"csv without text", "<data encoding=\"csv\"></data>",
         "csv data holds 0 values for 4 cells"},
        {"csv too long", "<data encoding=\"csv\">1,2,3,4,5</data>",
         "csv data holds more than 4 values"},
        {"tile with a word", "<data><tile gid=\"1\"/><tile gid=\"abc\"/></data>",
         "tile gid 'abc' is not a tile number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        testgl::resetFrame();
        TMXLoader map;
        const TempFile file(map256("2", "2", c.data));
        const Loaded r = load(map, file.path());
        EXPECT_FALSE(r.ok);
        // The list has a single element, so a second warning about the same layer would fail the
        // test too.
        EXPECT_EQ(warnings(r.lines), Lines{"Warning: layer 'ground' " + c.warning + left});
        // The warning is also the last line of all: no grid is printed for a refused layer.
        EXPECT_EQ(r.lines.back(), "Warning: layer 'ground' " + c.warning + left);
        // The refused map is dropped whole; this loader held none before.
        EXPECT_EQ(map.getNumLayers(), 0);
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 2; ++col) EXPECT_EQ(map.getCell(col, row), -1);
        map.draw();
        EXPECT_EQ(testgl::drawnBox(), (Box{0, 0, 0, 0}));
    }
}

TEST_F(TMXLoaderTest, InfiniteMapsAreReadAndDrawnFromTheirChunks) {
    // Chunks in two data forms, one of them at negative cells.
    const std::string tileset =
        "<tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\"><image "
        "source=\"tiles256.png\"/></tileset>";
    struct Case {
        const char* why;
        std::string data;
    };
    // Both chunks are two cells wide and one high. One starts at (-2, -1), up and left of the
    // origin, and one at (0, 0), so the layer reaches beyond the width and height the map states.
    const Case cases[] = {
        {"csv",
         "<data encoding=\"csv\"><chunk x=\"-2\" y=\"-1\" width=\"2\" "
         "height=\"1\">3,4</chunk><chunk x=\"0\" y=\"0\" width=\"2\" "
         "height=\"1\">1,2</chunk></data>"},
        {"base64",
         "<data encoding=\"base64\"><chunk x=\"-2\" y=\"-1\" width=\"2\" "
         "height=\"1\">" +
             layerBase64({3, 4}) + "</chunk><chunk x=\"0\" y=\"0\" width=\"2\" height=\"1\">" +
             layerBase64({1, 2}) + "</chunk></data>"},
    };
    for (const Case& c : cases) {
        // The chunks carry their own sizes, and the map is marked as infinite; both data forms
        // must end in the same cells.
        SCOPED_TRACE(c.why);
        TMXLoader map;
        const TempFile file(
            "<map width=\"2\" height=\"1\" tilewidth=\"8\" tileheight=\"8\" "
            "infinite=\"1\">" +
            tileset + "<layer name=\"ground\">" + c.data + "</layer></map>");
        const Loaded r = load(map, file.path());
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(warnings(r.lines), Lines{});
        // The form with three arguments takes the layer first. Negative columns and rows are real
        // cells on an infinite map: (-2, -1) holds gid 3 and answers 2.
        EXPECT_EQ(map.getCell(0, -2, -1), 2);
        EXPECT_EQ(map.getCell(0, -1, -1), 3);
        EXPECT_EQ(map.getCell(0, 1, 0), 1);
        // No chunk covers this cell, so it counts as empty.
        EXPECT_EQ(map.getCell(0, 0, 1), -1);
        // getGid gives the stored gid, one more than the tile number getCell gives for the same
        // cell.
        EXPECT_EQ(map.getGid(0, 1, 0), 2u);
        testgl::resetFrame();
        map.draw();
        // Only the chunk at the origin falls into the frame, two cells of 8 pixels. The one at
        // negative cells would be left of and above it.
        EXPECT_EQ(testgl::drawnBox(), (Box{0, 0, 16, 8}));
        EXPECT_EQ(testgl::pixel(12, 4), tileColour(1));
    }
}

TEST_F(TMXLoaderTest, ExternalTilesetIsReadWithPathsRelativeToItsFolder) {
    TMXLoader map;
    const Loaded r = load(map, "data/maps/external.tmx");
    ASSERT_TRUE(r.ok);
    // The elements inside the tileset file are not logged, so no image line appears here. The
    // picture's path shows that it is looked for beside the tileset file and not beside the map.
    EXPECT_EQ(r.lines, (Lines{">>>map", ">>>tileset", "tileset: 1 x 2", "spacing: 0",
                              "data/maps/tilesets/quads.png has alpha",
                              "CMultiImage::load: total frames = 2", ">>>layer", ">>>data",
                              "   1   0   2"}));
    EXPECT_EQ(map.getTileWidth(), 16);
    EXPECT_EQ(map.getTilesetImage()->getFrameCount(), 2);
    map.draw();
    // Gid 1 is in column 0 and gid 2 in column 2, which starts at 2 * 16 = 32 pixels.
    EXPECT_EQ(quadsAt(0, 0), kQuads0);
    EXPECT_EQ(quadsAt(32, 0), kQuads1);
    EXPECT_EQ(testgl::pixel(20, 8), kClear);
}

// The first tileset of the map is good and only the second is not. One unusable tileset is enough
// to refuse the map, even though one of the two cells needs only the good one.
TEST_F(TMXLoaderTest, ExternalTilesetsThatCannotBeUsedAreRefused) {
    struct Case {
        const char* source;
        std::string warning;  // $ stands for the map's folder
    };
    // Two paths are named only when the file was found in neither place. The other three exist
    // under data/maps/ but have unusable content; the last is refused because a tileset file may
    // not point on to another one.
    const Case cases[] = {
        {"tilesets/none.tsx",
         "Warning: tileset file data/maps/tilesets/none.tsx (nor $tilesets/none.tsx) cannot be "
         "read or holds no tileset; refused"},
        {"tilesets/broken.tsx",
         "Warning: tileset file data/maps/tilesets/broken.tsx cannot be read or holds no "
         "tileset; refused"},
        {"tilesets/notatileset.tsx",
         "Warning: tileset file data/maps/tilesets/notatileset.tsx cannot be read or holds no "
         "tileset; refused"},
        {"tilesets/itself.tsx",
         "Warning: tileset file data/maps/tilesets/itself.tsx names a tileset file itself; "
         "refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        testgl::resetFrame();
        TMXLoader map;
        const TempFile file(
            "<map width=\"2\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">"
            "<tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\"><image "
            "source=\"tiles256.png\"/>"
            "</tileset><tileset firstgid=\"257\" source=\"" +
            std::string(c.source) +
            "\"/><layer name=\"ground\"><data encoding=\"csv\">1,257</data></layer></map>");
        const Loaded r = load(map, file.path());
        EXPECT_FALSE(r.ok);
        std::string warning = c.warning;
        // The folder of the temporary map is known only at run time, so the $ in the expected text
        // is filled in here. Cases without a $ stay as they are.
        if (const size_t folder = warning.find('$'); folder != std::string::npos)
            warning.replace(folder, 1, folderOf(file.path()));
        EXPECT_EQ(warnings(r.lines), Lines{warning});
        // The refused map is dropped whole; this loader held none before.
        EXPECT_EQ(map.getNumMapColumns(), 0);
        EXPECT_EQ(map.getCell(0, 0), -1);
        map.draw();
        EXPECT_EQ(testgl::drawnBox(), (Box{0, 0, 0, 0}));
    }
}

TEST_F(TMXLoaderTest, AllEightFlipCombinationsOnRealPixels) {
    TMXLoader map;
    ASSERT_TRUE(load(map, "data/maps/flips.tmx").ok);
    // The sheet belongs to the loader; the test borrows it to change its settings between
    // drawings.
    CMultiImage* sheet = map.getTilesetImage();
    ASSERT_NE(sheet, nullptr);
    // The sheet's own mirror flag applies after each tile's flips.
    for (bool sheetMirror : {false, true}) {
        SCOPED_TRACE(sheetMirror ? "mirrored sheet" : "plain sheet");
        testgl::resetFrame();
        // Set again in each round, so that the checks after drawing compare with a known state.
        sheet->setMirror(sheetMirror);
        sheet->setRotation(0);
        map.draw();
        // Cells in the order none, h, v, hv, d, dh, dv, dhv.
        for (int k = 0; k < 8; ++k) {
            SCOPED_TRACE(k);
            // Unpacks the cell number into flags: k = 5 is past 4, odd, and 5 % 4 = 1 is below 2,
            // so the tile is flipped diagonally and horizontally but not vertically.
            const bool d = k >= 4, h = k % 2 == 1, v = k % 4 >= 2;
            Quads want = kQuads0;
            // The diagonal swap has to come first, as the order changes the result. Red, green,
            // blue, yellow becomes blue, red, yellow, green with the diagonal first, but green,
            // yellow, red, blue with the horizontal flip first.
            if (d) want = swapDiagonal(want);
            if (h) want = swapLeftRight(want);
            if (v) want = swapTopBottom(want);
            if (sheetMirror) want = swapLeftRight(want);
            EXPECT_EQ(quadsAt(k * 16, 0), want);
            // However it is flipped, the cell answers tile 0: the flags do not show in getCell.
            EXPECT_EQ(map.getCell(k, 0), 0);
        }
        // Every tile stays on its own cell, and the sheet is as it was.
        EXPECT_EQ(testgl::drawnBox(), (Box{0, 0, 128, 16}));
        // Flipped tiles are drawn from the same sheet the caller may be using, so mirror, rotation
        // and offsets must read after drawing as they did before. The offset of 8 is half of the
        // 16-pixel tile.
        EXPECT_EQ(sheet->isMirror(), sheetMirror ? 1 : 0);
        EXPECT_EQ(sheet->getRotation(), 0.0f);
        EXPECT_EQ(sheet->getXOffset(), 8.0f);
        EXPECT_EQ(sheet->getYOffset(), 8.0f);
    }
}

TEST_F(TMXLoaderTest, AllLayersAreKeptAndDrawnBottomToTop) {
    TMXLoader map;
    const Loaded r = load(map, "data/maps/layers3.tmx");
    ASSERT_TRUE(r.ok);
    // Three lines for each layer, its element, its data and its single row, make the last nine
    // lines.
    EXPECT_EQ(Lines(r.lines.end() - 9, r.lines.end()),
              (Lines{">>>layer", ">>>data", "   1   1   1", ">>>layer", ">>>data", "   0   2   2",
                     ">>>layer", ">>>data", "   0   0   3"}));
    ASSERT_EQ(map.getNumLayers(), 3);
    EXPECT_EQ(map.getLayerName(0), "floor");
    EXPECT_EQ(map.getLayerName(1), "walls");
    EXPECT_EQ(map.getLayerName(2), "roof");
    // An index past either end gives an empty name instead of reading outside the list.
    EXPECT_EQ(map.getLayerName(3), "");
    EXPECT_EQ(map.getLayerName(-1), "");
    // The cell queries are about the last layer.
    EXPECT_EQ(map.getCell(0, 0), -1);
    EXPECT_EQ(map.getCell(2, 0), 2);

    // Each case draws in its own way and lists the colours the three cells must then show. The
    // functions hold the map by reference, so they are only good while this test runs.
    struct Case {
        const char* why;
        std::function<void()> draw;
        std::array<Rgba, 3> cells;
    };
    // The layers are stepped so that each column has a different topmost tile: floor only, walls
    // over floor, and roof over both. Drawing all layers in the wrong order would therefore change
    // columns 1 and 2. An index outside the layers draws nothing.
    const Case cases[] = {
        {"all layers", [&] { map.drawAllLayers(); }, {tileColour(0), tileColour(1), tileColour(2)}},
        {"the last layer", [&] { map.draw(); }, {kClear, kClear, tileColour(2)}},
        {"the bottom layer",
         [&] { map.drawLayer(0); },
         {tileColour(0), tileColour(0), tileColour(0)}},
        {"the middle layer", [&] { map.drawLayer(1); }, {kClear, tileColour(1), tileColour(1)}},
        {"a layer past the top", [&] { map.drawLayer(3); }, {kClear, kClear, kClear}},
        {"a negative layer", [&] { map.drawLayer(-1); }, {kClear, kClear, kClear}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        testgl::resetFrame();
        c.draw();
        // Reads the middle of each 8-pixel cell in the only row.
        for (int col = 0; col < 3; ++col) EXPECT_EQ(testgl::pixel(col * 8 + 4, 4), c.cells[col]);
    }
}

TEST_F(TMXLoaderTest, TilesetsWithDifferentTileSizesShareTheMapsGrid) {
    TMXLoader map;
    const Loaded r = load(map, "data/maps/twotilesets.tmx");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(map.getTileWidth(), 8);
    // With several tilesets, getTilesetImage() gives the sheet of the first one.
    EXPECT_EQ(map.getTilesetImage()->getFrameCount(), 256);
    // The stored gid is 258. It lies past the 256 tiles of the first sheet, so the tile comes from
    // the second tileset, whose numbers start at 257: 258 - 257 is its tile 1. getCell still
    // answers gid - 1 and not the number within the tileset.
    EXPECT_EQ(map.getCell(0, 3), 257);
    map.draw();
    // tiles256 tile 1 at column 5, row 0.
    EXPECT_EQ(testgl::pixel(40, 0), tileColour(1));
    // The opposite corner of the same 8 x 8 cell, from (40, 0) to (47, 7).
    EXPECT_EQ(testgl::pixel(47, 7), tileColour(1));
    // The second tileset's tile 1 (32 x 16) sits on the bottom-left corner
    // of column 0, row 3: from (0, 16) to (32, 32).
    EXPECT_EQ(testgl::pixel(0, 16), tileColour(1));
    // Row 3 ends at 4 * 8 = 32 pixels. A tile 16 high standing on that edge starts at 16, which is
    // why the pixel at y = 15 must be clear.
    EXPECT_EQ(testgl::pixel(31, 31), tileColour(1));
    EXPECT_EQ(testgl::pixel(0, 15), kClear);
    // tiles256 tile 249 at column 4, row 2.
    EXPECT_EQ(testgl::pixel(36, 20), tileColour(249));
    EXPECT_EQ(testgl::drawnBox(), (Box{0, 0, 48, 32}));
}

TEST_F(TMXLoaderTest, TilesLargerOrSmallerThanTheCellSitOnItsBottomLeftCorner) {
    TMXLoader map;
    ASSERT_TRUE(load(map, "data/maps/grid16.tmx").ok);
    EXPECT_EQ(map.getTileWidth(), 16);
    EXPECT_EQ(map.getTileHeight(), 16);
    map.draw();
    // The small tile's cell spans (48, 32) to (64, 48). Its bottom-left 8 x 8 pixels are (48, 40)
    // to (56, 48), and the offset moves them to (49, 38) to (57, 46). The probes read its first
    // and last pixel and then one just outside on the left, the right and below.
    struct Probe {
        int x, y;
        Rgba colour;
    };
    // The tall tile (16 x 32) of column 1, row 1 reaches up into row 0; the
    // small tile (8 x 8) of column 3, row 2 sits at the cell's bottom left,
    // shifted by its tileset's offset (1, -2).
    const Probe probes[] = {
        {16, 0, tileColour(1)}, {31, 31, tileColour(1)}, {15, 10, kClear},        {32, 10, kClear},
        {16, 32, kClear},       {49, 38, tileColour(4)}, {56, 45, tileColour(4)}, {48, 40, kClear},
        {57, 45, kClear},       {50, 46, kClear},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(testgl::pixel(p.x, p.y), p.colour);
    }
    float x = 0, y = 0;
    map.getCenter(3, 2, x, y);
    // The cell's own corner, 3 * 16 and 2 * 16. Neither the size of the tile in it nor the
    // tileset's offset moves it.
    EXPECT_EQ(x, 48.0f);
    EXPECT_EQ(y, 32.0f);
    int col = 0, row = 0;
    map.convertWorldToCell(50, 40, col, row);
    EXPECT_EQ(col, 3);
    EXPECT_EQ(row, 2);
    // 6 is the stored gid 7 less one, counted across all tilesets, while the colour probed above
    // is that of tile 4 within its own tileset.
    EXPECT_EQ(map.getCellFromWorld(50, 40), 6);
}

TEST_F(TMXLoaderTest, ImageWithoutSizeTakesTheDecodedSize) {
    TMXLoader map;
    const TempFile file(map256("2", "1", base64Data({1, 256}), "tilewidth=\"8\" tileheight=\"8\"",
                               "<image source=\"tiles256.png\"/>"));
    const Loaded r = load(map, file.path());
    ASSERT_TRUE(r.ok);
    // The lines are the same as for an image that states its size, with no warning in between.
    EXPECT_EQ(Lines(r.lines.begin() + 3, r.lines.begin() + 7), kTiles256Lines);
    map.draw();
    // Gid 256 is the last tile, in the last row and column of the sheet, so it is found only if
    // the full 128 x 128 pixels were taken.
    EXPECT_EQ(testgl::pixel(12, 4), tileColour(255));
}

TEST_F(TMXLoaderTest, TransColourIsTransparentAndCachedApartFromThePlainImage) {
    const Rgba magenta{255, 0, 255, 255}, green{0, 200, 0, 255};
    // The left half of the picture is the colour that may be keyed out, so its middle shows
    // whether the key was applied. The right half must stay green in every case.
    struct Case {
        const char* why;
        std::string trans;
        Rgba left;
        Lines warnings;
    };
    // The order of the cases matters. A plain load before and after the keyed ones shows that
    // neither kind of texture is handed out in place of the other. A value that is no colour is
    // ignored with a warning, and the image stays as it is.
    const Case cases[] = {
        {"plain", "", magenta, {}},
        {"keyed", " trans=\"ff00ff\"", kClear, {}},
        {"keyed with '#' in capitals", " trans=\"#FF00FF\"", kClear, {}},
        {"plain again, after the keyed one", "", magenta, {}},
        {"not a colour",
         " trans=\"purple\"",
         magenta,
         {"Warning: tileset image colour 'purple' is not a colour; ignored"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        testgl::resetFrame();
        TMXLoader map;
        const TempFile file(map256("1", "1", base64Data({1}), "tilewidth=\"16\" tileheight=\"16\"",
                                   "<image source=\"keyed.png\"" + c.trans + "/>"));
        // load() would strip the texture cache's lines, and these are what the end of this test
        // looks at.
        CaptureStdout out;
        ASSERT_TRUE(map.loadMap(file.path().c_str()));
        const Lines lines = splitLines(out.stop());
        EXPECT_EQ(warnings(lines), c.warnings);
        map.draw();
        EXPECT_EQ(testgl::pixel(4, 8), c.left);
        EXPECT_EQ(testgl::pixel(12, 8), green);
        // The keyed texture has a cache entry of its own.
        const bool keyed = c.left == kClear;
        // Both spellings of the key end in the same cache name, in small letters and without the
        // '#', so they share one entry.
        const std::string name = keyed ? "data/maps/keyed.png#trans=ff00ff" : "data/maps/keyed.png";
        const bool cached = std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            // A line about an existing texture is accepted as well, because an earlier case or
            // test may already have loaded the picture.
            return l == "New texture: " + name || startsWith(l, "Existing texture: ");
        });
        EXPECT_TRUE(cached);
    }
}

TEST_F(TMXLoaderTest, IsometricMapsAreDrawnOnTheirDiamondGrid) {
    // Two cells side by side on an isometric map step half a tile right and
    // down; the picture is the map's diamond, 12 x 12 pixels here.
    TMXLoader map;
    // Width 2, height 1 and tiles of 8 x 8. With half a tile per step the picture is (2 + 1) * 8 /
    // 2 = 12 pixels on each side.
    const TempFile file(
        "<map orientation=\"isometric\" width=\"2\" height=\"1\" tilewidth=\"8\" "
        "tileheight=\"8\"><tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\">"
        "<image source=\"tiles256.png\"/></tileset><layer name=\"ground\">" +
        base64Data({1, 2}) + "</layer></map>");
    const Loaded r = load(map, file.path());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(warnings(r.lines), Lines{});
    int x = -1, y = -1, w = -1, h = -1;
    map.getPixelBounds(x, y, w, h);
    // getPixelBounds gives a corner and a size, while Box holds two corners, so width and height
    // are added to the position first.
    EXPECT_EQ((Box{x, y, x + w, y + h}), (Box{0, 0, 12, 12}));
    map.draw();
    EXPECT_EQ(testgl::drawnBox(), (Box{0, 0, 12, 12}));
    // The first tile covers (0, 0) to (8, 8) and the second (4, 4) to (12, 12). Each probe is in a
    // part that only one of them covers.
    EXPECT_EQ(testgl::pixel(1, 1), tileColour(0));
    EXPECT_EQ(testgl::pixel(11, 11), tileColour(1));
}

TEST_F(TMXLoaderTest, ObjectGroupsAndImageLayersAreKeptApartFromTheTileLayers) {
    TMXLoader map;
    const std::string text =
        "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><tileset firstgid=\"1\" "
        "tilewidth=\"8\" tileheight=\"8\"><image source=\"tiles256.png\"/></tileset>"
        "<imagelayer name=\"sky\"><image source=\"keyed.png\"/></imagelayer>"
        "<layer name=\"ground\">" +
        base64Data({1}) +
        "</layer>"
        "<objectgroup name=\"things\"><object id=\"1\" x=\"2\" y=\"2\"/></objectgroup></map>";
    const TempFile withExtras(text);
    const Loaded r = load(map, withExtras.path());
    EXPECT_TRUE(r.ok);
    // The line about keyed.png comes last, after all elements were logged: the picture of an image
    // layer is loaded only once the document has been gone through.
    EXPECT_EQ(r.lines, concat({{">>>map", ">>>tileset", ">>>image"},
                               kTiles256Lines,
                               {">>>imagelayer", ">>>image", ">>>layer", ">>>data", "   1",
                                ">>>objectgroup", ">>>object", "data/maps/keyed.png has alpha"}}));
    // Layer indices count tile layers; the others are in the model.
    EXPECT_EQ(map.getNumLayers(), 1);
    // The model lists all three layers in the order of the document, so the image layer is at 0
    // and the tile layer has index 0 only in calls such as getLayerName or drawLayer.
    ASSERT_EQ(map.getMap().layers.size(), 3u);
    EXPECT_EQ(map.getMap().layers[0].type, TMXLayerType::Image);
    EXPECT_EQ(map.getObjects("things").size(), 1u);
    map.draw();
    // The box is one cell of 8 x 8. The image layer's larger picture would stretch it, so draw()
    // leaves that layer out.
    EXPECT_EQ(testgl::drawnBox(), (Box{0, 0, 8, 8}));
}

TEST_F(TMXLoaderTest, LayersBeyondTheirMemoryBudgetAreRefused) {
    // Four layers of the largest map fill the budget; a fifth is refused.
    std::string text = "<map width=\"4096\" height=\"4096\">";
    // Each layer has 4096 * 4096 = 16777216 cells, and four of them make exactly the 67108864
    // named in the warning. The layers carry no data, but their cells count all the same.
    for (int i = 1; i <= 5; ++i) text += "<layer name=\"l" + std::to_string(i) + "\"/>";
    const TempFile file(text + "</map>");
    TMXLoader map;
    const Loaded r = load(map, file.path());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(warnings(r.lines),
              Lines{"Warning: layer 'l5' refused: all layers would hold more than 67108864 cells"});
    // The refused map is dropped whole; this loader held none before.
    EXPECT_EQ(map.getNumLayers(), 0);
    EXPECT_EQ(map.getCell(0, 0), -1);
}

namespace {

// Red, green and blue in one number, two hexadecimal digits each. The three differ so that a
// single pixel tells which picture was drawn.
constexpr uint32_t kUsualColour = 0x2050c0, kCopyColour = 0xd08020, kEditedColour = 0x30a040;

// Each cast keeps the lowest byte of the shifted number: 0x2050c0 gives 32, 80 and 192.
Rgba opaque(uint32_t rgb) { return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255}; }

// Empties the frame first, so a pixel left over from an earlier drawing cannot be taken for the
// present one.
Rgba drawnAt(TMXLoader& map, int x, int y) {
    testgl::resetFrame();
    map.drawAllLayers();
    return testgl::pixel(x, y);
}

}  // namespace

// The loader keeps the base's order (data/maps/ first, then the map's
// folder): a copy of a map in another folder draws the pictures of
// data/maps/ when files of the same names are there, whether the map names
// the picture or a tileset file that names it. (The SDL2 and GL3 views look
// only where the editor looks; see test_MapViews.)
TEST_F(TMXLoaderTest, FilesUnderDataMapsComeFirst) {
    using namespace mapfolder;
    // The same two names exist in both folders and only the colour of the pictures differs, so the
    // colour drawn shows which folder was used.
    TempFolder root;
    root.write("data/maps/pic.bmp", solidBmp(kTile, kTile, kUsualColour));
    root.write("data/maps/set.tsx", tilesetFile("pic.bmp"));
    root.write("copy/pic.bmp", solidBmp(kTile, kTile, kCopyColour));
    root.write("copy/set.tsx", tilesetFile("pic.bmp"));
    // data/maps/ is looked up from the working directory, so the test moves into a folder with a
    // data/maps/ of its own. Declared after root, this object is destroyed before the folder it
    // entered.
    const WorkingDirectory inRoot(root.path());
    ASSERT_TRUE(inRoot.entered());
    // The map is written anew for each way to reach the picture: naming it directly, or naming a
    // tileset file that names it in turn.
    for (const std::string& tileset : {embeddedTileset("pic.bmp"), tilesetReference("set.tsx")}) {
        SCOPED_TRACE(tileset);
        root.write("copy/map.tmx", twoCellMap(tileset, "1"));
        TMXLoader map;
        ASSERT_TRUE(load(map, "copy/map.tmx").ok) << map.problem();
        EXPECT_EQ(drawnAt(map, 4, 4), opaque(kUsualColour));
    }
}

// reloadIfChanged: nothing changed, an edit of the map, a broken edit (the
// old map kept and drawn), the map mended, then only its picture changed
// (which the texture cache, keyed by file name, must not hide).
TEST_F(TMXLoaderTest, ReloadsWhenTheMapOrAFileItNamesChanges) {
    using namespace mapfolder;
    TempFolder folder;
    const std::string picture = folder.write("pic.bmp", solidBmp(kTile, kTile, kCopyColour));
    const std::string tileset = embeddedTileset("pic.bmp");
    const std::string path = folder.write("map.tmx", twoCellMap(tileset, "first"));
    TMXLoader map;
    // The text given to twoCellMap is read back as the map's version, which shows which edit the
    // loader holds at the moment.
    auto version = [&map] { return map.getMapProperties().getString("version"); };
    // Writes a file and marks it as changed. The wait of two check intervals comes first, because
    // a call that found nothing delays the next look, and an edit made at once could be missed by
    // the following call.
    auto edit = [&](const std::string& name, const std::string& bytes) {
        // A look that finds nothing puts the next one off for a moment.
        std::this_thread::sleep_for(quimbara::ReloadWatch::kCheckInterval * 2);
        markChanged(folder.write(name, bytes));
    };
    ASSERT_TRUE(load(map, path).ok) << map.problem();
    EXPECT_FALSE(map.reloadIfChanged()) << "nothing changed";

    edit("map.tmx", twoCellMap(tileset, "second"));
    EXPECT_TRUE(map.reloadIfChanged()) << map.problem();
    EXPECT_EQ(version(), "second");
    EXPECT_TRUE(map.problem().empty());
    // A change is reported once. After the reload the files are the known state again, and the
    // call returns false until one of them changes.
    EXPECT_FALSE(map.reloadIfChanged()) << "reloaded already";

    // The text breaks off inside the first tag, as a file might while it is still being written.
    edit("map.tmx", "<map width=");
    EXPECT_FALSE(map.reloadIfChanged());
    // A failed reload returns false just like an unchanged map. Only problem() tells the two
    // apart: it is empty after a good reload and holds the reason here.
    EXPECT_FALSE(map.problem().empty());
    EXPECT_EQ(version(), "second");
    EXPECT_EQ(drawnAt(map, 4, 4), opaque(kCopyColour));

    // The failed attempt must not end the watching: the mended file has to be noticed and loaded
    // like any other edit.
    edit("map.tmx", twoCellMap(tileset, "third"));
    EXPECT_TRUE(map.reloadIfChanged()) << map.problem();
    EXPECT_EQ(version(), "third");

    // The map file is left alone this time, so the reload can only come from watching the picture
    // it names.
    edit("pic.bmp", solidBmp(kTile, kTile, kEditedColour));
    EXPECT_TRUE(map.reloadIfChanged()) << map.problem();
    EXPECT_EQ(drawnAt(map, 4, 4), opaque(kEditedColour));
    // The model holds the picture's path in the map's own folder, so the file edited above is the
    // one that was drawn.
    EXPECT_EQ(picture, map.getMap().tilesets[0].image.path);
}
