#ifndef QUIMBARA_MAPVIEWCORE_H
#define QUIMBARA_MAPVIEWCORE_H

#include <climits>
#include <memory>
#include <string>

#include "../maploader/MapCore.h"
#include "MapPainter.h"
#include "QuadSink.h"
#include "../maploader/TMXMap.h"

/// \class quimbara::MapViewCore
/// What every backend's map view (Gl3MapView, SdlMapView) does the same way:
/// reading a map, having the backend load each picture it names, replacing
/// the map held only when all of that succeeded (through MapCore, as
/// TMXLoader does), moving its animations on and painting a view of its
/// layers into the backend's sink. It holds no graphics library.
namespace quimbara {

/// A backend's textures for one map. The view core makes the backend load
/// every picture of a new map into a fresh set, and drops the set with the
/// map it belongs to.
class MapTextures : public TextureSource {
public:
    /// Loads the image's picture (once per file and transparent colour);
    /// false when it cannot be decoded or uploaded.
    virtual bool load(const TMXImage& image) = 0;
};

class MapViewCore {
public:
    MapViewCore();
    ~MapViewCore();
    MapViewCore(const MapViewCore&) = delete;
    MapViewCore& operator=(const MapViewCore&) = delete;

    /// Reads the map (paths by the path rule set) and loads its
    /// pictures into `textures`. True replaces the map and textures held;
    /// false keeps them, drops `textures`, and says why in problem(): the
    /// "Warning: " line written for a refused map or picture, or "Error
    /// loading <map>: cannot be read or is not well-formed XML" (or JSON).
    ///@{
    bool load(const std::string& path, std::unique_ptr<MapTextures> textures);
    const std::string& problem() const { return m_Core.problem(); }
    ///@}
    /// Where the loads look for the files a map names (TMXReader's rule
    /// unless set).
    void setPathRule(TMXReader::PathRule rule) { m_Core.setPathRule(rule); }
    /// The project the loads apply to each map (MapCore::setProject).
    void setProject(std::shared_ptr<const TMXProject> project) {
        m_Core.setProject(std::move(project));
    }
    /// Draws the text objects of the maps loaded from now on with `setter`
    /// (see MapPainter), which must outlive them; null, as by default,
    /// leaves text objects out.
    void setTextSetter(TextSetter* setter) { m_TextSetter = setter; }
    /// Where the loads look for a named file that is not at its path (see
    /// MapCore::onMissingFile).
    void onMissingFile(TMXReader::MissingFileHook hook) { m_Core.onMissingFile(std::move(hook)); }
    /// The files of the map held, for reloading it when they change; the
    /// loads keep it told.
    ReloadWatch& reloadWatch() { return m_Core.reloadWatch(); }

    /// Moves every tile animation on by that many milliseconds.
    void update(int elapsedMs);
    /// Paints the visible top-level layers `first` to `last` (clamped; a
    /// group with its children) that reach into the view, a rectangle of
    /// map pixels; nothing for a view of no area or before a load.
    void paint(QuadSink& sink, int first, int last, double viewX, double viewY, double viewW,
               double viewH);
    /// The stretch of layers from the one named `first` to the one named
    /// `last` (see MapPainter::findSpan); false, before a load too, when
    /// the names give none.
    bool findSpan(const std::string& first, const std::string& last, LayerSpan& span) const;
    /// Paints the visible layers of the stretch that reach into the view,
    /// as paint() paints them; nothing for a view of no area.
    void paintSpan(QuadSink& sink, const LayerSpan& span, double viewX, double viewY, double viewW,
                   double viewH);
    /// Paints every visible layer as the editor's exported picture shows
    /// it: at its map pixel coordinates, with no parallax. `window` is the
    /// part the target shows.
    void paintPicture(QuadSink& sink, const PaintRect& window);

    /// The picture the editor exports for the map held, in map pixels.
    TMXPixelRect pixelBounds() const;
    /// Shows or hides every layer of that name (at any depth); false when no
    /// layer has it.
    bool setLayerVisible(const std::string& name, bool visible);
    /// Shows or hides one layer by its depth-first index (see
    /// MapCore::setLayerVisibleAt).
    bool setLayerVisibleAt(int index, bool visible) {
        return m_Core.setLayerVisibleAt(index, visible);
    }

    /// The map held (empty before the first load that succeeded).
    const TMXMap& map() const { return m_Core.map(); }
    /// The textures of the map held; null before the first load.
    MapTextures* textures() const;
    /// What holds the map: what a view's game calls (MapGame) answer from.
    const MapCore& mapCore() const { return m_Core; }

private:
    class Pictures;
    Pictures* pictures() const;

    MapCore m_Core;
    TextSetter* m_TextSetter = nullptr;
};

}  // namespace quimbara

#endif
