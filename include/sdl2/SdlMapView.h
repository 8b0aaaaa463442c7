#ifndef QUIMBARA_SDLMAPVIEW_H
#define QUIMBARA_SDLMAPVIEW_H

#include <memory>
#include <string>

#include "MapGame.h"
#include "TMXGeometry.h"
#include "TMXMap.h"

struct SDL_Renderer;

// A map drawn with SDL2's renderer (SDL_RenderGeometry, SDL 2.0.18 or
// later), on any of its backends, the software one included. The map's
// pictures are decoded with stb_image (no SDL_image, no SDL 1.2) into
// textures of the renderer.
//
//     quimbara::SdlMapView view(renderer);
//     if (!view.load("levels/level.tmx")) puts(view.problem().c_str());
//     view.update(elapsedMs);
//     view.drawAllLayers(viewX, viewY, viewW, viewH);  // map pixel (viewX, viewY) at (0, 0)
//
// Drawing goes to the renderer's current target, under its own scale and
// viewport, one map pixel per target pixel. Paths are resolved as TMXReader
// resolves them ("data/maps/" first, then relative to the file that names
// them). The renderer must outlive the view.
//
// The game's calls about the map held (layers, cells, cell shapes,
// collisions, objects, properties) are MapGame's, answered as TMXLoader
// answers them.
namespace quimbara {

class SdlMapView : public MapGame {
public:
    explicit SdlMapView(SDL_Renderer* renderer);
    ~SdlMapView();
    SdlMapView(const SdlMapView&) = delete;
    SdlMapView& operator=(const SdlMapView&) = delete;

    // Reads the map and loads its pictures. False, with one line in
    // problem(), on anything refused (the file, a part of the map, a picture
    // that cannot be decoded or made a texture); the map held before stays,
    // and is drawn as before.
    bool load(const std::string& path);
    const std::string& problem() const;

    // Moves every tile animation on by that many milliseconds.
    void update(int elapsedMs);

    // Draws what a view (a rectangle of map pixels) sees of every visible
    // layer, layers shifted by their parallax for a view there.
    void drawAllLayers(int viewX, int viewY, int viewW, int viewH);
    // The same for the top-level layers `first` to `last` (a group with its
    // children; clamped; nothing when first > last), so that a game draws
    // its sprites between two calls.
    void drawLayers(int first, int last, int viewX, int viewY, int viewW, int viewH);
    // Draws every visible layer as the editor exports the map's picture
    // (no parallax; tmxrender's pictures), map pixel (left, top) at the
    // target's top-left corner; the target shows width x height of it.
    void drawPicture(int left, int top, int width, int height);

    // The map held: empty before the first load that succeeded.
    const TMXMap& map() const;
    // The picture the editor exports for the map, in map pixels.
    TMXPixelRect pixelBounds() const;
    // Shows or hides every layer of that name (at any depth); false when no
    // layer has it.
    bool setLayerVisible(const std::string& name, bool visible);

private:
    struct State;
    const MapCore& mapCore() const override;

    std::unique_ptr<State> m_State;
};

}  // namespace quimbara

#endif
