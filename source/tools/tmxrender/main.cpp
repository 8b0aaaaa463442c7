// tmxrender [--backend cpu|gl1|gl3|sdl2] MAP OUT.png [--advance-animations MS]
//           [--hide-layer NAME]... [--project FILE]
// tmxrender [--project FILE] WORLD.world OUT.png
//
// Draws a map offscreen (no window, no display) and writes the picture as a
// PNG, the way the map editor's tmxrasterizer exports it, so the two can be
// compared pixel by pixel:
// - the picture is the rectangle of the map's pixel bounds, one pixel per
//   map pixel, transparent where nothing is drawn;
// - the map's background colour is left out, as the editor's renderer does;
// - --advance-animations MS moves every tile animation on by MS ms first;
// - --hide-layer NAME hides every layer whose name equals NAME ignoring
//   case (repeatable); a name no layer has is reported and otherwise ignored;
// - text objects are drawn as the editor draws them (quimbara::MapTextSetter,
//   fonts as fontconfig matches them); --no-text leaves them out;
// - colours are written non-premultiplied, as the editor's PNGs are;
// - --project FILE reads the map (or every map of a world) with the
//   property types of an editor's project file (TMXProject.h).
// A .world file is drawn whole through a quimbara::WorldView (gl1 only): the
// picture is the rectangle holding every map, each map at its place, loaded
// while the part of the picture near it is drawn and dropped after; a map
// that cannot be loaded is left empty, with a warning. The options are for
// maps only.
//
// Backends: gl1 draws with TMXLoader and the OpenGL 1.1 sink in a legacy
// EGL context; cpu draws the same picture, byte for byte, in memory with
// the CPU sink (source/cpu/), with no OpenGL at all, when the map's quads
// allow it (see CpuSink.h: upright, one texel per pixel, PNG pictures),
// and refuses the map with exit status 3 and the reason otherwise. With no
// --backend, tmxrender paints the map into a checking CPU sink first and
// draws with cpu when it can, else with gl1: the same bytes, without the
// cost of starting OpenGL for most maps. gl3 draws with Gl3MapView in an
// OpenGL 3.3 core EGL context; sdl2 with SdlMapView on SDL2's software renderer, which runs as
// the program tmxrender-sdl2 beside this one (SDL2 and the base's SDL 1.2
// cannot share a process).
//
// The loader's log lines are not printed; when it refuses a map, its last
// warning says why on standard error.
// Exit status: 0 when written, 1 when the map is refused or the picture
// cannot be drawn or written (one line on standard error says why), 2 on a
// usage error, 3 when --backend cpu cannot draw the map exactly.

#include <unistd.h>

#include <climits>
#include <cmath>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "CpuSink.h"
#include "CpuTextures.h"
#include "Gl3MapView.h"
#include "Log.h"
#include "MapTextSetter.h"
#include "MapViewCore.h"
#include "OffscreenContext.h"
#include "RenderJob.h"
#include "TMXLoader.h"
#include "WorldView.h"

namespace {

constexpr const char* kWarning = "Warning: ";
constexpr const char* kSdl2Program = "tmxrender-sdl2";

// The loader's last warning line, without its "Warning: "; empty when it
// wrote none (a file that cannot be read or parsed).
std::string lastWarning(const std::string& log) {
    std::string warning;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(kWarning, 0) == 0) warning = line.substr(std::string(kWarning).size());
    return warning;
}

// The loader writes its log (every element read, every image loaded) to
// standard output; it is kept aside here and only used to say why a map was
// refused.
bool loadQuietly(TMXLoader& loader, const std::string& path, std::string& problem) {
    std::ostringstream log;
    std::streambuf* standardOutput = std::cout.rdbuf(log.rdbuf());
    const bool loaded = loader.loadMap(path.c_str());
    std::cout.rdbuf(standardOutput);
    if (!loaded) {
        problem = lastWarning(log.str());
        if (problem.empty()) problem = "cannot be read or is not well-formed XML";
    }
    return loaded;
}

