// quimbara::WorldView walking a world of 100 x 100 maps against TMXLoader
// walking one map of the same cells: a 1024 x 768 view moves across the
// world diagonally, 32 pixels right and down each frame, and each frame is
// update(16) and drawAllLayers(view), finished. The world loads the maps
// the view comes near and drops those it leaves; the one map holds every
// cell all along. The ratio is the price of a world's loading and dropping
// per frame. Its own figures: the most maps the world held at once in the
// timed frames (peak_maps), and, as the peak memory, the growth of the
// resident set over one whole walk in a fresh process (the one map's load
// included on its side).
#include <GL/gl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "TMXLoader.h"
#include "TmxMaps.h"
#include "WorldView.h"

namespace {

constexpr int kWorldSide = 100;  // maps along each side of the world
constexpr int kMapCells = 16;    // cells along each side of a map
constexpr int kMapPixels = kMapCells * bench::kTmxTileSize;
constexpr int kWorldPixels = kWorldSide * kMapPixels;
constexpr int kCells = kWorldSide * kMapCells;  // cells along each side of the one map
constexpr int kViewWidth = 1024, kViewHeight = 768;
constexpr int kStep = 32;  // pixels right and down between frames
constexpr int kFrameMs = 16;
const char* const kWorldPath = "data/maps/bench_world.world";

// The view's place in frame `frame` of the walk, which starts again at the
// world's top-left corner once it would leave the world.
int walkAt(long frame) {
    const long frames = (kWorldPixels - std::max(kViewWidth, kViewHeight)) / kStep + 1;
    return static_cast<int>(frame % frames) * kStep;
}

// The world's maps, map (col, row) holding the one map's cells of its place
// (data/maps/bench_w_COL_ROW.tmx), listed by a pattern.
bool writeWorld(const bench::TmxMap& whole) {
    if (bench::fileExists(kWorldPath)) return true;
    std::vector<int> cells(size_t(kMapCells) * kMapCells);
    for (int col = 0; col < kWorldSide; ++col)
        for (int row = 0; row < kWorldSide; ++row) {
            for (int y = 0; y < kMapCells; ++y)
                for (int x = 0; x < kMapCells; ++x)
                    cells[size_t(y) * kMapCells + x] =
                        whole.gids[size_t(row * kMapCells + y) * kCells + col * kMapCells + x];
            const std::string path =
                "data/maps/bench_w_" + std::to_string(col) + "_" + std::to_string(row) + ".tmx";
            if (!bench::writeFile(path, bench::csvTmxDocument(kMapCells, kMapCells, cells)))
                return false;
        }
    const std::string side = std::to_string(kMapPixels);
    return bench::writeFile(kWorldPath,
                            "{\"type\": \"world\", \"patterns\": [{\"regexp\": "
                            "\"^bench_w_(\\\\d+)_(\\\\d+)\\\\.tmx$\", \"multiplierX\": " +
                                side + ", \"multiplierY\": " + side + "}]}\n");
}

// The two walkers, made once per process.
struct Walkers {
    bench::TmxMap whole;
    std::unique_ptr<TMXLoader> oneMap;
    std::unique_ptr<quimbara::WorldView> world;
    long oneMapFrame = 0, worldFrame = 0;
    size_t peakMaps = 0;
};

Walkers& walkers() {
    static Walkers w;
    return w;
}

bool loadOneMap(TMXLoader& loader, const bench::TmxMap& whole) {
    const bench::SilentStdout quiet;  // the loader prints the map's grid
    return loader.loadMap(whole.path.c_str());
}

std::string makeWalkers() {
    Walkers& w = walkers();
    if (w.world) return "";
    if (!bench::openGL()) return "no OpenGL context";
    w.whole = bench::makeTmxMap(kCells, kCells, bench::LayerFormat::CSV);
    if (w.whole.path.empty() || !writeWorld(w.whole)) return "cannot write the maps";
    w.oneMap.reset(new TMXLoader());
    if (!loadOneMap(*w.oneMap, w.whole)) return "cannot load the one map";
    w.world.reset(new quimbara::WorldView());
    if (!w.world->load(kWorldPath)) return "cannot load the world: " + w.world->problem();
    if (w.world->world().maps().size() != size_t(kWorldSide) * kWorldSide)
        return "the world lists " + std::to_string(w.world->world().maps().size()) + " maps";
    return "";
}

// One frame with the view at (at, at), on a clear window.
template <typename Draw>
void frameAt(int at, Draw draw) {
    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(static_cast<float>(-at), static_cast<float>(-at), 0);
    draw();
    glFinish();
}

void oneMapFrame(TMXLoader& loader, int at) {
    frameAt(at, [&] {
        loader.update(kFrameMs);
        loader.drawAllLayers(at, at, kViewWidth, kViewHeight);
    });
}

void worldFrame(quimbara::WorldView& world, int at) {
    frameAt(at, [&] {
        world.update(kFrameMs);
        world.drawAllLayers(at, at, kViewWidth, kViewHeight);
    });
}

// The world must show what the one map shows, at the start and where the
// view crosses maps' borders.
std::string sameWalk() {
    Walkers& w = walkers();
    for (int at : {0, 1000, 5040}) {
        oneMapFrame(*w.oneMap, at);
        const std::vector<unsigned char> one = bench::readWindow();
        worldFrame(*w.world, at);
        if (bench::readWindow() != one)
            return "the world draws another picture than the one map at " + std::to_string(at);
    }
    return "";
}

bool addWorldCase() {
    bench::Case c;
    c.name = "world/walk-100x100";
    c.reference =
        "WorldView::update and drawAllLayers, one frame of a 1024 x 768 view walking a world "
        "of 100 x 100 maps of 16 x 16 cells diagonally, 32 pixels a frame, finished; ref: the "
        "same walk with TMXLoader over one map of the same 1600 x 1600 cells; peak: one whole "
        "walk (the one map loaded too)";
    c.maxRatio = 1.20;
    c.clock = bench::Clock::PROCESS;
    c.quiet = true;
    c.measurePeak = true;
    c.inputs = makeWalkers;
    c.check = sameWalk;
    c.ours = [] {
        Walkers& w = walkers();
        worldFrame(*w.world, walkAt(w.worldFrame++));
        w.peakMaps = std::max(w.peakMaps, w.world->loadedCount());
    };
    c.ref = [] {
        Walkers& w = walkers();
        oneMapFrame(*w.oneMap, walkAt(w.oneMapFrame++));
    };
    c.peakOurs = [] {
        quimbara::WorldView world;
        if (!world.load(kWorldPath)) return;
        for (long frame = 0; walkAt(frame) == frame * kStep; ++frame)
            worldFrame(world, walkAt(frame));
    };
    c.peakRef = [] {
        TMXLoader loader;
        if (!loadOneMap(loader, walkers().whole)) return;
        for (long frame = 0; walkAt(frame) == frame * kStep; ++frame)
            oneMapFrame(loader, walkAt(frame));
    };
    c.figures = [] {
        return std::vector<std::pair<std::string, double>>{
            {"peak_maps", double(walkers().peakMaps)},
            {"frames_walked", double(walkers().worldFrame)}};
    };
    return bench::addCase(c);
}

const bool worldCase = addWorldCase();

}  // namespace
