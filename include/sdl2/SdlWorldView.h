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

template <>
struct WorldViewAdapter<SdlMapView> {
    static bool load(SdlMapView& view, const std::string& path) { return view.load(path); }
    static const std::string& problem(const SdlMapView& view) { return view.problem(); }
    static void update(SdlMapView& view, int elapsedMs) { view.update(elapsedMs); }
    static void draw(SdlMapView& view, double placeX, double placeY, int first, int last, int viewX,
                     int viewY, int viewW, int viewH);
};

// Each map's view is made with the world view's renderer.
class SdlWorldView : public BasicWorldView<SdlMapView> {
public:
    explicit SdlWorldView(SDL_Renderer* renderer)
        : BasicWorldView([renderer] { return std::make_unique<SdlMapView>(renderer); }) {}
};

}  // namespace quimbara

#endif
