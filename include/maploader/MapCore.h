#ifndef QUIMBARA_MAPCORE_H
#define QUIMBARA_MAPCORE_H

#include <memory>
#include <string>
#include <vector>

#include "MapPictures.h"
#include "ReloadWatch.h"
#include "TMXGeometry.h"
#include "TMXMap.h"
#include "TMXReader.h"

/// \class quimbara::MapCore
/// Holds one map for a face (TMXLoader, MapViewCore and so the map views):
/// the model, its tile layers in the order layer indices count them, its
/// geometry, and the face's pictures of it. Every face reads, swaps and
/// shows or hides layers through this one class, so a rule of loading is
/// written once. It holds no graphics library.
namespace quimbara {

class MapCore {
public:
    /// An empty map (no layers, no tilesets); `pictures`, when given, are
    /// prepared for it and held as the pictures of the empty map.
    explicit MapCore(std::unique_ptr<MapPictures> pictures = nullptr);
    ~MapCore();
    MapCore(const MapCore&) = delete;
    MapCore& operator=(const MapCore&) = delete;

    /// Reads the map (paths as the path rule resolves them), loading each
    /// tileset's sheet into `pictures` as the reader reaches it (so that
    /// lines come out in document order), then every image-collection
    /// tile's picture and every image layer's picture. True replaces the map
    /// and pictures held; false keeps them, drops `pictures`, and says why in
    /// problem(): the "Warning: " line written for a refused map or picture,
    /// or "Error loading <map>: cannot be read or is not well-formed XML" (or
    /// JSON). `logging` says whether the reader writes its element lines,
    /// tileset cuts and grids (its warnings are written either way).
    ///@{
    bool load(const std::string& path, std::unique_ptr<MapPictures> pictures, bool logging);
    const std::string& problem() const { return m_Problem; }
    ///@}
    /// Where the loads look for the files a map names: TMXReader's base
    /// order (data/maps/ first) unless set.
    void setPathRule(TMXReader::PathRule rule) { m_PathRule = rule; }
    /// The project the loads apply to each map (TMXReader::setProject);
    /// null for none.
    void setProject(std::shared_ptr<const TMXProject> project) { m_Project = std::move(project); }
    /// Where the loads look for a named file that is not at its path
    /// (TMXReader::MissingFileHook); nowhere unless set.
    void onMissingFile(TMXReader::MissingFileHook hook) { m_Missing = std::move(hook); }
    /// The files of the map held, for reloading it when they change; every
    /// load keeps it told what it read and which map it took.
    ReloadWatch& reloadWatch() { return m_Watch; }

    /// Shows or hides every layer of that name (of any kind, at any depth);
    /// false when no layer has it. Visibility is the one thing of the map a
    /// face may change while its pictures refer to it.
    bool setLayerVisible(const std::string& name, bool visible);
    /// Shows or hides one layer: the index-th of every kind, counted depth
    /// first in document order (a group before its children), so that
    /// layers sharing a name are told apart; false for an index outside.
    bool setLayerVisibleAt(int index, bool visible);

    /// The map held: empty before the first load that succeeded.
    const TMXMap& map() const;
    /// Its tile layers in document order, groups opened: layer index i of
    /// the game calls is tileLayers()[i].
    const std::vector<const TMXLayer*>& tileLayers() const;
    /// Where the map's cells lie (its orientation, stagger, tile size).
    const TMXGeometry& geometry() const;
    /// The face's pictures of the map held; null when none were given.
    MapPictures* pictures() const;

private:
    struct State;

    bool refuse(const std::string& why);
    bool loadInto(const std::string& path, State& state, bool logging);

    std::unique_ptr<State> m_State;
    std::string m_Problem;
    TMXReader::PathRule m_PathRule = TMXReader::PathRule::DataMapsFirst;
    TMXReader::MissingFileHook m_Missing;
    ReloadWatch m_Watch;
    std::shared_ptr<const TMXProject> m_Project;
};

}  // namespace quimbara

#endif
