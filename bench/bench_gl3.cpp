// The OpenGL 3.3 / ES 2 sink (Gl3MapView) against the OpenGL 1.1 sink
// (TMXLoader) on the same level in the same window (a compatibility
// context, which runs both): the whole map, and the frame a game draws
// through a view. Each is timed on the process's clock (the renderer
// rasterises in threads of its own) and on the drawing thread's. Both sinks
// must give the same pixels.
#include <GL/gl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "Gl3MapView.h"
#include "TMXLoader.h"
#include "TmxMaps.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kViewX = 400, kViewY = 300;  // the view frame's camera

struct Level {
    std::unique_ptr<TMXLoader> loader;
    std::unique_ptr<quimbara::Gl3MapView> view;
};

Level& level() {
    static Level level;
    if (level.loader) return level;
    const bench::TmxLevel tmx = bench::makeTmxLevel();
    std::unique_ptr<TMXLoader> loader(new TMXLoader());
    std::unique_ptr<quimbara::Gl3MapView> view(new quimbara::Gl3MapView());
    const bench::SilentStdout quiet;  // the loader prints the grids
    if (tmx.path.empty() || !loader->loadMap(tmx.path.c_str()) || !view->load(tmx.path))
        return level;
    level.loader = std::move(loader);
    level.view = std::move(view);
    return level;
}

std::string ready() {
    if (!bench::openGL()) return "no OpenGL context";
    return level().loader ? std::string() : std::string("cannot load the level");
}

void gl1Whole() {
    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
    level().loader->drawAllLayers();
    glFinish();
}

void gl3Whole() {
    glClear(GL_COLOR_BUFFER_BIT);
    level().view->drawPicture(0, 0, kWidth, kHeight);
    glFinish();
}

void gl1View() {
    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(-kViewX, -kViewY, 0);
    level().loader->drawAllLayers(kViewX, kViewY, kWidth, kHeight);
    glFinish();
}

void gl3View() {
    glClear(GL_COLOR_BUFFER_BIT);
    level().view->drawAllLayers(kViewX, kViewY, kWidth, kHeight);
    glFinish();
}

// The colours of the two pictures agree in all but 0.1 % of the pixels
// (the window's alpha is each sink's own business).
std::string samePicture(void (*ours)(), void (*ref)()) {
    ref();
    const std::vector<unsigned char> want = bench::readWindow();
    ours();
    const std::vector<unsigned char> got = bench::readWindow();
    size_t differing = 0;
    for (size_t i = 0; i + 3 < want.size(); i += 4)
        for (size_t c = i; c < i + 3; ++c)
            if (std::abs(int(want[c]) - int(got[c])) > 2) {
                ++differing;
                break;
            }
    return differing * 1000 <= want.size() / 4 ? std::string()
                                               : std::string("the sinks drew other pixels");
}

bool addCase(const std::string& name, const std::string& what, bench::Clock clock, double maxRatio,
             void (*ours)(), void (*ref)()) {
    bench::Case c;
    c.name = name;
    c.reference = what;
    c.maxRatio = maxRatio;
    c.clock = clock;
    c.inputs = ready;
    c.check = [ours, ref] { return samePicture(ours, ref); };
    c.ours = ours;
    c.ref = ref;
    return bench::addCase(c);
}

const std::string kWhole =
    "Gl3MapView::drawPicture of the 200 x 200 level, every layer, finished; "
    "ref: TMXLoader::drawAllLayers() (the OpenGL 1.1 sink)";
const std::string kView =
    "Gl3MapView::drawAllLayers(view) of a 1024 x 768 view of the level, finished; "
    "ref: TMXLoader::drawAllLayers(view)";

const bool gl3Cases =
    addCase("gl3/whole-map", kWhole, bench::Clock::PROCESS, 1.0, gl3Whole, gl1Whole) &&
    addCase("gl3/whole-map-thread", kWhole, bench::Clock::THREAD, 0.5, gl3Whole, gl1Whole) &&
    addCase("gl3/view-frame", kView, bench::Clock::PROCESS, 1.0, gl3View, gl1View) &&
    addCase("gl3/view-frame-thread", kView, bench::Clock::THREAD, 0.5, gl3View, gl1View);

}  // namespace
