#include "TMXLoader.h"
#include "Log.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iostream>
#include <new>

#include <SDL/SDL_image.h>

#include "TMXReader.h"
#include "TextureManager.h"

namespace {

// The cell under a world coordinate: the quotient rounded down, with no cell
// (-1) when the tile size is not positive or the quotient is not a number.
int cellAt(float position, int tileSize) {
    if (tileSize <= 0) return -1;
    const double cell = std::floor(static_cast<double>(position) / tileSize);
    if (std::isnan(cell)) return -1;
    return static_cast<int>(std::clamp(cell, double(INT_MIN), double(INT_MAX)));
}

// Position in pixels of the n-th cell, without overflowing int.
float cellStart(int n, int tileSize) { return static_cast<float>(int64_t(n) * tileSize); }

// Gives a new sheet the settings a caller may have set on the old one. The
// pivot is the frame's centre again once the new sheet loads.
void carryDrawingSettings(CMultiImage& from, CMultiImage& to) {
    to.setPosition(from.getX(), from.getY());
    to.setScale(from.getScale());
    to.setRotation(from.getRotation());
    to.setXOffset(from.getXOffset());
    to.setYOffset(from.getYOffset());
    to.setXTexOffset(from.getXTexOffset());
    to.setYTexOffset(from.getYTexOffset());
    to.setMirror(from.isMirror() != 0);
}

// The size of a picture in a format only SDL_image reads (TIFF, XPM, PCX,
// ...), which the loader draws since it decodes its images with it.
bool decodedSize(const std::string& path, int& width, int& height) {
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (surface == nullptr) return false;
    width = surface->w;
    height = surface->h;
    SDL_FreeSurface(surface);
    return true;
}

// The tile layers of a layer tree in document order, groups opened.
void collectTileLayers(const std::vector<TMXLayer>& layers, std::vector<const TMXLayer*>& out) {
    for (const TMXLayer& layer : layers) {
        if (layer.type == TMXLayerType::Tiles) out.push_back(&layer);
        collectTileLayers(layer.layers, out);
    }
}

template <typename Match>
const TMXObject* findObjectIn(const std::vector<TMXLayer>& layers, Match match) {
    for (const TMXLayer& layer : layers) {
        for (const TMXObject& object : layer.objects)
            if (match(object)) return &object;
        if (const TMXObject* found = findObjectIn(layer.layers, match)) return found;
    }
    return nullptr;
}

const TMXProperties kNoProperties;
const std::vector<TMXObject> kNoObjects;

}  // namespace

TMXLoader::TMXLoader() : m_State(new State(std::unique_ptr<CMultiImage>(new CMultiImage()))) {
    m_State->renderer.prepare(m_State->map);
}

TMXLoader::~TMXLoader() {}

void TMXLoader::cleanup() { m_State->renderer.release(); }

bool TMXLoader::loadMap(const char* mapName) {
    m_Problem.clear();
    if (mapName == nullptr) {
        m_Problem = "Error loading: no map named";
        return false;
    }
    // Every allocation of the reader is bounded, but the parser's and the
    // images' are not: running out of memory is reported, not thrown.
    try {
        std::unique_ptr<State> state(new State(newFirstSheet()));
        if (!loadInto(mapName, *state)) return false;
        m_State = std::move(state);
        m_Watch.noteLoaded(mapName);
        return true;
    } catch (const std::bad_alloc&) {
        m_Problem = "Warning: not enough memory to load " + std::string(mapName);
        quimbara::log(quimbara::LogLevel::Warning, m_Problem);
        return false;
    }
}

// Pictures are cached by name: those that changed are uploaded anew, while
// the map held keeps drawing the old ones until the new map replaces it.
bool TMXLoader::reloadIfChanged() {
    return m_Watch.reloadIfChanged([this](const std::string& path) {
        for (const std::string& file : m_Watch.changedFiles())
            TextureManager::getInstance()->retireFile(file);
        return loadMap(path.c_str());
    });
}

// A first sheet for a new map, with the drawing settings a caller may have
// set on the current one but none of its frames.
std::unique_ptr<CMultiImage> TMXLoader::newFirstSheet() const {
    std::unique_ptr<CMultiImage> sheet(new CMultiImage());
    if (CMultiImage* current = m_State->renderer.firstSheet())
        carryDrawingSettings(*current, *sheet);
    return sheet;
}

// Reads the map into a fresh state, loading each tileset's sheet as the
// reader reaches its image so that the lines come out in document order.
bool TMXLoader::loadInto(const char* mapName, State& state) {
    TMXReader reader;
    reader.onTilesetImage([&state](const TMXTileset& tileset) {
        return state.renderer.loadTilesetImage(tileset, state.map.tilesets.size() - 1);
    });
    reader.onOtherImageSize(decodedSize);
    const bool read = reader.read(mapName, state.map);
    m_Watch.noteRead(reader.files());
    if (!read) {
        m_Problem = reader.problemWritten()
                        ? "Warning: " + reader.problem()
                        : "Error loading " + std::string(mapName) + ": " + reader.problem();
        return false;
    }
    std::string refusal;
    if (!state.renderer.loadImages(state.map, refusal)) {
        m_Problem = "Warning: " + refusal;
        return false;
    }
    state.map.takeCellSizeFromFirstTileset();
    state.renderer.prepare(state.map);
    collectTileLayers(state.map.layers, state.tileLayers);
    return true;
}

