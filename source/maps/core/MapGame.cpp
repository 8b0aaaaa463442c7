// The game calls about layers, cells, objects and properties; the collision
// queries and cell shapes are in MapGameCollisions.cpp.
#include "MapGame.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "TMXGid.h"

namespace quimbara {

namespace {

// The cell under a world coordinate: the quotient rounded down, with no cell
// (-1) when the tile size is not positive or the quotient is not a number.
int cellAt(float position, int tileSize) {
    if (tileSize <= 0) return -1;
    // Rounding down rather than towards zero keeps cells left of or above the origin apart from
    // cell 0: with 32-pixel tiles, -1 gives cell -1 and 31.5 gives cell 0.
    const double cell = std::floor(static_cast<double>(position) / tileSize);
    // Tested before the clamp, which would let NaN through to an undefined conversion to int.
    if (std::isnan(cell)) return -1;
    // Infinite or huge quotients end at int's limits, since converting a double outside that range
    // is undefined.
    return static_cast<int>(std::clamp(cell, double(INT_MIN), double(INT_MAX)));
}

// The first match in depth-first layer order wins, whatever the layer's type. The result points
// into the layers passed in, so it lasts no longer than they do.
template <typename Match>
const TMXObject* findObjectIn(const std::vector<TMXLayer>& layers, Match match) {
    for (const TMXLayer* layer : layersDepthFirst(layers))
        for (const TMXObject& object : layer->objects)
            if (match(object)) return &object;
    return nullptr;
}

// Shared empty results that let the getters below return a reference even when nothing is found.
const TMXProperties kNoProperties;
const std::vector<TMXObject> kNoObjects;

}  // namespace

int MapGame::getTileWidth() const { return mapCore().map().tileWidth; }

int MapGame::getTileHeight() const { return mapCore().map().tileHeight; }

int MapGame::getNumMapColumns() const { return mapCore().map().width; }

int MapGame::getNumMapRows() const { return mapCore().map().height; }

const TMXProperties& MapGame::getMapProperties() const { return mapCore().map().properties; }

// Counts tile layers only, with groups flattened; the layer indices taken by the calls below run
// over this same list.
int MapGame::getNumLayers() const { return static_cast<int>(mapCore().tileLayers().size()); }

const TMXLayer* MapGame::tileLayer(int layer) const {
    if (layer < 0 || layer >= getNumLayers()) return nullptr;
    return mapCore().tileLayers()[size_t(layer)];
}

std::string MapGame::getLayerName(int layer) const {
    const TMXLayer* tiles = tileLayer(layer);
    return tiles != nullptr ? tiles->name : "";
}

// With duplicate names the lowest index wins. The -1 for an unknown name can be passed on as a
// layer: tileLayer turns it into null and getGid into 0.
int MapGame::getLayerIndex(const std::string& name) const {
    for (int i = 0; i < getNumLayers(); ++i)
        if (mapCore().tileLayers()[size_t(i)]->name == name) return i;
    return -1;
}

const TMXLayer* MapGame::findLayer(const std::string& name) const {
    return mapCore().map().findLayer(name);
}

// Numbers tiles from 0 across all tilesets, flip flags removed: gid 1 gives 0, gid 5 gives 4, and
// an empty cell gives -1.
int MapGame::getCell(int layer, int col, int row) const {
    const uint32_t number = TMXGid::number(getGid(layer, col, row));
    return number == 0 ? -1 : static_cast<int>(number - 1);
}

// Keeps the flip flags, which tileShapes needs to place a tile's shapes. A layer index out of
// range reads as an empty cell.
uint32_t MapGame::getGid(int layer, int col, int row) const {
    const TMXLayer* tiles = tileLayer(layer);
    return tiles != nullptr ? tiles->gidAt(col, row) : 0;
}

void MapGame::convertWorldToCell(float x, float y, int& col, int& row) const {
    if (mapCore().map().orientation != TMXOrientation::Orthogonal) {
        mapCore().geometry().pixelToCell(x, y, col, row);
        return;
    }
    // The cell is not limited to the map's size, so callers may get negative or too large columns
    // and rows.
    col = cellAt(x, getTileWidth());
    row = cellAt(y, getTileHeight());
}

const std::vector<TMXObject>& MapGame::getObjects(const std::string& group) const {
    const TMXLayer* layer = findLayer(group);
    // A name that leads to a layer of another type gives the empty list too.
    return layer != nullptr && layer->type == TMXLayerType::Objects ? layer->objects : kNoObjects;
}

const TMXObject* MapGame::findObject(int id) const {
    return findObjectIn(mapCore().map().layers, [id](const TMXObject& o) { return o.id == id; });
}

const TMXObject* MapGame::findObject(const std::string& name) const {
    return findObjectIn(mapCore().map().layers,
                        [&name](const TMXObject& o) { return o.name == name; });
}

const TMXTile* MapGame::getTileData(uint32_t gid) const {
    const TMXTileset* tileset = mapCore().map().tilesetFor(gid);
    if (tileset == nullptr) return nullptr;
    // A tile's id counts from its tileset's first gid: with firstGid 101, gid 105 is tile 4. The
    // flags must go before the subtraction.
    return tileset->tile(static_cast<int>(TMXGid::number(gid) - uint32_t(tileset->firstGid)));
}

const TMXTileset* MapGame::getTileset(uint32_t gid) const {
    return mapCore().map().tilesetFor(gid);
}

const TMXProperties& MapGame::getLayerProperties(const std::string& name) const {
    const TMXLayer* layer = findLayer(name);
    return layer != nullptr ? layer->properties : kNoProperties;
}

// Never fails on an unknown gid or a tile without data, so cellsIn can query a property on
// whatever gid it meets.
const TMXProperties& MapGame::getTileProperties(uint32_t gid) const {
    const TMXTile* tile = getTileData(gid);
    return tile != nullptr ? tile->properties : kNoProperties;
}

}  // namespace quimbara
