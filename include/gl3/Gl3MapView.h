#ifndef QUIMBARA_GL3MAPVIEW_H
#define QUIMBARA_GL3MAPVIEW_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "../maploader/MapGame.h"
#include "../maploader/TMXGeometry.h"
#include "../maploader/TMXMap.h"

/// \class quimbara::Gl3MapView
/// A map drawn with OpenGL 3.3 core, OpenGL ES 2 or WebGL: the map's
/// pictures are loaded as its own textures, compiled blocks of tile layers
/// are drawn from static vertex buffers and everything else from one dynamic
/// buffer, all with one shader pair.
///
///     quimbara::Gl3MapView view;               // a context must be current
///     if (!view.load("levels/level.tmx")) return;  // view.problem() says why
///     view.update(elapsedMs);
///     view.drawAllLayers(viewX, viewY, viewW, viewH);
///
/// Drawing goes into the current viewport: map pixel (viewX, viewY) at its
/// top-left corner, one map pixel per viewport pixel, unless a projection is
/// set. A relative path is looked for where the editor looks, relative to
/// the folder of the file that names it, and nowhere else
/// (TMXReader::PathRule::BesideNamingFile).
///
/// The view is made, used and destroyed with the same context current. A
/// draw leaves its blending on (source-over: colours by source alpha, alpha
/// by coverage), face culling off, and no program, vertex array or array
/// buffer bound; the viewport, the scissor test and box, and the point size
/// and point sprite switches are the caller's again. Drawing stays inside
/// the caller's viewport and scissor box.
///
/// The game's calls about the map held (layers, cells, cell shapes,
/// collisions, objects, properties) are MapGame's, answered as TMXLoader
/// answers them.
namespace quimbara {

class Camera2D;
class QuadSink;
class TextSetter;
struct LayerSpan;
class Gl3Shapes;

class Gl3MapView : public MapGame {
public:
    /// Compiles the shader pair for the current context (GLSL 3.30 core, or
    /// GLSL ES 1.00 on an ES or WebGL context); problem() says why it could
    /// not, and nothing is drawn then.
    Gl3MapView();
    ~Gl3MapView();
    Gl3MapView(const Gl3MapView&) = delete;
    Gl3MapView& operator=(const Gl3MapView&) = delete;

    /// Reads the map and loads its pictures. False, with one line in
    /// problem(), on anything refused (the file, a part of the map, a picture
    /// that cannot be decoded or uploaded); the map held before stays, and
    /// is drawn as before.
    ///@{
    bool load(const std::string& path);
    /// The project whose property types each load applies to the map
    /// (quimbara::TMXProject, TMXReader::setProject); null (the default)
    /// for none. It takes effect from the next load.
    void setProject(std::shared_ptr<const TMXProject> project);
    const std::string& problem() const;
    /// Where the loads look for a file the map names that is not at its
    /// path (TMXReader::MissingFileHook): a page holding files chosen
    /// loose finds them by name. Nowhere unless set.
    void onMissingFile(TMXReader::MissingFileHook hook);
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
    /// shows it in the viewport (the camera's matrix, then the viewport's
    /// projection or the one set), zoom and turn included, as TMXLoader
    /// draws under Camera2D::apply().
    ///@{
    void drawAllLayers(const Camera2D& camera);
    void drawLayers(int first, int last, const Camera2D& camera);
    bool drawLayersBetween(const std::string& first, const std::string& last,
                           const Camera2D& camera);
    ///@}
    /// Outlines the objects of the first object group of that name, as
    /// TMXLoader::drawObjectShapes outlines them (polylines open, points as
    /// small crosses), in the colour 0xAARRGGBB (quimbara::Gl3Shapes),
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

    /// A projection (column-major, 16 floats) from the view's pixels (map
    /// pixel (viewX, viewY) at (0, 0), y down) to clip space, used instead of
    /// the viewport's own; null goes back to the viewport's.
    void setProjection(const float m[16]);

    /// The map held: empty before the first load that succeeded.
    const TMXMap& map() const;
    /// The picture the editor exports for the map, in map pixels.
    TMXPixelRect pixelBounds() const;
    /// Shows or hides every layer of that name (at any depth); false when no
    /// layer has it.
    bool setLayerVisible(const std::string& name, bool visible);
    /// Shows or hides one layer: the index-th of every kind, depth first in
    /// document order (MapCore::setLayerVisibleAt); false for one outside.
    bool setLayerVisibleAt(int index, bool visible);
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

    void beginDrawing(int originX, int originY);
    void projection(float m[16]) const;
    Gl3Shapes& shapes();

    std::unique_ptr<State> m_State;
};

}  // namespace quimbara

#endif
