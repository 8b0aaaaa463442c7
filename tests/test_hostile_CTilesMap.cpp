// A text map that may not be read, and sizes past the largest side a map may
// have. The other hostile map files (sizes that overflow, cells missing or
// not numbers, a directory, an empty file) are in test_CTilesMap.cpp.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CTilesMap.h"
#include "CaptureStdout.h"
#include "hostile/Unprivileged.h"

#include <gtest/gtest.h>

namespace {

std::vector<int> cells(CTilesMap& map) {
    std::vector<int> all;
    for (int lin = 0; lin < map.getHeightTileMap(); ++lin)
        for (int col = 0; col < map.getWidthTileMap(); ++col)
            all.push_back(map.getTileNumber(lin, col));
    return all;
}

using Lines = std::vector<std::string>;

// A map file written for one case and removed after it; the name is unique
// per process, since test cases run in parallel processes.
class TempMap {
public:
    explicit TempMap(const std::string& contents)
        : path((std::filesystem::temp_directory_path() /
                ("hostile_tilesmap_" + std::to_string(getpid()) + ".txt"))
                   .string()) {
        std::ofstream(path, std::ios::binary) << contents;
    }
    ~TempMap() { std::filesystem::remove(path); }
    const std::string path;
};

Lines printed(CTilesMap& map) {
    CaptureStdout out;
    map.printMap();
    return splitLines(out.stop());
}

}  // namespace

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
        const TempMap file(text);
        CTilesMap map;
        {
            CaptureStdout quiet;
            ASSERT_TRUE(map.loadMap("data/maps/text_2x2.txt"));
        }
        CaptureStdout out;
        EXPECT_FALSE(map.loadMap(file.path.c_str()));
        EXPECT_EQ(splitLines(out.stop()),
                  Lines{"Erro no mapa " + file.path + ": mapa grande demais"});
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
        const TempMap file(c.text);
        CTilesMap map;
        CaptureStdout out;
        EXPECT_TRUE(map.loadMap(file.path.c_str()));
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
        return !ok && out.stop().empty() && cells(map) == before;
    });
    if (outcome == hostile::Outcome::NotApplicable)
        GTEST_SKIP() << "no unprivileged user can reach the test data here";
    EXPECT_EQ(outcome, hostile::Outcome::Passed) << "expected false, no output and the earlier map";
}
