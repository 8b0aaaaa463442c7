#ifndef TMXRENDER_RENDERJOB_H
#define TMXRENDER_RENDERJOB_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TMXGeometry.h"
#include "TMXMap.h"
#include "TMXProject.h"

// What every backend of tmxrender shares: the command line, the picture
// being drawn, its checks, and writing it out.

constexpr int kRefused = 1;
// The largest picture drawn: 2^28 pixels, 1 GiB of RGBA, far beyond any map
// a game shows, and small enough to be held and compressed in memory.
constexpr int64_t kLargestPicture = int64_t(1) << 28;
constexpr int kUsage = 2;
// The exit status of --backend cpu for a map the CPU sink cannot draw
// exactly, so that a caller can draw it with another backend.
constexpr int kNotExact = 3;

// Auto (no --backend): the CPU sink when it can draw the map exactly, else
// gl1.
enum class Backend { Auto, Cpu, Gl1, Gl3, Sdl2 };

struct Options {
    std::string mapPath, outPath;
    Backend backend = Backend::Auto;
    int advanceMs = 0;
    bool advance = false;
    std::vector<std::string> hiddenLayers;
    // Whether text objects are drawn (--no-text leaves them out).
    bool drawText = true;
    // --project FILE: the project whose property types the map is read with.
    std::string projectPath;
    std::shared_ptr<const quimbara::TMXProject> project;
};

// A picture: the map-pixel rectangle it shows and its RGBA rows from the top.
struct Picture {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Options may come before, between or after the two file names. False on
// a usage error.
bool parseArguments(int argc, char** argv, Options& options);
// Loads the project --project names into options.project; false, after
// saying why on standard error, when it is refused.
bool loadProject(Options& options);
void printUsage();

// Writes "tmxrender: WHAT: WHY" on standard error; returns kRefused.
int fail(const std::string& what, const std::string& why);

// The names, as written in the map, of the layers (at any depth) whose name
// matches one of `wanted` ignoring case; a wanted name no layer has is
// reported on standard error.
std::vector<std::string> layersToHide(const TMXMap& map, const std::vector<std::string>& wanted);
// The same without a word: the wanted names no layer has go to `missing`.
std::vector<std::string> findLayersToHide(const TMXMap& map, const std::vector<std::string>& wanted,
                                          std::vector<std::string>& missing);
// Reports, on standard error, wanted names no layer has.
void reportMissingLayers(const std::vector<std::string>& missing);

// A loaded map view (MapViewCore, Gl3MapView, SdlMapView: they share these
// calls) made ready as the options ask, its animations moved on and its
// layers hidden (names no layer has go to `missing`), and the picture of
// it: the view's pixel bounds, its pixels not yet sized.
template <class View>
Picture pictureOfView(View& view, const Options& options, std::vector<std::string>& missing) {
    if (options.advance) view.update(options.advanceMs);
    for (const std::string& name : findLayersToHide(view.map(), options.hiddenLayers, missing))
        view.setLayerVisible(name, false);
    const TMXPixelRect bounds = view.pixelBounds();
    Picture picture;
    picture.x = bounds.x, picture.y = bounds.y;
    picture.width = bounds.width, picture.height = bounds.height;
    return picture;
}

// Whether a path names a world (a .world file) rather than a map.
bool isWorld(const std::string& path);

// Checks the picture's size (empty, or too large to hold) and sizes its
// pixels; 0 when it can be drawn, else what fail() returned.
int preparePicture(const std::string& mapPath, Picture& picture);

// Draws the picture a tile at a time, left to right, top to bottom: `draw`
// puts the map pixels from (left, top) into the tile's top-left corner and
// copies w x h of them into the picture at (column, row).
using TileDrawer = std::function<void(int left, int top, int column, int row, int w, int h)>;
void drawInTiles(const Picture& picture, int tileWidth, int tileHeight, const TileDrawer& draw);

// Makes the premultiplied colours plain and writes the PNG; 0 or kRefused.
int finishPicture(const std::string& outPath, Picture& picture);

#endif
