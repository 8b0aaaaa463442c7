// TMX maps a modder could hand the game whose sizes, layer data, tilesets or
// nesting are out of bounds. Each load ends in a clear result: a refused map
// returns false and says why in a "Warning: " line (a file that is no XML at
// all returns false after an "Error loading" line, as a missing one does);
// an accepted one stores only what fits its grid. None may crash, hang, or
// allocate what its size does not need.
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "CaptureStdout.h"
#include "GLContext.h"
#include "ProcStatus.h"
#include "TMXLoader.h"
#include "hostile/Unprivileged.h"

using testgl::Box;
using Lines = std::vector<std::string>;

namespace {

// data/hostile/tmx_good.tmx: 3 x 2 cells, gids [1, 0, 2] and [5, 256, 1],
// 8 x 8 tiles from data/maps/tiles256.png.
const char* const kGood = "data/hostile/tmx_good.tmx";

bool load(TMXLoader& loader, const std::string& file, Lines* lines = nullptr) {
    CaptureStdout out;
    const bool ok = loader.loadMap(file.c_str());
    const Lines logged = splitLines(out.stop());
    if (lines) *lines = logged;
    return ok;
}

std::vector<int> cells(TMXLoader& loader) {
    std::vector<int> all;
    for (int row = 0; row < loader.getNumMapRows(); ++row)
        for (int col = 0; col < loader.getNumMapColumns(); ++col)
            all.push_back(loader.getCell(col, row));
    return all;
}

const std::vector<int> kGoodCells = {0, -1, 1, 4, 255, 0};

bool warned(const Lines& lines) {
    for (const std::string& line : lines)
        if (line.rfind("Warning: ", 0) == 0 || line.rfind("Error loading ", 0) == 0) return true;
    return false;
}

}  // namespace

class HostileTmxTest : public GLTest {};

