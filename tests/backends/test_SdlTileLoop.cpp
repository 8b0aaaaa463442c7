// The loop the SDL2 benchmarks time SdlMapView against (bench/sdl2/TileLoop:
// one SDL_RenderCopy a tile, as a game writes it) and SdlMapView draw the
// same pixels on the benchmarks' level (scripts/make_bench_fixtures.py), on
// SDL2's software renderer over a transparent target: views at every kind
// of offset from the cells, partly off the map, and the whole map. So the
// benchmark's ratio compares the same work.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "BackendTargets.h"
#include "SdlMapView.h"
#include "TileLoop.h"

namespace {

const std::string kLevel = BENCH_LEVEL_DIR "/scroll70.tmx";
constexpr int kViewWidth = 800, kViewHeight = 600;
constexpr int kMapSide = 70 * 32;

using testtargets::Pixels;

// A target with the level loaded into a view and a loop of its renderer.
struct Drawn {
    testtargets::SdlTarget target;
    std::unique_ptr<quimbara::SdlMapView> view;
    bench::TileLoop loop;

    ~Drawn() { view.reset(); }
    void open(int width, int height) {
        ASSERT_TRUE(target.open(width, height));
        view.reset(new quimbara::SdlMapView(target.renderer()));
        ASSERT_TRUE(view->load(kLevel)) << view->problem();
        ASSERT_TRUE(loop.load(target.renderer(), view->map()));
    }
};

TEST(SdlTileLoopTest, ViewsShowWhatTheLoopShows) {
    Drawn d;
    d.open(kViewWidth, kViewHeight);
    d.target.clear();
    const Pixels empty = d.target.read();
    struct Case {
        const char* name;
        int x, y;
    };
    const Case cases[] = {
        {"the map's corner", 0, 0},
        {"whole cells in", 64, 96},
        {"off the cells across and down", 37, 211},
        {"one pixel off the cells", 33, 31},
        {"the far corner", kMapSide - kViewWidth, kMapSide - kViewHeight},
        {"partly beyond the far edges", kMapSide - 500, kMapSide - 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d.target.clear();
        d.view->drawAllLayers(c.x, c.y, kViewWidth, kViewHeight);
        const Pixels ours = d.target.read();
        d.target.clear();
        d.loop.draw(c.x, c.y, kViewWidth, kViewHeight);
        const Pixels loop = d.target.read();
        EXPECT_NE(loop, empty);
        EXPECT_TRUE(ours == loop);
    }
}

TEST(SdlTileLoopTest, TheWholeMapShowsWhatTheLoopShows) {
    Drawn d;
    d.open(kMapSide, kMapSide);
    d.target.clear();
    d.view->drawPicture(0, 0, kMapSide, kMapSide);
    const Pixels ours = d.target.read();
    d.target.clear();
    d.loop.draw(0, 0, kMapSide, kMapSide);
    EXPECT_TRUE(ours == d.target.read());
}

}  // namespace
