#ifndef QUIMBARA_BASICWORLDVIEW_H
#define QUIMBARA_BASICWORLDVIEW_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../Log.h"
#include "TMXWorld.h"

/// \class quimbara::BasicWorldView
/// A world of many maps (TMXWorld) drawn through a moving view: each map at
/// its place in world pixels, loaded when it comes within a margin of the
/// view and dropped when it is farther than twice that margin, so memory
/// follows the view and not the world. A map that fails to load is drawn as
/// nothing, reported once, and tried again only when its file changes.
///
/// It is a template over the type that loads and draws one map (TMXLoader
/// for OpenGL 1.1, or any other backend's map view), through
/// WorldViewAdapter<MapView>, which each view type specialises with:
///   static bool load(MapView&, const std::string& path);
///   static const std::string& problem(const MapView&);
///   static void update(MapView&, int elapsedMs);
///   // Draws top-level layers first..last (all with -1, -1) of a map placed
///   // at (placeX, placeY) world pixels, seen through a view of map pixels.
///   static void draw(MapView&, double placeX, double placeY, int first, int last,
///                    int viewX, int viewY, int viewW, int viewH);
/// It includes no graphics library itself; the adapter decides how a map is
/// moved to its place.
namespace quimbara {

class TMXProject;

template <typename MapView>
struct WorldViewAdapter;

/// What an adapter's draw does for a map view that draws in its own pixels:
/// every layer when the range is (-1, -1), else the layers first to last.
template <typename MapView>
void drawMapViewLayers(MapView& view, int first, int last, int viewX, int viewY, int viewW,
                       int viewH) {
    if (first < 0 && last < 0)
        view.drawAllLayers(viewX, viewY, viewW, viewH);
    else
        view.drawLayers(first, last, viewX, viewY, viewW, viewH);
}

template <typename MapView>
class BasicWorldView {
public:
    /// How the world loads, updates and draws one map of the view type.
    using Adapter = WorldViewAdapter<MapView>;
    /// Maps whose rectangle comes within this many world pixels of the view
    /// are loaded; those farther than twice it are dropped.
    static constexpr double kDefaultMargin = 256;
    /// Most maps kept loaded at once: the maps a view sees are loaded before
    /// those only near it (dropping others the view does not see); a view
    /// seeing more draws the first ones of the world's order only.
    static constexpr size_t kDefaultMaxLoaded = 64;
    /// How often (in update milliseconds) failed maps in reach are checked
    /// for a change of their file.
    static constexpr int kRetryCheckMs = 1000;

    /// Makes the view of each map loaded; a view type that needs more than
    /// its default constructor (a renderer, say) is given a maker.
    using MakeView = std::function<std::unique_ptr<MapView>()>;

    BasicWorldView() : m_MakeView([] { return std::make_unique<MapView>(); }) {}
    /// A world whose maps' views are made by makeView (say, with a renderer).
    explicit BasicWorldView(MakeView makeView) : m_MakeView(std::move(makeView)) {}
    BasicWorldView(const BasicWorldView&) = delete;
    BasicWorldView& operator=(const BasicWorldView&) = delete;

    /// Reads a .world file, dropping every map loaded before; false as
    /// TMXWorld::load (the world is then empty).
    bool load(const std::string& worldPath) {
        const bool read = m_World.load(worldPath);
        m_Slots.clear();
        m_Slots.resize(m_World.maps().size());
        m_Loaded = 0;
        return read;
    }
    /// The world read by the last load: its maps and patterns.
    const TMXWorld& world() const { return m_World; }
    /// Why the last load failed, in one line (TMXWorld::problem).
    const std::string& problem() const { return m_World.problem(); }

    /// How near the view (world pixels) a map must come to be loaded; kDefaultMargin until set. A
    /// value that is not a finite number >= 0 is ignored.
    void setMargin(double margin) {
        if (std::isfinite(margin) && margin >= 0) m_Margin = margin;
    }
    /// The most maps kept loaded at once (at least 1); kDefaultMaxLoaded until set.
    void setMaxLoaded(size_t maps) { m_MaxLoaded = std::max<size_t>(maps, 1); }
    /// The project whose property types every map loaded from now on is
    /// given (each map view's setProject); null for none.
    void setProject(std::shared_ptr<const TMXProject> project) { m_Project = std::move(project); }

    /// Advances the animations of every loaded map.
    void update(int elapsedMs) {
        if (elapsedMs > 0) m_SinceCheck += elapsedMs;
        for (Slot& slot : m_Slots)
            if (slot.view) Adapter::update(*slot.view, elapsedMs);
    }

    /// Loads the maps near a view and drops the far ones (the draws do it
    /// themselves).
    void follow(double viewX, double viewY, double viewW, double viewH) {
        if (!(viewW > 0) || !(viewH > 0) || !std::isfinite(viewX) || !std::isfinite(viewY)) return;
        dropFar(viewX, viewY, viewW, viewH);
        const bool check = m_SinceCheck >= kRetryCheckMs;
        if (check) m_SinceCheck = 0;
        // The maps the view sees come first: maps only near it must not
        // take the places the cap leaves and hole the picture.
        std::vector<const WorldMap*> seen, near;
        m_World.mapsIn(viewX, viewY, viewW, viewH, seen);
        makeRoomFor(seen);
        for (const WorldMap* map : seen) bringIn(indexOf(map), check);
        m_World.mapsIn(viewX - m_Margin, viewY - m_Margin, viewW + 2 * m_Margin,
                       viewH + 2 * m_Margin, near);
        for (const WorldMap* map : near) bringIn(indexOf(map), check);
    }

