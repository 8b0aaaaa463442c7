#include "MapCore.h"

#include <new>
#include <utility>

#include "Log.h"
#include "TMXReader.h"

namespace quimbara {

// One loaded map. The pictures refer to the map: declared last, they are
// dropped first.
struct MapCore::State {
    TMXMap map;
    std::vector<const TMXLayer*> tileLayers;
    std::unique_ptr<TMXGeometry> geometry;
    std::unique_ptr<MapPictures> pictures;
};

namespace {

void collectTileLayers(const std::vector<TMXLayer>& layers, std::vector<const TMXLayer*>& out) {
    for (const TMXLayer* layer : layersDepthFirst(layers))
        if (layer->type == TMXLayerType::Tiles) out.push_back(layer);
}

// Without recursion, since groups may nest deeply.
bool setVisible(std::vector<TMXLayer>& layers, const std::string& name, bool visible) {
    bool found = false;
    std::vector<std::vector<TMXLayer>*> pending{&layers};
    while (!pending.empty()) {
        std::vector<TMXLayer>& level = *pending.back();
        pending.pop_back();
        for (TMXLayer& layer : level) {
            if (layer.name == name) {
                layer.visible = visible;
                found = true;
            }
            pending.push_back(&layer.layers);
        }
    }
    return found;
}

}  // namespace

MapCore::MapCore(std::unique_ptr<MapPictures> pictures) : m_State(new State()) {
    m_State->geometry.reset(new TMXGeometry(m_State->map));
    if (pictures) pictures->prepare(m_State->map);
    m_State->pictures = std::move(pictures);
}

MapCore::~MapCore() = default;

bool MapCore::refuse(const std::string& why) {
    m_Problem = "Warning: " + why;
    log(LogLevel::Warning, m_Problem);
    return false;
}

// Every allocation of the reader is bounded, but the parser's and the
// pictures' are not: running out of memory is reported, not thrown.
bool MapCore::load(const std::string& path, std::unique_ptr<MapPictures> pictures, bool logging) {
    m_Problem.clear();
    try {
        if (!pictures) return refuse("no textures to load " + path + " into; map refused");
        std::unique_ptr<State> state(new State());
        state->pictures = std::move(pictures);
        if (!loadInto(path, *state, logging)) return false;
        m_State = std::move(state);
        m_Watch.noteLoaded(path);
        return true;
    } catch (const std::bad_alloc&) {
        return refuse("not enough memory to load " + path);
    }
}

// Reads the map into a fresh state, loading each tileset's sheet as the
// reader reaches its picture so that the lines come out in document order.
bool MapCore::loadInto(const std::string& path, State& state, bool logging) {
    MapPictures& pictures = *state.pictures;
    TMXReader reader;
    reader.setLogging(logging);
    reader.setPathRule(m_PathRule);
    reader.onMissingFile(m_Missing);
    reader.setProject(m_Project);
    reader.onTilesetImage([&state, &pictures](const TMXTileset& tileset) {
        return pictures.loadTilesetImage(tileset, state.map.tilesets.size() - 1);
    });
    reader.onOtherImageSize([&pictures](const std::string& file, int& width, int& height) {
        return pictures.measureImage(file, width, height);
    });
    const bool read = reader.read(path, state.map);
    m_Watch.noteRead(reader.files());
    if (!read) {
        m_Problem = reader.problemWritten() ? "Warning: " + reader.problem()
                                            : "Error loading " + path + ": " + reader.problem();
        return false;
    }
    std::string refusal;
    if (!loadOtherPictures(state.map, pictures, refusal)) return refuse(refusal);
    state.map.takeCellSizeFromFirstTileset();
    state.geometry.reset(new TMXGeometry(state.map));
    pictures.prepare(state.map);
    collectTileLayers(state.map.layers, state.tileLayers);
    return true;
}

bool MapCore::setLayerVisible(const std::string& name, bool visible) {
    return setVisible(m_State->map.layers, name, visible);
}

// Depth first without recursion: a stack of the levels entered and where
// each one is.
bool MapCore::setLayerVisibleAt(int index, bool visible) {
    std::vector<std::pair<std::vector<TMXLayer>*, size_t>> levels{{&m_State->map.layers, 0}};
    int count = 0;
    while (!levels.empty() && index >= 0) {
        auto& [level, next] = levels.back();
        if (next == level->size()) {
            levels.pop_back();
            continue;
        }
        TMXLayer& layer = (*level)[next++];
        if (count++ == index) {
            layer.visible = visible;
            return true;
        }
        levels.push_back({&layer.layers, 0});
    }
    return false;
}

const TMXMap& MapCore::map() const { return m_State->map; }

const std::vector<const TMXLayer*>& MapCore::tileLayers() const { return m_State->tileLayers; }

const TMXGeometry& MapCore::geometry() const { return *m_State->geometry; }

MapPictures* MapCore::pictures() const { return m_State->pictures.get(); }

}  // namespace quimbara
