/*
 * Holds the steps of a render run that do not depend on how the picture is drawn: reading the
 * command line, loading the project, choosing layers to hide, and preparing, tiling and saving the
 * picture. Preparation checks the size and allocates the pixels, drawing fills them with
 * premultiplied colours, and finishing converts and writes them, so the order matters. Errors go
 * to standard error through one function whose return value doubles as an exit status.
 */
#include "RenderJob.h"

#include <algorithm>
#include <cctype>
#include <iostream>

#include "PngWriter.h"

namespace {

bool parseMilliseconds(const std::string& text, int& ms) {
    // At most nine digits, so the largest value, 999999999, fits an int and std::stoi cannot
    // throw. Signs and spaces are refused too.
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    ms = std::stoi(text);
    return true;
}

bool parseBackend(const std::string& text, Backend& backend) {
    if (text == "cpu")
        backend = Backend::Cpu;
    else if (text == "gl1")
        backend = Backend::Gl1;
    else if (text == "gl3")
        backend = Backend::Gl3;
    else if (text == "sdl2")
        backend = Backend::Sdl2;
    else
        return false;
    return true;
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char p, char q) {
               return std::tolower(static_cast<unsigned char>(p)) ==
                      std::tolower(static_cast<unsigned char>(q));
           });
}

// The framebuffer held colours premultiplied by alpha; PNG wants them plain.
void unpremultiply(std::vector<uint8_t>& rgba) {
    for (size_t i = 0; i < rgba.size(); i += 4) {
        const unsigned alpha = rgba[i + 3];
        // Alpha 0 would divide by zero and has no colour to recover; at 255 both forms are equal.
        if (alpha == 0 || alpha == 255) continue;
        // Adding half of alpha rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128.
        // The cap keeps a colour larger than its alpha from wrapping round in the byte.
        for (size_t c = i; c < i + 3; ++c)
            rgba[c] = static_cast<uint8_t>(std::min(255u, (rgba[c] * 255u + alpha / 2) / alpha));
    }
}

}  // namespace

void printUsage() {
    std::cerr
        << "usage: tmxrender [--backend cpu|gl1|gl3|sdl2] MAP OUT.png [--advance-animations MS] "
           "[--hide-layer NAME]... [--no-text] [--project FILE]\n"
           "       tmxrender [--project FILE] WORLD.world OUT.png\n";
}

// On false, options may already hold the values parsed before the bad argument.
bool parseArguments(int argc, char** argv, Options& options) {
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--advance-animations" && hasValue) {
            if (!parseMilliseconds(argv[++i], options.advanceMs)) return false;
            options.advance = true;
        } else if (arg == "--project" && hasValue) {
            options.projectPath = argv[++i];
        } else if (arg == "--hide-layer" && hasValue) {
            options.hiddenLayers.emplace_back(argv[++i]);
        } else if (arg == "--no-text") {
            options.drawText = false;
        } else if (arg == "--backend" && hasValue) {
            if (!parseBackend(argv[++i], options.backend)) return false;
        } else if (arg.rfind("--", 0) == 0) {
            // Also reached by a known option that lacks its value because it is the last argument.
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

bool loadProject(Options& options) {
    if (options.projectPath.empty()) return true;
    auto project = std::make_shared<quimbara::TMXProject>();
    if (!project->load(options.projectPath)) {
        fail(options.projectPath, project->problem());
        return false;
    }
    // Set only after a successful load, so a failed one leaves options.project as it was.
    options.project = std::move(project);
    return true;
}

int fail(const std::string& what, const std::string& why) {
    std::cerr << "tmxrender: " << what << ": " << why << "\n";
    return kRefused;
}

namespace {

bool collectNames(const std::vector<TMXLayer>& layers, const std::string& wanted,
                  std::vector<std::string>& names) {
    bool found = false;
    for (const TMXLayer& layer : layers) {
        if (sameIgnoringCase(layer.name, wanted)) {
            found = true;
            // Stores the layer's own spelling, once, even if several wanted names or layers match
            // it.
            if (std::find(names.begin(), names.end(), layer.name) == names.end())
                names.push_back(layer.name);
        }
        // The recursive call stands first so that || cannot skip it: layers nested deeper are
        // searched even after a match.
        found = collectNames(layer.layers, wanted, names) || found;
    }
    return found;
}

}  // namespace

std::vector<std::string> findLayersToHide(const TMXMap& map, const std::vector<std::string>& wanted,
                                          std::vector<std::string>& missing) {
    std::vector<std::string> names;
    for (const std::string& name : wanted)
        if (!collectNames(map.layers, name, names)) missing.push_back(name);
    return names;
}

void reportMissingLayers(const std::vector<std::string>& missing) {
    for (const std::string& name : missing)
        std::cerr << "tmxrender: no layer is named " << name << "\n";
}

std::vector<std::string> layersToHide(const TMXMap& map, const std::vector<std::string>& wanted) {
    std::vector<std::string> missing;
    std::vector<std::string> names = findLayersToHide(map, wanted, missing);
    reportMissingLayers(missing);
    return names;
}

bool isWorld(const std::string& path) {
    const std::string extension = ".world";
    // The comparison is case-sensitive, and a path that is just ".world" does not count.
    return path.size() > extension.size() &&
           path.compare(path.size() - extension.size(), extension.size(), extension) == 0;
}

int preparePicture(const std::string& mapPath, Picture& picture) {
    const std::string whose = isWorld(mapPath) ? "the world's picture" : "the map's picture";
    if (picture.width <= 0 || picture.height <= 0) return fail(mapPath, whose + " has no area");
    // Widened before multiplying, since 65536 x 65536 would overflow an int.
    if (int64_t(picture.width) * picture.height > kLargestPicture)
        return fail(mapPath, whose + ", " + std::to_string(picture.width) + " x " +
                                 std::to_string(picture.height) + " pixels, is too large");
    // Every pixel starts as transparent black.
    picture.rgba.assign(static_cast<size_t>(picture.width) * picture.height * 4, 0);
    return 0;
}

// Tile sizes must be positive, or the loops would not advance. The last column and row are cut to
// what remains: a picture 5000 wide with tiles of 4096 gets columns at 0 and 4096, the second 904
// wide. The drawer receives each tile's place in the map's coordinates, then its place in the
// picture.
void drawInTiles(const Picture& picture, int tileWidth, int tileHeight, const TileDrawer& draw) {
    for (int row = 0; row < picture.height; row += tileHeight)
        for (int column = 0; column < picture.width; column += tileWidth)
            draw(picture.x + column, picture.y + row, column, row,
                 std::min(tileWidth, picture.width - column),
                 std::min(tileHeight, picture.height - row));
}

// Converts the pixels in place, so a second call on the same picture would brighten its
// half-transparent colours again.
int finishPicture(const std::string& outPath, Picture& picture) {
    unpremultiply(picture.rgba);
    if (!writePng(outPath, picture.width, picture.height, picture.rgba))
        return fail(outPath, "cannot be written");
    return 0;
}
