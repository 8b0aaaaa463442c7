#include "MapViewCore.h"

#include <new>
#include <vector>

#include "Log.h"

namespace quimbara {

MapViewCore::MapViewCore() : m_Map(new TMXMap()), m_Painter(new MapPainter()) {}

MapViewCore::~MapViewCore() = default;

bool MapViewCore::refuse(const std::string& why) {
    m_Problem = "Warning: " + why;
    log(LogLevel::Warning, m_Problem);
    return false;
}

// Every picture the painter will ask for: each image tileset's sheet, each
// collection tile's picture, each image layer's picture. A sheet that
// cannot be loaded is forgiven when its tileset has no tiles to draw.
bool MapViewCore::loadPictures(const TMXMap& map, MapTextures& textures) {
    for (const TMXTileset& tileset : map.tilesets) {
        if (!tileset.image.empty() && !textures.load(tileset.image) && tileset.tileCount != 0)
            return refuse("tileset image " + tileset.image.path + " cannot be loaded; map refused");
        for (const TMXTile& tile : tileset.tiles)
            if (!tile.image.empty() && !textures.load(tile.image))
                return refuse("tile image " + tile.image.path + " cannot be loaded; map refused");
    }
    for (const TMXLayer* layer : layersDepthFirst(map.layers))
        if (layer->type == TMXLayerType::Image && !layer->image.empty() &&
            !textures.load(layer->image))
            return refuse("image layer image " + layer->image.path +
                          " cannot be loaded; map refused");
    return true;
}

// Every allocation of the reader is bounded, but the parser's and the
// pictures' are not: running out of memory is reported, not thrown.
bool MapViewCore::load(const std::string& path, std::unique_ptr<MapTextures> textures) {
    m_Problem.clear();
    try {
        std::unique_ptr<TMXMap> map(new TMXMap());
        TMXReader reader;
        reader.setLogging(false);
        reader.setPathRule(m_PathRule);
        const bool read = reader.read(path, *map);
        m_Watch.noteRead(reader.files());
        if (!read) {
            m_Problem = reader.problemWritten() ? "Warning: " + reader.problem()
                                                : "Error loading " + path + ": " + reader.problem();
            return false;
        }
        if (!textures) return refuse("no textures to load " + path + " into; map refused");
        if (!loadPictures(*map, *textures)) return false;
        map->takeCellSizeFromFirstTileset();
        std::unique_ptr<MapPainter> painter(new MapPainter());
        painter->prepare(*map, *textures);
        m_Painter = std::move(painter);
        m_Textures = std::move(textures);
        m_Map = std::move(map);
        m_Loaded = true;
        m_Watch.noteLoaded(path);
        return true;
    } catch (const std::bad_alloc&) {
        return refuse("not enough memory to load " + path);
    }
}

namespace {

bool setVisible(std::vector<TMXLayer>& layers, const std::string& name, bool visible) {
    bool found = false;
    for (TMXLayer& layer : layers) {
        if (layer.name == name) {
            layer.visible = visible;
            found = true;
        }
        found = setVisible(layer.layers, name, visible) || found;
    }
    return found;
}

}  // namespace

// Visibility is the one thing of the map the painter lets change.
bool MapViewCore::setLayerVisible(const std::string& name, bool visible) {
    return setVisible(m_Map->layers, name, visible);
}

void MapViewCore::update(int elapsedMs) { m_Painter->advanceAnimations(elapsedMs); }

// The target shows exactly the view, which bounds the copies of a repeated
// image layer too.
void MapViewCore::paint(QuadSink& sink, int first, int last, double viewX, double viewY,
                        double viewW, double viewH) {
    if (!m_Loaded || !(viewW > 0) || !(viewH > 0)) return;
    const PaintRect view{viewX, viewY, viewW, viewH};
    m_Painter->paint(sink, &view, &view, first, last);
}

bool MapViewCore::findSpan(const std::string& first, const std::string& last,
                           LayerSpan& span) const {
    return m_Painter->findSpan(first, last, span);
}

void MapViewCore::paintSpan(QuadSink& sink, const LayerSpan& span, double viewX, double viewY,
                            double viewW, double viewH) {
    if (!m_Loaded || !(viewW > 0) || !(viewH > 0)) return;
    const PaintRect view{viewX, viewY, viewW, viewH};
    m_Painter->paintSpan(sink, &view, &view, span);
}

void MapViewCore::paintPicture(QuadSink& sink, const PaintRect& window) {
    if (m_Loaded) m_Painter->paint(sink, nullptr, &window);
}

}  // namespace quimbara