// Draws the picture a framebuffer at a time with the OpenGL 1.1 sink:
// `draw(left, top, w, h)` draws the map pixels from (left, top), w x h of
// them, in a transform that puts (left, top) at the framebuffer's top-left
// corner, one unit per pixel, y down, on a transparent clear.
int drawGl1Picture(OffscreenContext& context, const std::string& path, Picture& picture,
                   const std::function<void(int left, int top, int w, int h)>& draw) {
    if (const int refused = preparePicture(path, picture)) return refused;
    if (!context.createFramebuffer(picture.width, picture.height) ||
        !context.blendOntoTransparent())
        return fail("OpenGL", context.problem());
    glEnable(GL_TEXTURE_2D);
    drawInTiles(picture, context.tileWidth(), context.tileHeight(),
                [&](int left, int top, int column, int row, int w, int h) {
                    glMatrixMode(GL_PROJECTION);
                    glLoadIdentity();
                    glOrtho(0, context.tileWidth(), context.tileHeight(), 0, 1, -1);
                    glMatrixMode(GL_MODELVIEW);
                    glLoadIdentity();
                    glTranslatef(static_cast<float>(-left), static_cast<float>(-top), 0);
                    glColor4f(1, 1, 1, 1);
                    glClearColor(0, 0, 0, 0);
                    glClear(GL_COLOR_BUFFER_BIT);
                    draw(left, top, context.tileWidth(), context.tileHeight());
                    context.readTopRowsInto(picture.rgba, picture.width, column, row, w, h);
                });
    return 0;
}

int renderGl1(const Options& options) {
    OffscreenContext context;
    if (!context.open()) return fail("OpenGL", context.problem());
    TMXLoader loader;
    quimbara::MapTextSetter text;
    if (options.drawText) loader.setTextSetter(&text);
    loader.setProject(options.project);
    std::string problem;
    if (!loadQuietly(loader, options.mapPath, problem)) return fail(options.mapPath, problem);
    if (options.advance) loader.update(options.advanceMs);
    for (const std::string& name : layersToHide(loader.getMap(), options.hiddenLayers))
        loader.setLayerVisible(name, false);

    Picture picture;
    loader.getPixelBounds(picture.x, picture.y, picture.width, picture.height);
    if (const int refused = drawGl1Picture(context, options.mapPath, picture,
                                           [&](int, int, int, int) { loader.drawAllLayers(); }))
        return refused;
    return finishPicture(options.outPath, picture);
}

// A world's picture: its bounds, in whole pixels, drawn with the OpenGL 1.1
// sink. The maps' log lines are kept aside; the warnings about world maps
// that could not be drawn are passed on.
int renderWorld(const Options& options) {
    OffscreenContext context;
    if (!context.open()) return fail("OpenGL", context.problem());
    quimbara::WorldView world;
    world.setProject(options.project);
    std::ostringstream log;
    std::streambuf* standardOutput = std::cout.rdbuf(log.rdbuf());
    const bool loaded = world.load(options.mapPath);
    std::cout.rdbuf(standardOutput);
    if (!loaded) return fail(options.mapPath, world.problem());
    double x, y, w, h;
    world.world().bounds(x, y, w, h);
    if (!(w < kLargestPicture) || !(h < kLargestPicture))
        return fail(options.mapPath, "the world's picture is too large");
    Picture picture;
    picture.x = static_cast<int>(std::floor(x));
    picture.y = static_cast<int>(std::floor(y));
    picture.width = static_cast<int>(std::ceil(x + w)) - picture.x;
    picture.height = static_cast<int>(std::ceil(y + h)) - picture.y;
    const int status = drawGl1Picture(context, options.mapPath, picture,
                                      [&](int left, int top, int tileW, int tileH) {
                                          std::cout.rdbuf(log.rdbuf());
                                          world.drawAllLayers(left, top, tileW, tileH);
                                          std::cout.rdbuf(standardOutput);
                                      });
    std::istringstream lines(log.str());
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Warning: world map ", 0) == 0) std::cerr << "tmxrender: " << line << "\n";
    return status != 0 ? status : finishPicture(options.outPath, picture);
}

// The view draws into the whole framebuffer (the viewport), the map pixels
// from (left, top) at its top-left corner.
int renderGl3(const Options& options) {
    OffscreenContext context;
    if (!context.open(OffscreenContext::Profile::Core33)) return fail("OpenGL", context.problem());
    quimbara::Gl3MapView view;
    quimbara::MapTextSetter text;
    if (options.drawText) view.setTextSetter(&text);
    view.setProject(options.project);
    if (!view.load(options.mapPath)) return fail(options.mapPath, view.problem());
    std::vector<std::string> missing;
    Picture picture = pictureOfView(view, options, missing);
    reportMissingLayers(missing);
    if (const int refused = preparePicture(options.mapPath, picture)) return refused;
    if (!context.createFramebuffer(picture.width, picture.height))
        return fail("OpenGL", context.problem());
    drawInTiles(picture, context.tileWidth(), context.tileHeight(),
                [&](int left, int top, int column, int row, int w, int h) {
                    glClearColor(0, 0, 0, 0);
                    glClear(GL_COLOR_BUFFER_BIT);
                    view.drawPicture(left, top, context.tileWidth(), context.tileHeight());
                    context.readTopRowsInto(picture.rgba, picture.width, column, row, w, h);
                });
    return finishPicture(options.outPath, picture);
}

