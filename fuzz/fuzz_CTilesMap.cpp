// Feeds arbitrary bytes to CTilesMap::loadMap as a text map file, then
// prints, queries and draws what was read. A map loaded before must survive
// a refused file unchanged.
#include <cstdio>
#include <cstdlib>

#include "CTilesMap.h"
#include "FuzzSupport.h"

namespace {

const std::string& mapPath() {
    static const std::string path = fuzzsupport::scratchName("map", ".txt");
    return path;
}

void fail(const char* what) {
    std::fprintf(stderr, "fuzz_CTilesMap: %s\n", what);
    std::abort();
}

// A 3 x 2 map (cells 0..5) loaded before each input.
bool loadKnownMap(CTilesMap& map) {
    const std::string path = fuzzsupport::scratchName("known", ".txt");
    return fuzzsupport::writeFile(path, "w 3 h 2\n1 2 3\n4 5 6\n") && map.loadMap(path.c_str());
}

bool holdsKnownMap(CTilesMap& map) {
    if (map.getWidthTileMap() != 3 || map.getHeightTileMap() != 2) return false;
    for (int cell = 0; cell < 6; ++cell)
        if (map.getTileNumber(cell / 3, cell % 3) != cell) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!fuzzsupport::openGLContext() || !fuzzsupport::prepareMapDirectory()) std::exit(1);
    fuzzsupport::silenceStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzzsupport::writeFile(mapPath(), data, size)) return 0;

    CTilesMap map;
    if (!loadKnownMap(map)) fail("the known map did not load");
    map.loadTileMap("data/maps/tiles.bmp", 8, 8, 0, 0, 0, 0, 8, 8, 64);

    if (!map.loadMap(mapPath().c_str())) {
        if (!holdsKnownMap(map)) fail("a refused file changed the map");
        return 0;
    }
    map.printMap();
    const int rows = map.getHeightTileMap(), columns = map.getWidthTileMap();
    // Corners inside and the cells just outside, which must answer -1.
    map.getTileNumber(rows - 1, columns - 1);
    if (map.getTileNumber(rows, 0) != -1 || map.getTileNumber(0, columns) != -1 ||
        map.getTileNumber(-1, 0) != -1 || map.getTileNumber(0, -1) != -1)
        fail("a cell outside the grid answered a tile");
    map.draw();
    return 0;
}