void TMXLoader::draw() {
    if (!m_State->tileLayers.empty()) drawLayer(getNumLayers() - 1);
}

void TMXLoader::drawAllLayers() { m_State->renderer.drawAll(); }

void TMXLoader::drawAllLayers(int viewX, int viewY, int viewW, int viewH) {
    m_State->renderer.drawView(viewX, viewY, viewW, viewH);
}

void TMXLoader::drawLayers(int first, int last, int viewX, int viewY, int viewW, int viewH) {
    m_State->renderer.drawViewLayers(first, last, viewX, viewY, viewW, viewH);
}

bool TMXLoader::drawLayersBetween(const std::string& first, const std::string& last, int viewX,
                                  int viewY, int viewW, int viewH) {
    return m_State->renderer.drawViewBetween(first, last, viewX, viewY, viewW, viewH);
}

void TMXLoader::drawLayer(int layer) {
    if (const TMXLayer* tiles = tileLayer(layer)) m_State->renderer.drawTileLayer(*tiles);
}

void TMXLoader::drawBackground() { m_State->renderer.drawBackground(); }

void TMXLoader::update(int elapsedMs) { m_State->renderer.advanceAnimations(elapsedMs); }

void TMXLoader::getPixelBounds(int& x, int& y, int& w, int& h) const {
    const TMXPixelRect bounds = m_State->renderer.pixelBounds();
    x = bounds.x;
    y = bounds.y;
    w = bounds.width;
    h = bounds.height;
}

bool TMXLoader::setLayerVisible(const std::string& name, bool visible) {
    bool found = false;
    std::vector<std::vector<TMXLayer>*> pending{&m_State->map.layers};
    while (!pending.empty()) {
        std::vector<TMXLayer>& layers = *pending.back();
        pending.pop_back();
        for (TMXLayer& layer : layers) {
            if (layer.name == name) {
                layer.visible = visible;
                found = true;
            }
            pending.push_back(&layer.layers);
        }
    }
    return found;
}

const TMXLayer* TMXLoader::tileLayer(int layer) const {
    if (layer < 0 || layer >= getNumLayers()) return nullptr;
    return m_State->tileLayers[size_t(layer)];
}

std::string TMXLoader::getLayerName(int layer) const {
    const TMXLayer* tiles = tileLayer(layer);
    return tiles != nullptr ? tiles->name : "";
}

int TMXLoader::getLayerIndex(const std::string& name) const {
    for (int i = 0; i < getNumLayers(); ++i)
        if (m_State->tileLayers[size_t(i)]->name == name) return i;
    return -1;
}

void TMXLoader::getCenter(int col, int row, float& x, float& y) const {
    x = cellStart(col, getTileWidth());
    y = cellStart(row, getTileHeight());
}

int TMXLoader::getCell(int col, int row) const { return getCell(getNumLayers() - 1, col, row); }

int TMXLoader::getCell(int layer, int col, int row) const {
    const uint32_t number = TMXGid::number(getGid(layer, col, row));
    return number == 0 ? -1 : static_cast<int>(number - 1);
}

uint32_t TMXLoader::getGid(int layer, int col, int row) const {
    const TMXLayer* tiles = tileLayer(layer);
    return tiles != nullptr ? tiles->gidAt(col, row) : 0;
}

int TMXLoader::getCellFromWorld(float x, float y) const {
    int col = 0, row = 0;
    convertWorldToCell(x, y, col, row);
    return getCell(col, row);
}

void TMXLoader::convertWorldToCell(float x, float y, int& col, int& row) const {
    if (m_State->map.orientation != TMXOrientation::Orthogonal) {
        m_State->renderer.geometry().pixelToCell(x, y, col, row);
        return;
    }
    col = cellAt(x, getTileWidth());
    row = cellAt(y, getTileHeight());
}

const TMXLayer* TMXLoader::findLayer(const std::string& name) const {
    return m_State->map.findLayer(name);
}

const std::vector<TMXObject>& TMXLoader::getObjects(const std::string& group) const {
    const TMXLayer* layer = findLayer(group);
    return layer != nullptr && layer->type == TMXLayerType::Objects ? layer->objects : kNoObjects;
}

const TMXObject* TMXLoader::findObject(int id) const {
    return findObjectIn(m_State->map.layers, [id](const TMXObject& o) { return o.id == id; });
}

const TMXObject* TMXLoader::findObject(const std::string& name) const {
    return findObjectIn(m_State->map.layers,
                        [&name](const TMXObject& o) { return o.name == name; });
}

const TMXTile* TMXLoader::getTileData(uint32_t gid) const {
    const TMXTileset* tileset = m_State->map.tilesetFor(gid);
    if (tileset == nullptr) return nullptr;
    return tileset->tile(static_cast<int>(TMXGid::number(gid) - uint32_t(tileset->firstGid)));
}

const TMXProperties& TMXLoader::getLayerProperties(const std::string& name) const {
    const TMXLayer* layer = findLayer(name);
    return layer != nullptr ? layer->properties : kNoProperties;
}

const TMXProperties& TMXLoader::getTileProperties(uint32_t gid) const {
    const TMXTile* tile = getTileData(gid);
    return tile != nullptr ? tile->properties : kNoProperties;
}

int TMXLoader::getTileSpacing() const {
    return m_State->map.tilesets.empty() ? 0 : m_State->map.tilesets.front().spacing;
}

int TMXLoader::getTilesetMargin() const {
    return m_State->map.tilesets.empty() ? 0 : m_State->map.tilesets.front().margin;
}
