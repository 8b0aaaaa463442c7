#ifndef QUIMBARA_WORLDVIEW_H
#define QUIMBARA_WORLDVIEW_H

#include <string>

#include "maploader/BasicWorldView.h"
#include "maploader/TMXLoader.h"

// A world of the map editor drawn with OpenGL 1.1 through TMXLoader: each
// map moved to its place with the modelview, in the current transform (a
// camera's too). Loading and drawing need a current OpenGL context, as
// TMXLoader's do.
//
//   quimbara::WorldView world;
//   if (!world.load("data/maps/island.world")) ...   // world.problem() says why
//   // each frame, in world pixels:
//   world.update(elapsedMs);
//   world.drawAllLayers(camX, camY, 1024, 768);
namespace quimbara {

/// How a world (BasicWorldView) loads, updates and draws its maps with TMXLoader: each map moved to
/// its place with the modelview matrix.
template <>
struct WorldViewAdapter<TMXLoader> {
    /// Loads the map file into the view (TMXLoader::loadMap).
    static bool load(TMXLoader& view, const std::string& path);
    /// Why the view's last load failed (TMXLoader::problem).
    static const std::string& problem(const TMXLoader& view) { return view.problem(); }
    /// Moves the view's tile animations on.
    static void update(TMXLoader& view, int elapsedMs) { view.update(elapsedMs); }
    /// Draws top-level layers first..last (all with -1, -1) of a map placed at (placeX, placeY)
    /// world pixels, through a view of map pixels.
    static void draw(TMXLoader& view, double placeX, double placeY, int first, int last, int viewX,
                     int viewY, int viewW, int viewH);
};

/// A world drawn with OpenGL 1.1 through TMXLoader (see above).
using WorldView = BasicWorldView<TMXLoader>;

}  // namespace quimbara

#endif
