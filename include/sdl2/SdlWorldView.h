#ifndef QUIMBARA_SDLWORLDVIEW_H
#define QUIMBARA_SDLWORLDVIEW_H

#include <string>

#include "../maploader/BasicWorldView.h"
#include "SdlMapView.h"

struct SDL_Renderer;

// A world of the map editor drawn with SDL2's renderer, each map through
// its own SdlMapView. Drawing goes to the renderer's current target as an
// SdlMapView's does: world pixel (viewX, viewY) at its top-left corner, one
// world pixel per target pixel (a view's corner is taken to the whole pixel
// at or before it). The renderer must outlive the world view.
//
//   quimbara::SdlWorldView world(renderer);
//   if (!world.load("levels/island.world")) ...   // world.problem() says why
//   // each frame, in world pixels:
//   world.update(elapsedMs);
//   world.drawAllLayers(camX, camY, targetW, targetH);
namespace quimbara {

/// How a world (BasicWorldView) loads, updates and draws its maps with SdlMapView: each map's view
/// placed at its rectangle on the target.
template <>
struct WorldViewAdapter<SdlMapView> {
    /// Loads the map file into the view (SdlMapView::load).
    static bool load(SdlMapView& view, const std::string& path) { return view.load(path); }
    /// Why the view's last load failed.
    static const std::string& problem(const SdlMapView& view) { return view.problem(); }
    /// Moves the view's tile animations on.
    static void update(SdlMapView& view, int elapsedMs) { view.update(elapsedMs); }
    /// Draws top-level layers first..last (all with -1, -1) of a map placed at (placeX, placeY)
    /// world pixels, through a view of map pixels.
    static void draw(SdlMapView& view, double placeX, double placeY, int first, int last, int viewX,
                     int viewY, int viewW, int viewH);
};

/// Each map's view is made with the world view's renderer.
class SdlWorldView : public BasicWorldView<SdlMapView> {
public:
    /// A world whose maps draw with that renderer, which must outlive the world view.
    explicit SdlWorldView(SDL_Renderer* renderer)
        : BasicWorldView([renderer] { return std::make_unique<SdlMapView>(renderer); }) {}
};

}  // namespace quimbara

#endif
