// Feeds arbitrary bytes to TMXWorld::load as a .world file, in a folder that
// also holds a few map-like file names for patterns to match ("w_0_0.tmx"
// to "w_2_1.tmx", "self.world" and the world itself). Seeds: the worlds of
// tests/data/world/.
//
// A world the reader accepts must keep its promises, or the run stops: at
// most kMaxMaps maps, every map with a file name, a finite place and a size
// above 0 within the editor's range, no file twice, and mapsIn over the
// world's bounds finding every map.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "TMXWorld.h"

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "fuzz_TMXWorld: %s\n", what);
    std::abort();
}

bool prepareFolder() {
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 2; ++row)
            if (!fuzzsupport::writeFile(
                    "w_" + std::to_string(col) + "_" + std::to_string(row) + ".tmx", "<map/>"))
                return false;
    return fuzzsupport::writeFile("self.world", "{}");
}

bool inRange(double value) {
    return std::isfinite(value) && std::fabs(value) <= quimbara::TMXWorld::kMaxCoordinate;
}

void checkWorld(const quimbara::TMXWorld& world) {
    if (world.maps().size() > quimbara::TMXWorld::kMaxMaps) fail("more maps than the bound");
    std::set<std::string> paths;
    for (const quimbara::WorldMap& map : world.maps()) {
        if (map.fileName.empty()) fail("a map without a file name");
        if (!inRange(map.x) || !inRange(map.y) || !inRange(map.width) || !inRange(map.height))
            fail("a map place or size out of range");
        if (!(map.width > 0) || !(map.height > 0)) fail("a map without a size");
        if (!paths.insert(map.path).second) fail("a file named twice");
    }
    double x, y, w, h;
    world.bounds(x, y, w, h);
    if (world.maps().empty()) return;
    std::vector<const quimbara::WorldMap*> found;
    world.mapsIn(x - 1, y - 1, w + 2, h + 2, found);
    if (found.size() != world.maps().size()) fail("the bounds do not hold every map");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (fuzzsupport::silenceStdout(), prepareFolder());
    if (!ready) fail("cannot write the world's folder");
    static const std::string path = fuzzsupport::scratchName("world", ".world");
    if (!fuzzsupport::writeFile(path, data, size)) fail("cannot write the world file");
    quimbara::TMXWorld world;
    if (world.load(path)) {
        if (!world.problem().empty()) fail("a problem after a successful load");
        checkWorld(world);
    } else if (world.problem().empty()) {
        fail("a failed load without a problem");
    }
    return 0;
}
