#ifndef QUIMBARA_GL3WORLDVIEW_H
#define QUIMBARA_GL3WORLDVIEW_H

#include <string>

#include "../maploader/BasicWorldView.h"
#include "Gl3MapView.h"

// A world of the map editor drawn with OpenGL 3.3 core, OpenGL ES 2 or
// WebGL, each map through its own Gl3MapView. Drawing goes into the current
// viewport as a Gl3MapView's does: world pixel (viewX, viewY) at its
// top-left corner, one world pixel per viewport pixel (a view's corner is
// taken to the whole pixel at or before it). Loading and drawing need the
// same current context, as the map views' do.
//
//   quimbara::Gl3WorldView world;
//   if (!world.load("levels/island.world")) ...   // world.problem() says why
//   // each frame, in world pixels:
//   world.update(elapsedMs);
//   world.drawAllLayers(camX, camY, viewportW, viewportH);
namespace quimbara {

/// How a world (BasicWorldView) loads, updates and draws its maps with Gl3MapView: each map's view
/// placed at its rectangle in the viewport.
template <>
struct WorldViewAdapter<Gl3MapView> {
    /// Loads the map file into the view (Gl3MapView::load).
    static bool load(Gl3MapView& view, const std::string& path) { return view.load(path); }
    /// Why the view's last load failed.
    static const std::string& problem(const Gl3MapView& view) { return view.problem(); }
    /// Moves the view's tile animations on.
    static void update(Gl3MapView& view, int elapsedMs) { view.update(elapsedMs); }
    /// Draws top-level layers first..last (all with -1, -1) of a map placed at (placeX, placeY)
    /// world pixels, through a view of map pixels.
    static void draw(Gl3MapView& view, double placeX, double placeY, int first, int last, int viewX,
                     int viewY, int viewW, int viewH);
};

/// A world drawn with OpenGL 3.3 or ES 2 through Gl3MapView (see above).
using Gl3WorldView = BasicWorldView<Gl3MapView>;

}  // namespace quimbara

#endif
