// Text tile map: the token format (any white space, label words of any
// length), stored values one below the file's, printMap's lines compared
// whole, cells drawn at (col x w, lin x h) on real pixels, and faulty or
// hostile files (sizes past the largest side, unreadable files) that must
// fail without touching the map already loaded.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "CTilesMap.h"
#include "CaptureStdout.h"
#include "GLContext.h"
#include "ProcStatus.h"
#include "TempFile.h"
#include "hostile/Unprivileged.h"

using testgl::Box;
using testgl::Rgba;
using Lines = std::vector<std::string>;

namespace {

bool loadMap(CTilesMap& map, const char* file, Lines* logged = nullptr) {
    CaptureStdout out;
    const bool ok = map.loadMap(file);
    const Lines lines = splitLines(out.stop());
    if (logged) *logged = lines;
    return ok;
}

Lines printed(CTilesMap& map) {
    CaptureStdout out;
    map.printMap();
    return splitLines(out.stop());
}

// Every cell, row by row, through getTileNumber.
std::vector<int> cells(CTilesMap& map) {
    std::vector<int> all;
    for (int lin = 0; lin < map.getHeightTileMap(); ++lin)
        for (int col = 0; col < map.getWidthTileMap(); ++col)
            all.push_back(map.getTileNumber(lin, col));
    return all;
}

const Lines kExamplePrinted = {"PrintMap...", "Print Map", "Linha 0:    0   1   2",
                               "Linha 1:    3   4   5", "Print Map: END;"};
const std::vector<int> kExampleCells = {0, 1, 2, 3, 4, 5};

// data/img/tiles_sheet32x16.png: 32 x 16 frames, 4 x 2, each of its own
// colour with a 2-pixel white stripe on its left (make_font_test_images.py).
const char* const kTiles = "data/img/tiles_sheet32x16.png";
const Rgba kTileColour[] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                            {255, 255, 0, 255}, {255, 0, 255, 255}, {0, 255, 255, 255},
                            {128, 64, 0, 255},  {64, 0, 128, 255}};
const Rgba kWhite{255, 255, 255, 255};
const Rgba kClear{0, 0, 0, 0};

bool loadTiles(CTilesMap& map) {
    CaptureStdout quiet;
    return map.loadTileMap(kTiles, 32, 16, 0, 0, 0, 0, 4, 2, 8);
}

}  // namespace

