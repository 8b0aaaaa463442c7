// tmxrender MAP OUT.png [--advance-animations MS] [--hide-layer NAME]...
// tmxrender WORLD.world OUT.png
//
// Draws a map with TMXLoader into an offscreen OpenGL context (no window, no
// display) and writes the picture as a PNG, the way the map editor's
// tmxrasterizer exports it, so the two can be compared pixel by pixel:
// - the picture is the rectangle TMXLoader::getPixelBounds gives, one pixel
//   per map pixel, transparent where nothing is drawn;
// - the map's background colour is left out, as the editor's renderer does;
// - --advance-animations MS moves every tile animation on by MS ms first;
// - --hide-layer NAME hides every layer whose name equals NAME ignoring
//   case (repeatable); a name no layer has is reported and otherwise ignored;
// - colours are written non-premultiplied, as the editor's PNGs are.
// A .world file is drawn whole through a quimbara::WorldView: the picture is
// the rectangle holding every map, each map at its place, loaded while the
// part of the picture near it is drawn and dropped after; a map that cannot
// be loaded is left empty, with a warning. The options are for maps only.
//
// The loader's log lines are not printed; when it refuses a map, its last
// warning says why on standard error.
// Exit status: 0 when written, 1 when the map is refused or the picture
// cannot be drawn or written (one line on standard error says why), 2 on a
// usage error.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "OffscreenContext.h"
#include "PngWriter.h"
#include "TMXLoader.h"
#include "WorldView.h"

namespace {

constexpr int Refused = 1;
constexpr int Usage = 2;
constexpr const char* kUsage =
    "usage: tmxrender MAP OUT.png [--advance-animations MS] [--hide-layer NAME]...\n"
    "       tmxrender WORLD.world OUT.png\n";
constexpr const char* kWarning = "Warning: ";
// The largest picture drawn: 2^28 pixels, 1 GiB of RGBA, far beyond any map
// a game shows, and small enough to be held and compressed in memory.
constexpr int64_t kLargestPicture = int64_t(1) << 28;

struct Options {
    std::string mapPath, outPath;
    int advanceMs = 0;
    bool advance = false;
    std::vector<std::string> hiddenLayers;
};

// A picture: the map-pixel rectangle it shows and its RGBA rows from the top.
struct Picture {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

int fail(const std::string& what, const std::string& why) {
    std::cerr << "tmxrender: " << what << ": " << why << "\n";
    return Refused;
}

bool parseMilliseconds(const std::string& text, int& ms) {
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    ms = std::stoi(text);
    return true;
}

// Options may come before, between or after the two file names.
bool parseArguments(int argc, char** argv, Options& options) {
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--advance-animations" && hasValue) {
            if (!parseMilliseconds(argv[++i], options.advanceMs)) return false;
            options.advance = true;
        } else if (arg == "--hide-layer" && hasValue) {
            options.hiddenLayers.emplace_back(argv[++i]);
        } else if (arg.rfind("--", 0) == 0) {
            return false;
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) return false;
    options.mapPath = files[0];
    options.outPath = files[1];
    return true;
}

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

bool isWorld(const std::string& path) {
    const std::string extension = ".world";
    return path.size() > extension.size() &&
           path.compare(path.size() - extension.size(), extension.size(), extension) == 0;
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char p, char q) {
               return std::tolower(static_cast<unsigned char>(p)) ==
                      std::tolower(static_cast<unsigned char>(q));
           });
}

// The names, as written in the map, of the layers (at any depth) whose name
// matches `wanted` ignoring case.
void collectNames(const std::vector<TMXLayer>& layers, const std::string& wanted,
                  std::vector<std::string>& names) {
    for (const TMXLayer& layer : layers) {
        if (sameIgnoringCase(layer.name, wanted) &&
            std::find(names.begin(), names.end(), layer.name) == names.end())
            names.push_back(layer.name);
        collectNames(layer.layers, wanted, names);
    }
}

void hideLayers(TMXLoader& loader, const std::vector<std::string>& wanted) {
    for (const std::string& name : wanted) {
        std::vector<std::string> names;
        collectNames(loader.getMap().layers, name, names);
        if (names.empty()) std::cerr << "tmxrender: no layer is named " << name << "\n";
        for (const std::string& exact : names) loader.setLayerVisible(exact, false);
    }
}

