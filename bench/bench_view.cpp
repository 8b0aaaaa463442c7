// TMXLoader::drawAllLayers for a 1024 x 768 view: the same view of a
// 4096 x 4096-cell map against one of a 128 x 96-cell map the view just
// covers. Drawing a view must cost what the view holds, not what the map
// holds: the ratio is the price of the map's size. Both views are drawn
// again and again, as a game draws them, so their blocks are compiled once.
#include <GL/gl.h>

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "TMXLoader.h"
#include "TmxMaps.h"

namespace {

using bench::LayerFormat;

constexpr int kViewWidth = 1024, kViewHeight = 768;
constexpr int kBigSide = 4096;

struct ViewedMap {
    std::unique_ptr<TMXLoader> loader;
    int viewX = 0, viewY = 0;
};

// Loads a map of the benchmarks' tileset (8-pixel tiles) once per process.
ViewedMap& viewed(bool big) {
    static ViewedMap maps[2];
    ViewedMap& m = maps[big ? 1 : 0];
    if (m.loader) return m;
    const int columns = big ? kBigSide : kViewWidth / bench::kTmxTileSize;
    const int rows = big ? kBigSide : kViewHeight / bench::kTmxTileSize;
    const bench::TmxMap map = bench::makeTmxMap(columns, rows, LayerFormat::ZLIB);
    m.loader.reset(new TMXLoader());
    const bench::SilentStdout quiet;  // the loader prints the map's grid
    if (map.path.empty() || !m.loader->loadMap(map.path.c_str())) m.loader.reset();
    // The big map is looked at in its middle.
    if (big) m.viewX = m.viewY = kBigSide * bench::kTmxTileSize / 2;
    return m;
}

// Draws the view with the map's view there at the window's corner.
void drawView(ViewedMap& m) {
    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(static_cast<float>(-m.viewX), static_cast<float>(-m.viewY), 0);
    m.loader->drawAllLayers(m.viewX, m.viewY, kViewWidth, kViewHeight);
    glFinish();
}

// The view must show what drawing the whole map shows there.
bool viewShowsTheMap(ViewedMap& m) {
    drawView(m);
    const std::vector<unsigned char> viewed = bench::readWindow();
    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(static_cast<float>(-m.viewX), static_cast<float>(-m.viewY), 0);
    m.loader->drawAllLayers();
    glFinish();
    return bench::readWindow() == viewed;
}

bool addViewCase() {
    bench::Case c;
    c.name = "tmx/view-4096x4096";
    c.reference =
        "TMXLoader::drawAllLayers for a 1024 x 768 view of a 4096 x 4096-cell map, finished; "
        "ref: the same view of a 128 x 96-cell map it just covers";
    c.maxRatio = 1.20;
    c.clock = bench::Clock::PROCESS;
    c.quiet = true;
    c.inputs = [] {
        if (!bench::openGL()) return std::string("no OpenGL context");
        return viewed(true).loader && viewed(false).loader ? std::string()
                                                           : std::string("cannot load the maps");
    };
    c.check = [] {
        return viewShowsTheMap(viewed(true)) && viewShowsTheMap(viewed(false))
                   ? std::string()
                   : std::string("a view drew another picture than the whole map there");
    };
    c.ours = [] { drawView(viewed(true)); };
    c.ref = [] { drawView(viewed(false)); };
    return bench::addCase(c);
}

const bool viewCase = addViewCase();

}  // namespace