// A map read for the CPU sink, its animations moved on and its layers
// hidden as asked. The view's log lines are not printed.
class CpuMap {
public:
    // False, with the view's reason in problem(), when the map is refused.
    bool load(const Options& options) {
        const quimbara::LogLevel level = quimbara::logLevel();
        quimbara::setLogLevel(quimbara::LogLevel::Off);
        if (options.drawText) m_Core.setTextSetter(&m_Text);
        m_Core.setProject(options.project);
        const bool loaded = m_Core.load(
            options.mapPath, std::unique_ptr<quimbara::MapTextures>(new quimbara::CpuTextures));
        quimbara::setLogLevel(level);
        if (!loaded) return false;
        m_Picture = pictureOfView(m_Core, options, m_MissingLayers);
        return true;
    }
    // The view's reason, without the "Warning: " its lines start with.
    std::string problem() const {
        const std::string& line = m_Core.problem();
        return line.rfind(kWarning, 0) == 0 ? line.substr(std::string(kWarning).size()) : line;
    }

    // Why the CPU sink cannot draw the picture exactly; empty when it can.
    std::string inexactness() {
        quimbara::CpuSink check(textures(), nullptr);
        m_Core.paintPicture(check, window());
        return check.refusal();
    }

    // Draws the picture in memory and writes it; the exit status.
    int render(const Options& options) {
        reportMissingLayers(m_MissingLayers);
        if (const int refused = preparePicture(options.mapPath, m_Picture)) return refused;
        const quimbara::CpuCanvas canvas{m_Picture.rgba.data(), m_Picture.width, m_Picture.height,
                                         m_Picture.x, m_Picture.y};
        quimbara::CpuSink sink(textures(), &canvas);
        m_Core.paintPicture(sink, window());
        return finishPicture(options.outPath, m_Picture);
    }

private:
    const quimbara::CpuTextures& textures() const {
        return *static_cast<const quimbara::CpuTextures*>(m_Core.textures());
    }
    quimbara::PaintRect window() const {
        return {double(m_Picture.x), double(m_Picture.y), double(m_Picture.width),
                double(m_Picture.height)};
    }

    // Declared before the core, whose painter holds it: destroyed after.
    quimbara::MapTextSetter m_Text;
    quimbara::MapViewCore m_Core;
    Picture m_Picture;
    std::vector<std::string> m_MissingLayers;
};

int renderCpu(const Options& options) {
    CpuMap map;
    if (!map.load(options)) return fail(options.mapPath, map.problem());
    const std::string inexact = map.inexactness();
    if (!inexact.empty()) {
        fail(options.mapPath, "cannot be drawn exactly on the CPU: " + inexact);
        return kNotExact;
    }
    return map.render(options);
}

// The CPU when it draws the map exactly, else OpenGL 1.1, which also says
// why a map that cannot be read is refused.
int renderAuto(const Options& options) {
    CpuMap map;
    if (map.load(options) && map.inexactness().empty()) return map.render(options);
    return renderGl1(options);
}

// The SDL2 backend is the program beside this one, given the same arguments.
int runSdl2(char** argv) {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return fail(kSdl2Program, "cannot be found");
    std::string path(self, size_t(length));
    path = path.substr(0, path.rfind('/') + 1) + kSdl2Program;
    execv(path.c_str(), argv);
    return fail(path, "cannot be run");
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseArguments(argc, argv, options)) {
        printUsage();
        return kUsage;
    }
    const bool gl1 = options.backend == Backend::Gl1 || options.backend == Backend::Auto;
    if (isWorld(options.mapPath) && (options.advance || !options.hiddenLayers.empty() || !gl1)) {
        printUsage();
        return kUsage;
    }
    if (options.backend == Backend::Sdl2) return runSdl2(argv);
    if (!loadProject(options)) return kRefused;
    // The views write their warnings through the log; tmxrender says why on
    // standard error itself.
    if (options.backend == Backend::Gl3) quimbara::setLogLevel(quimbara::LogLevel::Off);
    const int status = isWorld(options.mapPath)           ? renderWorld(options)
                       : options.backend == Backend::Gl3  ? renderGl3(options)
                       : options.backend == Backend::Cpu  ? renderCpu(options)
                       : options.backend == Backend::Auto ? renderAuto(options)
                                                          : renderGl1(options);
    // The texture cache writes its texture numbers to standard output when
    // the process ends; they mean nothing to a caller of this tool.
    std::cout.setstate(std::ios::badbit);
    return status;
}
