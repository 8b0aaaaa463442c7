// SdlMapView on SDL2's software renderer against the loop a game writes by
// hand to draw the same map (TileLoop: one SDL_RenderCopy per non-empty cell
// of the view), on a level of 70 x 70 cells of 32-pixel tiles in six layers
// from seven tilesets (scripts/make_bench_fixtures.py): an 800 x 600 view
// scrolling over the map, frame after frame, and the whole map drawn at
// once (drawPicture, against the loop over every cell). Each frame clears
// the target and ends with SDL_RenderFlush, so the renderer's queued copies
// are drawn within it. Both sides must give the same pixels.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "BenchSupport.h"
#include "SdlMapView.h"
#include "TileLoop.h"

namespace {

const char* const kMapPath = "data/maps/scroll70.tmx";
constexpr int kViewWidth = 800, kViewHeight = 600;

// A software renderer drawing into a surface of a window's pixel format.
struct Target {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<quimbara::SdlMapView> view;
    bench::TileLoop loop;
};

// Makes the map with the project's script when it is not there yet.
bool mapMade() {
    if (bench::fileExists(kMapPath)) return true;
    const std::string command =
        std::string("/usr/bin/python3 ") + BENCH_FIXTURE_SCRIPT + " data/maps >&2";
    return std::system(command.c_str()) == 0 && bench::fileExists(kMapPath);
}

// Opens a target of that size once (the view's, or the whole map's) and
// loads the map into a view and a loop of its renderer.
Target* target(int width, int height) {
    static std::vector<std::unique_ptr<Target>> targets;
    for (const auto& t : targets)
        if (t->surface->w == width && t->surface->h == height) return t.get();
    if (!mapMade()) return nullptr;
    std::unique_ptr<Target> t(new Target);
    t->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (t->surface == nullptr) return nullptr;
    t->renderer = SDL_CreateSoftwareRenderer(t->surface);
    if (t->renderer == nullptr) return nullptr;
    t->view.reset(new quimbara::SdlMapView(t->renderer));
    if (!t->view->load(kMapPath) || !t->loop.load(t->renderer, t->view->map())) return nullptr;
    targets.push_back(std::move(t));
    return targets.back().get();
}

// The whole map's size in pixels, once loaded.
int mapWidth(const Target& t) { return t.view->map().width * t.view->map().tileWidth; }
int mapHeight(const Target& t) { return t.view->map().height * t.view->map().tileHeight; }

void clear(const Target& t) {
    SDL_SetRenderDrawColor(t.renderer, 40, 60, 90, 255);
    SDL_RenderClear(t.renderer);
}

// The target's pixels as colours: the window format's unused byte, which
// SDL fills one way when it blends and another when it copies, left out.
std::vector<uint32_t> pixels(const Target& t) {
    SDL_RenderFlush(t.renderer);
    const SDL_PixelFormat& f = *t.surface->format;
    const uint32_t used = f.Rmask | f.Gmask | f.Bmask | f.Amask;
    std::vector<uint32_t> colours;
    for (int y = 0; y < t.surface->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(t.surface->pixels) + size_t(y) * t.surface->pitch);
        for (int x = 0; x < t.surface->w; ++x) colours.push_back(row[x] & used);
    }
    return colours;
}

// The view's place on frame `frame`: it goes to and fro across the map, 3
// pixels a frame across and 2 down, so that it meets cells at every offset.
void viewAt(const Target& t, int frame, int& x, int& y) {
    auto toAndFro = [](int travelled, int span) {
        const int phase = travelled % (2 * span);
        return phase <= span ? phase : 2 * span - phase;
    };
    x = toAndFro(frame * 3, mapWidth(t) - kViewWidth);
    y = toAndFro(frame * 2, mapHeight(t) - kViewHeight);
}

void ourViewFrame(const Target& t, int frame) {
    int x, y;
    viewAt(t, frame, x, y);
    clear(t);
    t.view->drawAllLayers(x, y, kViewWidth, kViewHeight);
    SDL_RenderFlush(t.renderer);
}

void loopViewFrame(const Target& t, int frame) {
    int x, y;
    viewAt(t, frame, x, y);
    clear(t);
    t.loop.draw(x, y, kViewWidth, kViewHeight);
    SDL_RenderFlush(t.renderer);
}

void ourWholeFrame(const Target& t) {
    clear(t);
    t.view->drawPicture(0, 0, mapWidth(t), mapHeight(t));
    SDL_RenderFlush(t.renderer);
}

void loopWholeFrame(const Target& t) {
    clear(t);
    t.loop.draw(0, 0, mapWidth(t), mapHeight(t));
    SDL_RenderFlush(t.renderer);
}

Target& viewTarget() { return *target(kViewWidth, kViewHeight); }
// The whole map's target is as large as the map (70 x 32 pixels a side).
constexpr int kMapSide = 70 * 32;
Target& wholeTarget() { return *target(kMapSide, kMapSide); }

std::string ready(int width, int height) {
    return target(width, height) ? std::string()
                                 : std::string("cannot open the renderer or load ") + kMapPath +
                                       " (" + SDL_GetError() + ")";
}

// Frames spread over the view's whole path, at odd offsets from the cells.
std::string sameViewPixels() {
    const Target& t = viewTarget();
    for (int frame = 0; frame < 2000; frame += 97) {
        ourViewFrame(t, frame);
        const std::vector<uint32_t> ours = pixels(t);
        loopViewFrame(t, frame);
        if (pixels(t) != ours)
            return "the view and the loop drew other pixels on frame " + std::to_string(frame);
    }
    return "";
}

std::string sameWholePixels() {
    const Target& t = wholeTarget();
    ourWholeFrame(t);
    const std::vector<uint32_t> ours = pixels(t);
    loopWholeFrame(t);
    return pixels(t) == ours ? std::string()
                             : std::string("the view and the loop drew other whole maps");
}

bool addViewCase() {
    bench::Case c;
    c.name = "sdl2/view-800x600";
    c.reference =
        "SdlMapView::drawAllLayers of an 800 x 600 view scrolling over a 70 x 70-cell map of "
        "32-pixel tiles (6 layers, 7 tilesets), SDL2's software renderer; ref: a loop copying "
        "each of the view's tiles with SDL_RenderCopy";
    c.maxRatio = 1.0;
    c.clock = bench::Clock::PROCESS;
    c.inputs = [] { return ready(kViewWidth, kViewHeight); };
    c.check = sameViewPixels;
    c.ours = [] {
        static int frame = 0;
        ourViewFrame(viewTarget(), frame++);
    };
    c.ref = [] {
        static int frame = 0;
        loopViewFrame(viewTarget(), frame++);
    };
    return bench::addCase(c);
}

bool addWholeCase() {
    bench::Case c;
    c.name = "sdl2/whole-map";
    c.reference =
        "SdlMapView::drawPicture of that whole map (2240 x 2240 pixels); ref: the loop copying "
        "every tile of the map";
    c.maxRatio = 1.0;
    c.clock = bench::Clock::PROCESS;
    c.inputs = [] { return ready(kMapSide, kMapSide); };
    c.check = sameWholePixels;
    c.ours = [] { ourWholeFrame(wholeTarget()); };
    c.ref = [] { loopWholeFrame(wholeTarget()); };
    return bench::addCase(c);
}

const bool viewCase = addViewCase();
const bool wholeCase = addWholeCase();

}  // namespace