    /// Draws every visible layer of the maps a view of world pixels sees.
    void drawAllLayers(double viewX, double viewY, double viewW, double viewH) {
        drawLayers(-1, -1, viewX, viewY, viewW, viewH);
    }
    /// Draws the top-level layers first..last of each map the view sees (as
    /// the map view's drawLayers); -1, -1 draws them all.
    void drawLayers(int first, int last, double viewX, double viewY, double viewW, double viewH) {
        follow(viewX, viewY, viewW, viewH);
        std::vector<const WorldMap*> seen;
        m_World.mapsIn(viewX, viewY, viewW, viewH, seen);
        for (const WorldMap* map : seen) {
            Slot& slot = m_Slots[indexOf(map)];
            if (!slot.view) continue;
            Adapter::draw(*slot.view, map->x, map->y, first, last, whole(viewX - map->x),
                          whole(viewY - map->y), whole(std::ceil(viewW) + 1),
                          whole(std::ceil(viewH) + 1));
        }
    }

    /// How many maps are loaded now.
    size_t loadedCount() const { return m_Loaded; }
    /// Whether one of maps() is loaded now.
    bool isLoaded(size_t map) const { return map < m_Slots.size() && m_Slots[map].view; }
    /// The loaded view of one of maps(); null when it is not loaded.
    MapView* mapView(size_t map) { return isLoaded(map) ? m_Slots[map].view.get() : nullptr; }

private:
    using Stamp = std::filesystem::file_time_type;
    struct Slot {
        std::unique_ptr<MapView> view;
        bool failed = false;
        Stamp stamp{};
    };

    static int whole(double value) {
        return static_cast<int>(std::max(-2147483647.0, std::min(2147483647.0, std::floor(value))));
    }
    size_t indexOf(const WorldMap* map) const {
        return static_cast<size_t>(map - m_World.maps().data());
    }
    static Stamp stampOf(const std::string& path) {
        std::error_code error;
        const Stamp stamp = std::filesystem::last_write_time(path, error);
        return error ? Stamp{} : stamp;
    }

    /// Drops loaded maps the view does not see while the cap would keep out
    /// a map it sees.
    void makeRoomFor(const std::vector<const WorldMap*>& seen) {
        std::vector<bool> isSeen(m_Slots.size(), false);
        size_t missing = 0;
        for (const WorldMap* map : seen) {
            const size_t index = indexOf(map);
            isSeen[index] = true;
            if (!m_Slots[index].view && !m_Slots[index].failed) ++missing;
        }
        for (size_t i = 0; i < m_Slots.size() && m_Loaded + missing > m_MaxLoaded; ++i) {
            if (!m_Slots[i].view || isSeen[i]) continue;
            m_Slots[i].view.reset();
            --m_Loaded;
        }
    }

    void bringIn(size_t index, bool check) {
        Slot& slot = m_Slots[index];
        if (slot.view || m_Loaded >= m_MaxLoaded) return;
        const WorldMap& map = m_World.maps()[index];
        if (slot.failed && (!check || stampOf(map.path) == slot.stamp)) return;
        std::unique_ptr<MapView> view = m_MakeView();
        view->setProject(m_Project);
        const Stamp stamp = stampOf(map.path);
        if (!Adapter::load(*view, map.path)) {
            if (!slot.failed)
                log(LogLevel::Warning, "Warning: world map " + map.path + " cannot be loaded (" +
                                           Adapter::problem(*view) +
                                           "); drawn as nothing until its file changes");
            slot.failed = true;
            slot.stamp = stamp;
            return;
        }
        slot.failed = false;
        slot.view = std::move(view);
        ++m_Loaded;
    }

    void dropFar(double viewX, double viewY, double viewW, double viewH) {
        const double reach = 2 * m_Margin;
        const std::vector<WorldMap>& maps = m_World.maps();
        for (size_t i = 0; i < m_Slots.size() && m_Loaded > 0; ++i) {
            if (!m_Slots[i].view) continue;
            const WorldMap& map = maps[i];
            const bool far = map.x > viewX + viewW + reach || map.x + map.width < viewX - reach ||
                             map.y > viewY + viewH + reach || map.y + map.height < viewY - reach;
            if (!far) continue;
            m_Slots[i].view.reset();
            --m_Loaded;
        }
    }

    MakeView m_MakeView;
    std::shared_ptr<const TMXProject> m_Project;
    TMXWorld m_World;
    std::vector<Slot> m_Slots;  // one per map of the world
    size_t m_Loaded = 0;
    size_t m_MaxLoaded = kDefaultMaxLoaded;
    double m_Margin = kDefaultMargin;
    int m_SinceCheck = 0;
};

}  // namespace quimbara

#endif
