#ifndef QUIMBARA_SDLMAPVIEW_H
#define QUIMBARA_SDLMAPVIEW_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "../maploader/MapGame.h"
#include "../maploader/TMXGeometry.h"
#include "../maploader/TMXMap.h"

struct SDL_Renderer;

namespace quimbara {
class Camera2D;
class QuadSink;
class TextSetter;
struct LayerSpan;
}  // namespace quimbara

/// \class quimbara::SdlMapView
/// A map drawn with SDL2's renderer (SDL_RenderGeometry, SDL 2.0.18 or
/// later), on any of its backends, the software one included. The map's
/// pictures are decoded with stb_image (no SDL_image, no SDL 1.2) into
/// textures of the renderer.
///
///     quimbara::SdlMapView view(renderer);
///     if (!view.load("levels/level.tmx")) return;  // view.problem() says why
///     view.update(elapsedMs);
///     view.drawAllLayers(viewX, viewY, viewW, viewH);  // map pixel (viewX, viewY) at (0, 0)
///
/// Drawing goes to the renderer's current target, under its own scale and
/// viewport, one map pixel per target pixel. A relative path is looked for
/// where the editor looks, relative to the folder of the file that names it,
/// and nowhere else (TMXReader::PathRule::BesideNamingFile). The renderer
/// must outlive the view.
///
/// The game's calls about the map held (layers, cells, cell shapes,
/// collisions, objects, properties) are MapGame's, answered as TMXLoader
/// answers them.
namespace quimbara {

class SdlMapView : public MapGame {
public:
    /// A view with no map yet, drawing with that renderer (which must outlive it).
    explicit SdlMapView(SDL_Renderer* renderer);
    ~SdlMapView();
    SdlMapView(const SdlMapView&) = delete;
    SdlMapView& operator=(const SdlMapView&) = delete;

    /// Reads the map and loads its pictures. False, with one line in
    /// problem(), on anything refused (the file, a part of the map, a picture
    /// that cannot be decoded or made a texture); the map held before stays,
    /// and is drawn as before.
    ///@{
    bool load(const std::string& path);
    /// The project whose property types each load applies to the map
    /// (quimbara::TMXProject, TMXReader::setProject); null (the default)
    /// for none. It takes effect from the next load.
    void setProject(std::shared_ptr<const TMXProject> project);
    const std::string& problem() const;
    ///@}
    /// Loads the map again when its file or a file it names (tilesets,
    /// templates, pictures) has changed on disk since the load; true when the
    /// new map took the old one's place. A reload that fails keeps the old
    /// map drawn and says why in problem(); it is tried again only once one
    /// of those files changes again. Cheap enough to call every frame: the
    /// files are looked at a few times a second (quimbara::ReloadWatch).
    bool reloadIfChanged();

    /// Moves every tile animation on by that many milliseconds.
    void update(int elapsedMs);

    /// Draws what a view (a rectangle of map pixels) sees of every visible
    /// layer, layers shifted by their parallax for a view there.
    void drawAllLayers(int viewX, int viewY, int viewW, int viewH);
    /// The same for the top-level layers `first` to `last` (a group with its
    /// children; clamped; nothing when first > last), so that a game draws
    /// its sprites between two calls.
    void drawLayers(int first, int last, int viewX, int viewY, int viewW, int viewH);
    /// Draws the visible layers from the one named `first` to the one named
    /// `last`, both included, in the map's depth-first document order (names
    /// at any depth; naming a group draws its children), each with what its
    /// groups give it, exactly as drawAllLayers draws them: drawing from A
    /// to X, then from the layer after X (after X's last layer, for a group)
    /// to B, gives the picture of A to B. Of several layers sharing a name,
    /// the first in document order is meant. A group spans itself and its
    /// children: the layers drawn run from where `first` begins to where
    /// `last` ends. False, drawing nothing, when a name is empty or unknown
    /// or `first` begins after `last` ends; true otherwise, even when
    /// nothing of them is in view.
    bool drawLayersBetween(const std::string& first, const std::string& last, int viewX, int viewY,
                           int viewW, int viewH);
    /// The same through a camera: the view painted is the camera's
    /// (Camera2D::pixelView), and each map pixel lands where the camera
    /// shows it on the target, zoom and turn included, as TMXLoader draws
    /// under Camera2D::apply(). Quads the camera scales or turns are drawn
    /// on the CPU as OpenGL's rasteriser draws them (see SdlSink).
    ///@{
    void drawAllLayers(const Camera2D& camera);
    void drawLayers(int first, int last, const Camera2D& camera);
    bool drawLayersBetween(const std::string& first, const std::string& last,
                           const Camera2D& camera);
    ///@}
    /// Outlines the objects of the first object group of that name, as
    /// TMXLoader::drawObjectShapes outlines them (polylines open, points as
    /// small crosses), in the colour 0xAARRGGBB (quimbara::SdlShapes),
    /// placed as drawAllLayers with that view or camera places the map.
    /// Nothing for an unknown group or a view of no area.
    ///@{
    void drawObjectShapes(const std::string& group, uint32_t argb, int viewX, int viewY, int viewW,
                          int viewH);
    void drawObjectShapes(const std::string& group, uint32_t argb, const Camera2D& camera);
    ///@}
    /// Draws every visible layer as the editor exports the map's picture
    /// (no parallax; tmxrender's pictures), map pixel (left, top) at the
    /// target's top-left corner; the target shows width x height of it.
    void drawPicture(int left, int top, int width, int height);

    /// The map held: empty before the first load that succeeded.
    const TMXMap& map() const;
    /// The picture the editor exports for the map, in map pixels.
    TMXPixelRect pixelBounds() const;
    /// Shows or hides every layer of that name (at any depth); false when no
    /// layer has it.
    bool setLayerVisible(const std::string& name, bool visible);
    /// Draws the text objects of the maps loaded from now on with `setter`
    /// (a MapTextSetter, from Quimbara::maptext), which must outlive them;
    /// null, as by default, leaves text objects out.
    void setTextSetter(TextSetter* setter);

private:
    struct State;
    const MapCore& mapCore() const override;

    /// Paints, with `paint` (given the sink and the view in map pixels),
    /// what a camera sees, each map pixel where the camera shows it.
    using Painting =
        std::function<void(QuadSink& sink, int viewX, int viewY, int viewW, int viewH)>;
    void paintThrough(const Camera2D& camera, const Painting& paint);
    /// The same with one map pixel per target pixel, map pixel (viewX,
    /// viewY) at the target's top-left corner.
    void paintAt(int viewX, int viewY, int viewW, int viewH, const Painting& paint);
    /// What drawLayers and drawLayersBetween paint, through a view or a
    /// camera alike.
    Painting layers(int first, int last);
    Painting stretch(const LayerSpan& span);

    std::unique_ptr<State> m_State;
};

}  // namespace quimbara

#endif
