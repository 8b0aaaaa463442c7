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

template <>
struct WorldViewAdapter<Gl3MapView> {
    static bool load(Gl3MapView& view, const std::string& path) { return view.load(path); }
    static const std::string& problem(const Gl3MapView& view) { return view.problem(); }
    static void update(Gl3MapView& view, int elapsedMs) { view.update(elapsedMs); }
    static void draw(Gl3MapView& view, double placeX, double placeY, int first, int last, int viewX,
                     int viewY, int viewW, int viewH);
};

using Gl3WorldView = BasicWorldView<Gl3MapView>;

}  // namespace quimbara

#endif
