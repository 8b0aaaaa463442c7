#ifndef QUIMBARA_SDLWORLDVIEW_H
#define QUIMBARA_SDLWORLDVIEW_H

#include <string>

#include "BasicWorldView.h"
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

// One map of an SdlWorldView. BasicWorldView makes its map views without
// arguments, so this one takes the renderer of the SdlWorldView loading
// maps on this thread at that moment; one made anywhere else has none, and
// refuses to load the pictures of a map.
class SdlWorldMap : public SdlMapView {
public:
    SdlWorldMap();
};

template <>
struct WorldViewAdapter<SdlWorldMap> {
    static bool load(SdlWorldMap& view, const std::string& path) { return view.load(path); }
    static const std::string& problem(const SdlWorldMap& view) { return view.problem(); }
    static void update(SdlWorldMap& view, int elapsedMs) { view.update(elapsedMs); }
    static void draw(SdlWorldMap& view, double placeX, double placeY, int first, int last,
                     int viewX, int viewY, int viewW, int viewH);
};

// BasicWorldView's calls, those that may load maps lending them the
// renderer (hence private inheritance: no call reaches the base's loading
// without it).
class SdlWorldView : private BasicWorldView<SdlWorldMap> {
    using Base = BasicWorldView<SdlWorldMap>;

public:
    explicit SdlWorldView(SDL_Renderer* renderer) : m_Renderer(renderer) {}

    using Base::isLoaded;
    using Base::kDefaultMargin;
    using Base::kDefaultMaxLoaded;
    using Base::kRetryCheckMs;
    using Base::load;
    using Base::loadedCount;
    using Base::mapView;
    using Base::problem;
    using Base::setMargin;
    using Base::setMaxLoaded;
    using Base::update;
    using Base::world;

    void follow(double viewX, double viewY, double viewW, double viewH);
    void drawAllLayers(double viewX, double viewY, double viewW, double viewH);
    void drawLayers(int first, int last, double viewX, double viewY, double viewW, double viewH);

private:
    SDL_Renderer* m_Renderer;
};

}  // namespace quimbara

#endif