TEST(TilesMapTest, ExampleMapFromAnySpacingAndLabel) {
    struct Case {
        const char* name;
        std::string fixture;  // a file under data/maps/, or else
        std::string text;     // the contents of a temporary file
    };
    const Case cases[] = {
        {"one line", "data/maps/text_3x2_oneline.txt", ""},
        {"one token per line", "data/maps/text_3x2_tokenperline.txt", ""},
        {"tabs, CR LF, vertical tab, form feed", "", "\tw\t3\r\nh\v2\f1 2 3\r\n4 5 6\r\n"},
        {"no line end, leading blanks", "", "   w 3 h 2 1 2 3 4 5 6"},
        {"plus signs", "", "w +3 h +2 +1 +2 +3 +4 +5 +6"},
        {"labels of any characters", "", "3 3 -7 2 1 2 3 4 5 6"},
        {"label of 39 characters", "", std::string(39, 'x') + " 3 h 2 1 2 3 4 5 6"},
        {"label of 40 characters", "", std::string(40, 'x') + " 3 h 2 1 2 3 4 5 6"},
        {"labels of 5000 characters", "",
         std::string(5000, 'w') + " 3 " + std::string(5000, 'h') + " 2 1 2 3 4 5 6"},
        {"text after the last cell", "", "w 3 h 2 1 2 3 4 5 6 7 eight\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile temp(c.text);
        CTilesMap map;
        Lines logged;
        ASSERT_TRUE(loadMap(map, c.fixture.empty() ? temp.name() : c.fixture.c_str(), &logged));
        EXPECT_TRUE(logged.empty());
        EXPECT_EQ(map.getWidthTileMap(), 3);
        EXPECT_EQ(map.getHeightTileMap(), 2);
        EXPECT_EQ(cells(map), kExampleCells);
        EXPECT_EQ(map.getTileNumber(1, 0), 3);
        EXPECT_EQ(printed(map), kExamplePrinted);
    }
}

TEST(TilesMapTest, PrintMapFieldsAreFourWideWithNoOtherSeparator) {
    // Stored values -1, 10000, -1000, 1000 and 0: wider values take the room
    // they need and touch their neighbours.
    TempFile temp("w 5 h 2 0 10001 -999 1001 1\n 2 3 4 5 6");
    CTilesMap map;
    ASSERT_TRUE(loadMap(map, temp.name()));
    EXPECT_EQ(printed(map), (Lines{"PrintMap...", "Print Map", "Linha 0:   -110000-10001000   0",
                                   "Linha 1:    1   2   3   4   5", "Print Map: END;"}));
}

TEST(TilesMapTest, PrintMapNumbersEveryRow) {
    std::string text = "w 1 h 12";
    for (int i = 1; i <= 12; ++i) text += " " + std::to_string(i);
    TempFile temp(text);
    CTilesMap map;
    ASSERT_TRUE(loadMap(map, temp.name()));
    Lines expected = {"PrintMap...", "Print Map"};
    for (int lin = 0; lin < 12; ++lin) {
        const std::string value = std::to_string(lin);
        expected.push_back("Linha " + value + ": " + std::string(4 - value.size(), ' ') + value);
    }
    expected.push_back("Print Map: END;");
    EXPECT_EQ(printed(map), expected);
}

TEST(TilesMapTest, SecondLoadReplacesTheMap) {
    CTilesMap map;
    ASSERT_TRUE(loadMap(map, "data/maps/text_3x2_oneline.txt"));
    ASSERT_TRUE(loadMap(map, "data/maps/text_2x2.txt"));
    EXPECT_EQ(map.getWidthTileMap(), 2);
    EXPECT_EQ(map.getHeightTileMap(), 2);
    EXPECT_EQ(cells(map), (std::vector<int>{7, 6, 5, 4}));
    EXPECT_EQ(printed(map), (Lines{"PrintMap...", "Print Map", "Linha 0:    7   6",
                                   "Linha 1:    5   4", "Print Map: END;"}));
}

TEST(TilesMapTest, FaultyFileFailsAndKeepsTheMap) {
    struct Case {
        const char* name;
        std::string text;
        const char* fault;  // what the error line names after the file name
    };
    const char* const kEnds = "o arquivo acaba antes do fim do mapa";
    const char* const kNaN = "esperava um numero inteiro";
    const char* const kRange = "numero fora do intervalo";
    const char* const kBig = "mapa grande demais";
    const Case cases[] = {
        {"empty file", "", kEnds},
        {"blanks only", " \n\t\n", kEnds},
        {"label only", "w", kEnds},
        {"no height label", "w 3", kEnds},
        {"no height", "w 3 h", kEnds},
        {"no cells", "w 3 h 2\n", kEnds},
        {"one cell short", "w 3 h 2 1 2 3 4 5", kEnds},
        {"width not a number", "w x h 2 1 2 3 4 5 6", kNaN},
        {"width first, no label", "3 h 2 1 2 3 4 5 6", kNaN},
        {"cell not a number", "w 3 h 2 1 2 x 4 5 6", kNaN},
        {"decimal point", "w 3 h 2 1 2 3.5 4 5 6", kNaN},
        {"letters after the last cell's digits", "w 3 h 2 1 2 3 4 5 6x", kNaN},
        {"sign alone", "w 3 h 2 1 - 3 4 5 6", kNaN},
        {"two signs", "w 3 h 2 1 +-2 3 4 5 6", kNaN},
        {"cell past INT_MAX", "w 3 h 2 1 2 3 4 5 2147483648", kRange},
        {"cell whose stored value is below INT_MIN", "w 3 h 2 1 2 3 4 5 -2147483648", kRange},
        {"width of many digits", "w 99999999999999999999999 h 1 1", kRange},
        {"cell count past INT_MAX", "w 65536 h 32768 1 2", kBig},
        {"largest sizes", "w 2147483647 h 2147483647 1 2", kBig},
        // 1.6e9 cells fit an int but not the file: reading stops at its end
        // without reserving 6.4 GB first.
        {"cells the file cannot hold", "w 40000 h 40000 1 2", kEnds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile temp(c.text);
        CTilesMap map;
        ASSERT_TRUE(loadMap(map, "data/maps/text_2x2.txt"));
        Lines logged;
        EXPECT_FALSE(loadMap(map, temp.name(), &logged));
        EXPECT_EQ(logged, Lines{"Erro no mapa " + std::string(temp.name()) + ": " + c.fault});
        EXPECT_EQ(map.problem(), logged.front());
        EXPECT_EQ(map.getWidthTileMap(), 2);
        EXPECT_EQ(map.getHeightTileMap(), 2);
        EXPECT_EQ(cells(map), (std::vector<int>{7, 6, 5, 4}));
    }
}

TEST(TilesMapTest, SizesFromTheFileDoNotReserveMemoryTheFileCannotFill) {
    // 46340 x 46340 cells, the most an int indexes, would take 8.6 GB; a file
    // of a few bytes holds one or two. Address space is the measure, since an
    // untouched reservation costs no resident memory; the count is above any
    // other case of this program, whose peaks come earlier in the same run.
    const long before = vmPeakKiB();
    if (before < 0) GTEST_SKIP() << "no /proc/self/status";
    TempFile temp("w 46340 h 46340 1 2");
    CTilesMap map;
    EXPECT_FALSE(loadMap(map, temp.name()));
    EXPECT_LT(vmPeakKiB() - before, 256L * 1024);
}

TEST(TilesMapTest, FileThatCannotBeOpenedOrReadKeepsTheMap) {
    CTilesMap map;
    ASSERT_TRUE(loadMap(map, "data/maps/text_2x2.txt"));
    Lines logged;
    // A missing file fails without a line; the reason is kept.
    EXPECT_FALSE(loadMap(map, "data/maps/no-such-map.txt", &logged));
    EXPECT_EQ(logged, Lines{});
    EXPECT_EQ(map.problem(),
              "Erro no mapa data/maps/no-such-map.txt: nao foi possivel abrir o arquivo");
    // A directory opens but cannot be read: a fault of its own, with a line.
    EXPECT_FALSE(loadMap(map, "data/maps", &logged));
    EXPECT_EQ(logged, Lines{"Erro no mapa data/maps: nao foi possivel ler o arquivo"});
    EXPECT_EQ(map.problem(), logged.front());
    EXPECT_EQ(cells(map), (std::vector<int>{7, 6, 5, 4}));
    EXPECT_EQ(map.getWidthTileMap(), 2);
}

TEST(TilesMapTest, ReadsAPipeOfUnknownSize) {
    // More than the first 64 KB read buffer, so the buffer has to grow.
    const std::string label(200000, 'w');
    const std::string fifo = uniqueTempPath(".txt");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] { std::ofstream(fifo) << label << " 3 h 2\n1 2 3\n4 5 6\n"; });
    CTilesMap map;
    const bool ok = loadMap(map, fifo.c_str());
    writer.join();
    std::filesystem::remove(fifo);
    ASSERT_TRUE(ok);
    EXPECT_EQ(cells(map), kExampleCells);
}