TEST_F(HostileTmxTest, RefusedMapsReturnFalseAndSayWhy) {
    struct Case {
        const char* file;
        const char* what;
        bool unreadable;  // not a TMX document at all: false with one line saying so
    };
    const Case cases[] = {
        {"tmx_huge.tmx", "width and height 2147483647", false},
        {"tmx_negative.tmx", "width -3", false},
        {"tmx_overflow.tmx", "65536 x 65536, 2^32 cells", false},
        {"tmx_one_long_side.tmx", "width 100000", false},
        {"tmx_too_big_number.tmx", "width of 20 digits", false},
        {"tmx_zlib_corrupt.tmx", "corrupt zlib layer", false},
        {"tmx_zlib_truncated.tmx", "zlib layer cut in half", false},
        {"tmx_zlib_short.tmx", "zlib layer of 2 of 6 cells", false},
        {"tmx_zlib_bomb.tmx", "zlib layer expanding to 16 MiB", false},
        {"tmx_gzip_corrupt.tmx", "corrupt gzip layer", false},
        {"tmx_gzip_truncated.tmx", "gzip layer cut in half", false},
        {"tmx_gzip_short.tmx", "gzip layer of 2 of 6 cells", false},
        {"tmx_gzip_bomb.tmx", "gzip layer expanding to 16 MiB", false},
        {"tmx_zstd_corrupt.tmx", "corrupt zstd layer", false},
        {"tmx_zstd_truncated.tmx", "zstd layer cut in half", false},
        {"tmx_zstd_short.tmx", "zstd layer of 2 of 6 cells", false},
        {"tmx_zstd_bomb.tmx", "zstd layer expanding to 1 GiB", false},
        {"tmx_unknown_compression.tmx", "compression lzma", false},
        {"tmx_csv_not_a_number.tmx", "CSV with a word", false},
        {"tmx_csv_too_many.tmx", "CSV with 8 of 6 cells", false},
        {"tmx_csv_too_few.tmx", "CSV with 2 of 6 cells", false},
        {"tmx_csv_out_of_range.tmx", "CSV gid of 11 digits", false},
        {"tmx_tiles_bad_gid.tmx", "tile element with gid two", false},
        {"tmx_deep.tmx", "5000 levels of nesting", false},
        {"tmx_deep_unclosed.tmx", "5000 unclosed levels", false},
        {"tmx_empty.tmx", "empty file", true},
        {"tmx_not_xml.tmx", "a text map, not XML", true},
        {"directory.png", "a directory", true},
        {"no-such-map.tmx", "a missing file", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMXLoader loader;
        ASSERT_TRUE(load(loader, kGood));
        const long rssBefore = residentKiB();

        Lines lines;
        EXPECT_FALSE(load(loader, std::string("data/hostile/") + c.file, &lines));
        if (c.unreadable) {
            EXPECT_EQ(lines, Lines{});
            EXPECT_EQ(loader.problem(), "Error loading data/hostile/" + std::string(c.file) +
                                            ": cannot be read or is not well-formed XML");
        } else {
            EXPECT_TRUE(warned(lines)) << "no warning among " << lines.size() << " lines";
        }
        // Bombs and huge sizes must not make the load touch what they claim.
        if (rssBefore > 0) {
            EXPECT_LT(residentKiB() - rssBefore, 64 * 1024);
        }
        // Nothing is drawn from a refused map, and drawing does not crash.
        testgl::resetFrame();
        loader.draw();
        const Box box = testgl::drawnBox();
        EXPECT_TRUE(box.x1 <= 24 && box.y1 <= 16) << box;
    }
}

// A map refused part-way (its size, a layer or a tileset
// that cannot be used) leaves the map loaded before it, whole: grid, sizes,
// layers, the same frame sheet and what is drawn.
TEST_F(HostileTmxTest, RefusedMapKeepsTheEarlierMap) {
    const char* const files[] = {
        "tmx_huge.tmx",           "tmx_negative.tmx",      "tmx_overflow.tmx",
        "tmx_zlib_corrupt.tmx",   "tmx_zlib_bomb.tmx",     "tmx_zstd_bomb.tmx",
        "tmx_csv_too_many.tmx",   "tmx_tiles_bad_gid.tmx", "tmx_missing_tsx.tmx",
        "tmx_tile_size_zero.tmx",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        TMXLoader loader;
        ASSERT_TRUE(load(loader, kGood));
        CMultiImage* const sheet = loader.getTilesetImage();
        EXPECT_FALSE(load(loader, std::string("data/hostile/") + file));
        EXPECT_EQ(loader.getNumMapColumns(), 3);
        EXPECT_EQ(loader.getNumMapRows(), 2);
        EXPECT_EQ(loader.getTileWidth(), 8);
        EXPECT_EQ(loader.getNumLayers(), 1);
        EXPECT_EQ(loader.getLayerName(0), "ground");
        EXPECT_EQ(cells(loader), kGoodCells);
        EXPECT_EQ(loader.getTilesetImage(), sheet);
        EXPECT_EQ(sheet->getFrameCount(), 256);
        testgl::resetFrame();
        loader.draw();
        EXPECT_EQ(testgl::drawnBox(), (Box{0, 0, 24, 16}));
    }
}

// A refused first map leaves the loader empty: no grid, no layer, nothing drawn.
TEST_F(HostileTmxTest, RefusedFirstMapLeavesTheLoaderEmpty) {
    for (const char* file : {"tmx_zlib_corrupt.tmx", "tmx_tile_size_zero.tmx"}) {
        SCOPED_TRACE(file);
        TMXLoader loader;
        EXPECT_FALSE(load(loader, std::string("data/hostile/") + file));
        EXPECT_EQ(loader.getNumMapColumns(), 0);
        EXPECT_EQ(loader.getNumLayers(), 0);
        EXPECT_EQ(loader.getTileWidth(), 0);
        EXPECT_EQ(loader.getTilesetImage()->getFrameCount(), 0);
        testgl::resetFrame();
        loader.draw();
        EXPECT_EQ(testgl::drawnBox(), (Box{0, 0, 0, 0}));
    }
}

// Tiles of no width or height cut nothing from their image: the tileset is
// refused with one warning, and the map with it.
TEST_F(HostileTmxTest, TilesOfNoSizeAreRefused) {
    TMXLoader loader;
    Lines lines;
    EXPECT_FALSE(load(loader, "data/hostile/tmx_tile_size_zero.tmx", &lines));
    std::vector<std::string> warnings;
    for (const std::string& line : lines)
        if (line.rfind("Warning: ", 0) == 0) warnings.push_back(line);
    EXPECT_EQ(warnings,
              Lines{"Warning: tileset tiles of 0 x 0 pixels have no size; tileset refused"});
}

// A map that may not be read is refused like a missing one: false, nothing
// printed, the reason kept, and the map loaded before stays.
TEST_F(HostileTmxTest, UnreadableMapIsRefusedAndKeepsTheEarlierMap) {
    const hostile::UnreadableCopy file(
        kGood, "data/hostile/unreadable-" + std::to_string(getpid()) + ".tmx");
    TMXLoader loader;
    ASSERT_TRUE(load(loader, kGood));
    const hostile::Outcome outcome = hostile::runUnprivileged(file, [&] {
        Lines lines;
        return !load(loader, file.path, &lines) && lines.empty() &&
               loader.problem() ==
                   "Error loading " + file.path + ": cannot be read or is not well-formed XML" &&
               cells(loader) == kGoodCells;
    });
    if (outcome == hostile::Outcome::NotApplicable)
        GTEST_SKIP() << "no unprivileged user can reach the test data here";
    EXPECT_EQ(outcome, hostile::Outcome::Passed)
        << "expected false, no output, the reason kept and the earlier map";
}

// Tile numbers that name no tile of the 256-tile sheet (257 and a million)
// are kept and reported by getCell but never drawn; gids with the TMX flip
// flags in their top bits (on tiles 1 to 3) never draw outside their cells.
TEST_F(HostileTmxTest, GidsWithFlagsOrBeyondTheSheetDrawNothingWrong) {
    TMXLoader loader;
    ASSERT_TRUE(load(loader, "data/hostile/tmx_flags.tmx"));
    EXPECT_EQ(loader.getCell(0, 1), 256);
    EXPECT_EQ(loader.getCell(1, 1), 999999);
    EXPECT_EQ(loader.getCell(2, 1), 0);
    testgl::resetFrame();
    loader.draw();
    const Box box = testgl::drawnBox();
    EXPECT_TRUE(box.x0 >= 0 && box.y0 >= 0 && box.x1 <= 24 && box.y1 <= 16) << box;
    EXPECT_EQ(testgl::pixel(4, 12), testgl::Rgba({0, 0, 0, 0}));
    EXPECT_EQ(testgl::pixel(12, 12), testgl::Rgba({0, 0, 0, 0}));
    EXPECT_FALSE(testgl::pixel(20, 12) == testgl::Rgba({0, 0, 0, 0}));
}

// Base64 that stops inside a group, or at a foreign character, gives the
// whole gids before the stop; the rest of the grid stays empty.
TEST_F(HostileTmxTest, CutBase64FillsOnlyWholeGids) {
    struct Case {
        const char* file;
        std::vector<int> cells;
    };
    const Case cases[] = {
        {"data/hostile/tmx_b64_midgroup.tmx", {0, -1, -1, -1, -1, -1}},
        {"data/hostile/tmx_b64_foreign.tmx", {-1, -1, -1, -1, -1, -1}},
        {"data/hostile/tmx_data_empty.tmx", {-1, -1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TMXLoader loader;
        ASSERT_TRUE(load(loader, c.file));
        EXPECT_EQ(cells(loader), c.cells);
    }
}

// Tilesets that cannot be used: the map loads, says why, and draws no tile.
TEST_F(HostileTmxTest, UnusableTilesetsWarnAndDrawNothing) {
    const char* const files[] = {
        "data/hostile/tmx_missing_tsx.tmx",
        "data/hostile/tmx_self_tsx.tmx",
        "data/hostile/tmx_loop_tsx.tmx",
        "data/hostile/tmx_tsx_is_directory.tmx",
        "data/hostile/tmx_image_without_source.tmx",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        TMXLoader loader;
        Lines lines;
        load(loader, file, &lines);
        EXPECT_TRUE(warned(lines)) << "no warning among " << lines.size() << " lines";
        testgl::resetFrame();
        loader.draw();
        EXPECT_EQ(testgl::drawnBox(), (Box{0, 0, 0, 0}));
    }
}

// An image element that claims a million pixels a side, with 1-pixel tiles,
// would ask for 10^12 frames; the image's real 128 x 128 is used instead.
TEST_F(HostileTmxTest, ImageClaimingAHugeSizeIsCutByItsRealSize) {
    const long rssBefore = residentKiB();
    TMXLoader loader;
    Lines lines;
    ASSERT_TRUE(load(loader, "data/hostile/tmx_image_claims_huge.tmx", &lines));
    EXPECT_TRUE(warned(lines));
    if (rssBefore > 0) {
        EXPECT_LT(residentKiB() - rssBefore, 64 * 1024);
    }
}