// What draws the picture's pixels from (left, top), w x h of them, in the
// current transform.
using DrawPart = std::function<void(int left, int top, int w, int h)>;

// Draws the pixels from (left, top) into the framebuffer's top-left corner:
// one unit per pixel, y down, on a transparent clear.
void drawTile(const DrawPart& draw, const OffscreenContext& context, int left, int top) {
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
}

// The picture is drawn a framebuffer at a time, left to right, top to bottom.
void drawPicture(const DrawPart& draw, const OffscreenContext& context, Picture& picture) {
    picture.rgba.assign(static_cast<size_t>(picture.width) * picture.height * 4, 0);
    for (int row = 0; row < picture.height; row += context.tileHeight()) {
        for (int column = 0; column < picture.width; column += context.tileWidth()) {
            drawTile(draw, context, picture.x + column, picture.y + row);
            const int w = std::min(context.tileWidth(), picture.width - column);
            const int h = std::min(context.tileHeight(), picture.height - row);
            context.readTopRowsInto(picture.rgba, picture.width, column, row, w, h);
        }
    }
}

// The framebuffer held colours premultiplied by alpha; PNG wants them plain.
void unpremultiply(std::vector<uint8_t>& rgba) {
    for (size_t i = 0; i < rgba.size(); i += 4) {
        const unsigned alpha = rgba[i + 3];
        if (alpha == 0 || alpha == 255) continue;
        for (size_t c = i; c < i + 3; ++c)
            rgba[c] = static_cast<uint8_t>(std::min(255u, (rgba[c] * 255u + alpha / 2) / alpha));
    }
}

// Checks the picture's size, makes a framebuffer for it and draws it into
// the PNG file.
int drawAndWrite(const std::string& what, const Options& options, OffscreenContext& context,
                 Picture& picture, const DrawPart& draw) {
    if (picture.width <= 0 || picture.height <= 0)
        return fail(
            what, "the " + std::string(isWorld(what) ? "world" : "map") + "'s picture has no area");
    if (int64_t(picture.width) * picture.height > kLargestPicture)
        return fail(what, "the picture, " + std::to_string(picture.width) + " x " +
                              std::to_string(picture.height) + " pixels, is too large");
    if (!context.createFramebuffer(picture.width, picture.height) ||
        !context.blendOntoTransparent())
        return fail("OpenGL", context.problem());
    glEnable(GL_TEXTURE_2D);
    drawPicture(draw, context, picture);
    unpremultiply(picture.rgba);

    if (!writePng(options.outPath, picture.width, picture.height, picture.rgba))
        return fail(options.outPath, "cannot be written");
    return 0;
}

// A world's picture: its bounds, in whole pixels.
int renderWorld(const Options& options, OffscreenContext& context) {
    quimbara::WorldView world;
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
    const int status = drawAndWrite(options.mapPath, options, context, picture,
                                    [&](int left, int top, int tileW, int tileH) {
                                        std::cout.rdbuf(log.rdbuf());
                                        world.drawAllLayers(left, top, tileW, tileH);
                                        std::cout.rdbuf(standardOutput);
                                    });
    std::istringstream lines(log.str());
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Warning: world map ", 0) == 0) std::cerr << "tmxrender: " << line << "\n";
    return status;
}

int render(const Options& options) {
    OffscreenContext context;
    if (!context.open()) return fail("OpenGL", context.problem());
    if (isWorld(options.mapPath)) {
        if (options.advance || !options.hiddenLayers.empty()) {
            std::cerr << kUsage;
            return Usage;
        }
        return renderWorld(options, context);
    }

    TMXLoader loader;
    std::string problem;
    if (!loadQuietly(loader, options.mapPath, problem)) return fail(options.mapPath, problem);
    if (options.advance) loader.update(options.advanceMs);
    hideLayers(loader, options.hiddenLayers);

    Picture picture;
    loader.getPixelBounds(picture.x, picture.y, picture.width, picture.height);
    return drawAndWrite(options.mapPath, options, context, picture,
                        [&loader](int, int, int, int) { loader.drawAllLayers(); });
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseArguments(argc, argv, options)) {
        std::cerr << kUsage;
        return Usage;
    }
    const int status = render(options);
    // The texture cache writes its texture numbers to standard output when
    // the process ends; they mean nothing to a caller of this tool.
    std::cout.setstate(std::ios::badbit);
    return status;
}