TEST(TilesMapTest, SizesOfZeroOrLessHoldNoCells) {
    struct Case {
        const char* text;
        int width, height;
        int linhaLines;  // "Linha N: " lines, without numbers
    };
    const Case cases[] = {
        {"w 0 h 3", 0, 3, 3},       {"w -2 h 2 5 5 5", -2, 2, 2}, {"w 3 h 0", 3, 0, 0},
        {"w 3 h -1 9 9", 3, -1, 0}, {"w 0 h 0", 0, 0, 0},         {"w -5 h -5", -5, -5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TempFile temp(c.text);
        CTilesMap map;
        ASSERT_TRUE(loadMap(map, temp.name()));
        EXPECT_EQ(map.getWidthTileMap(), c.width);
        EXPECT_EQ(map.getHeightTileMap(), c.height);
        Lines expected = {"PrintMap...", "Print Map"};
        for (int lin = 0; lin < c.linhaLines; ++lin)
            expected.push_back("Linha " + std::to_string(lin) + ": ");
        expected.push_back("Print Map: END;");
        EXPECT_EQ(printed(map), expected);
        EXPECT_EQ(map.getTileNumber(0, 0), -1);
    }
}

TEST(TilesMapTest, GetTileNumberOutsideTheGridIsMinusOne) {
    CTilesMap map;
    EXPECT_EQ(map.getTileNumber(0, 0), -1);  // nothing loaded yet
    ASSERT_TRUE(loadMap(map, "data/maps/text_3x2_oneline.txt"));
    const struct {
        int lin, col;
    } outside[] = {{-1, 0},      {0, -1},     {2, 0}, {0, 3}, {1, 3}, {-1, -1}, {INT_MAX, INT_MAX},
                   {INT_MIN, 0}, {0, INT_MIN}};
    for (const auto& at : outside) {
        SCOPED_TRACE(std::to_string(at.lin) + ", " + std::to_string(at.col));
        EXPECT_EQ(map.getTileNumber(at.lin, at.col), -1);
    }
    EXPECT_EQ(map.getTileNumber(0, 2), 2);
    EXPECT_EQ(map.getTileNumber(1, 2), 5);
}

class TilesMapDrawTest : public GLTest {};

TEST_F(TilesMapDrawTest, CellsLandAtColumnTimesWidthRowTimesHeight) {
    // Map before sheet: the two loads may come in either order.
    CTilesMap map;
    ASSERT_TRUE(loadMap(map, "data/maps/text_3x2_oneline.txt"));
    ASSERT_TRUE(loadTiles(map));
    map.setPosition(200, 200);  // plays no part
    map.draw();
    EXPECT_EQ(testgl::drawnBox(), (Box{0, 0, 96, 32}));
    for (int lin = 0; lin < 2; ++lin) {
        for (int col = 0; col < 3; ++col) {
            SCOPED_TRACE(std::to_string(lin) + ", " + std::to_string(col));
            const int x = col * 32, y = lin * 16;
            const Rgba colour = kTileColour[lin * 3 + col];
            EXPECT_EQ(testgl::pixel(x, y), kWhite);  // the stripe starts the tile
            EXPECT_EQ(testgl::pixel(x + 1, y + 15), kWhite);
            EXPECT_EQ(testgl::pixel(x + 2, y), colour);
            EXPECT_EQ(testgl::pixel(x + 31, y + 15), colour);
        }
    }
    // Row 1, column 2 holds frame 5, drawn at (64, 16); the object stays there.
    EXPECT_EQ(testgl::pixel(66, 16), kTileColour[5]);
    EXPECT_EQ(map.getX(), 64);
    EXPECT_EQ(map.getY(), 16);
}

TEST_F(TilesMapDrawTest, CellsNamingNoFrameStayEmpty) {
    // File values 0, 9 and -3 store -1, 8 and -4: no frame of an 8-frame
    // sheet. Only column 3 (frame 1) is drawn.
    TempFile temp("w 4 h 1 0 9 -3 2");
    CTilesMap map;
    ASSERT_TRUE(loadTiles(map));
    ASSERT_TRUE(loadMap(map, temp.name()));
    map.draw();
    EXPECT_EQ(testgl::drawnBox(), (Box{96, 0, 128, 16}));
    EXPECT_EQ(testgl::pixel(100, 8), kTileColour[1]);
}

TEST_F(TilesMapDrawTest, SecondMapIsTheOneDrawn) {
    CTilesMap map;
    ASSERT_TRUE(loadTiles(map));
    ASSERT_TRUE(loadMap(map, "data/maps/text_3x2_oneline.txt"));
    ASSERT_TRUE(loadMap(map, "data/maps/text_2x2.txt"));
    map.draw();
    EXPECT_EQ(testgl::drawnBox(), (Box{0, 0, 64, 32}));
    EXPECT_EQ(testgl::pixel(2, 0), kTileColour[7]);
    EXPECT_EQ(testgl::pixel(34, 16), kTileColour[4]);
}

TEST_F(TilesMapDrawTest, NothingToDrawWithoutCells) {
    for (const char* text : {"w 0 h 3", "w 3 h 0", "w -1 h -1"}) {
        SCOPED_TRACE(text);
        TempFile temp(text);
        CTilesMap map;
        ASSERT_TRUE(loadTiles(map));
        ASSERT_TRUE(loadMap(map, temp.name()));
        map.draw();
        EXPECT_EQ(testgl::drawnBox(), (Box{0, 0, 0, 0}));
    }
    CTilesMap neverLoaded;
    ASSERT_TRUE(loadTiles(neverLoaded));
    neverLoaded.draw();
    EXPECT_EQ(testgl::pixel(10, 10), kClear);
}

// A side with no cells lets the other side be any int: "w -2 hw 2147483644"
// is 20 bytes that printMap would turn into 2^31 "Linha N: " lines. Each
// side is held to 65536, as in the TMX loader.
TEST(HostileTilesMapTest, SideAbove65536IsRefusedAndKeepsTheEarlierMap) {
    const char* const cases[] = {
        "w -2 hw 2147483644 32",       // the 20-byte file: 2^31 rows without cells
        "w 0 h 65537",                 // one row too many
        "w 65537 h 0",                 // one column too many
        "w 65537 h -1",                // too wide, and no rows
        "w -2147483648 h 2147483647",  // the int extremes
        "w 65537 h 1 1 2 3",           // refused before the missing cells are noticed
        "w 1 h 65537 1 2 3",           // too high, with cells missing
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const TempFile file(text);
        CTilesMap map;
        {
            CaptureStdout quiet;
            ASSERT_TRUE(map.loadMap("data/maps/text_2x2.txt"));
        }
        CaptureStdout out;
        EXPECT_FALSE(map.loadMap(file.name()));
        EXPECT_EQ(splitLines(out.stop()),
                  Lines{"Erro no mapa " + std::string(file.name()) + ": mapa grande demais"});
        EXPECT_EQ(map.getWidthTileMap(), 2);
        EXPECT_EQ(map.getHeightTileMap(), 2);
        EXPECT_EQ(cells(map), (std::vector<int>{7, 6, 5, 4}));
        EXPECT_EQ(printed(map), (Lines{"PrintMap...", "Print Map", "Linha 0:    7   6",
                                       "Linha 1:    5   4", "Print Map: END;"}));
    }
}

// 65536 itself is a side a map may have, with or without cells.
TEST(HostileTilesMapTest, SideOf65536StillLoads) {
    struct Case {
        std::string text;
        int width, height;
    };
    std::string row = "w 65536 h 1";
    for (int col = 0; col < 65536; ++col) row += " 3";
    const Case cases[] = {{"w 0 h 65536", 0, 65536}, {"w 65536 h -3", 65536, -3}, {row, 65536, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        const TempFile file(c.text);
        CTilesMap map;
        CaptureStdout out;
        EXPECT_TRUE(map.loadMap(file.name()));
        EXPECT_EQ(out.stop(), "");
        EXPECT_EQ(map.getWidthTileMap(), c.width);
        EXPECT_EQ(map.getHeightTileMap(), c.height);
        EXPECT_EQ(map.getTileNumber(0, 65535), c.height > 0 && c.width > 0 ? 2 : -1);
    }
}

// Like a file that cannot be opened: false, no output, the map kept.
TEST(HostileTilesMapTest, UnreadableMapIsRefusedAndKeepsTheEarlierMap) {
    const hostile::UnreadableCopy file(
        "data/maps/text_2x2.txt", "data/hostile/unreadable-" + std::to_string(getpid()) + ".txt");
    CTilesMap map;
    {
        CaptureStdout quiet;
        ASSERT_TRUE(map.loadMap("data/maps/text_3x2_oneline.txt"));
    }
    const std::vector<int> before = cells(map);
    ASSERT_EQ(before.size(), 6u);
    const hostile::Outcome outcome = hostile::runUnprivileged(file, [&] {
        CaptureStdout out;
        const bool ok = map.loadMap(file.path.c_str());
        return !ok && out.stop().empty() &&
               map.problem() ==
                   "Erro no mapa " + file.path + ": nao foi possivel abrir o arquivo" &&
               cells(map) == before;
    });
    if (outcome == hostile::Outcome::NotApplicable)
        GTEST_SKIP() << "no unprivileged user can reach the test data here";
    EXPECT_EQ(outcome, hostile::Outcome::Passed)
        << "expected false, no output, the reason kept and the earlier map";
}
