// A text map that may not be read. The other hostile map files (sizes that
// overflow, cells missing or not numbers, a directory, an empty file) are
// in test_CTilesMap.cpp.
#include <unistd.h>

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
        for (int col = 0; col < map.getWidthTileMap(); ++col) all.push_back(map.getTileNumber(lin, col));
    return all;
}

}  // namespace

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
