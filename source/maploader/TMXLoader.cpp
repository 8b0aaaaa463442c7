#include "TMXLoader.h"

#include <cstdint>

#include "TextureManager.h"

namespace {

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

}  // namespace

// An empty map, drawn by a renderer with an empty first sheet.
TMXLoader::TMXLoader()
    : m_Core(std::unique_ptr<TMXRenderer>(
          new TMXRenderer(std::unique_ptr<CMultiImage>(new CMultiImage())))) {}

TMXLoader::~TMXLoader() {}

void TMXLoader::cleanup() { renderer().release(); }

// The core reads the map with the reader's lines on, loading each
// tileset's sheet as the reader reaches it so that the lines come out in
// document order.
void TMXLoader::setProject(std::shared_ptr<const quimbara::TMXProject> project) {
    m_Core.setProject(std::move(project));
}

bool TMXLoader::loadMap(const char* mapName) {
    m_Problem.clear();
    if (mapName == nullptr) {
        m_Problem = "Error loading: no map named";
        return false;
    }
    std::unique_ptr<TMXRenderer> pictures(new TMXRenderer(newFirstSheet()));
    pictures->setTextSetter(m_TextSetter);
    const bool loaded = m_Core.load(mapName, std::move(pictures), true);
    m_Problem = m_Core.problem();
    return loaded;
}

// Pictures are cached by name: those that changed are uploaded anew, while
// the map held keeps drawing the old ones until the new map replaces it.
bool TMXLoader::reloadIfChanged() {
    quimbara::ReloadWatch& watch = m_Core.reloadWatch();
    return watch.reloadIfChanged([this, &watch](const std::string& path) {
        for (const std::string& file : watch.changedFiles())
            TextureManager::getInstance()->retireFile(file);
        return loadMap(path.c_str());
    });
}

// A first sheet for a new map, with the drawing settings a caller may have
// set on the current one but none of its frames.
std::unique_ptr<CMultiImage> TMXLoader::newFirstSheet() const {
    std::unique_ptr<CMultiImage> sheet(new CMultiImage());
    if (CMultiImage* current = renderer().firstSheet()) carryDrawingSettings(*current, *sheet);
    return sheet;
}

void TMXLoader::draw() {
    if (getNumLayers() > 0) drawLayer(getNumLayers() - 1);
}

void TMXLoader::drawAllLayers() { renderer().drawAll(); }

void TMXLoader::drawAllLayers(int viewX, int viewY, int viewW, int viewH) {
    renderer().drawView(viewX, viewY, viewW, viewH);
}

void TMXLoader::drawLayers(int first, int last, int viewX, int viewY, int viewW, int viewH) {
    renderer().drawViewLayers(first, last, viewX, viewY, viewW, viewH);
}

bool TMXLoader::drawLayersBetween(const std::string& first, const std::string& last, int viewX,
                                  int viewY, int viewW, int viewH) {
    return renderer().drawViewBetween(first, last, viewX, viewY, viewW, viewH);
}

void TMXLoader::drawLayer(int layer) {
    if (const TMXLayer* tiles = tileLayer(layer)) renderer().drawTileLayer(*tiles);
}

void TMXLoader::drawBackground() { renderer().drawBackground(); }

void TMXLoader::update(int elapsedMs) { renderer().advanceAnimations(elapsedMs); }

void TMXLoader::getPixelBounds(int& x, int& y, int& w, int& h) const {
    const TMXPixelRect bounds = renderer().pixelBounds();
    x = bounds.x;
    y = bounds.y;
    w = bounds.width;
    h = bounds.height;
}

bool TMXLoader::setLayerVisible(const std::string& name, bool visible) {
    return m_Core.setLayerVisible(name, visible);
}

void TMXLoader::getCenter(int col, int row, float& x, float& y) const {
    x = cellStart(col, getTileWidth());
    y = cellStart(row, getTileHeight());
}

int TMXLoader::getCell(int col, int row) const { return getCell(getNumLayers() - 1, col, row); }

int TMXLoader::getCellFromWorld(float x, float y) const {
    int col = 0, row = 0;
    convertWorldToCell(x, y, col, row);
    return getCell(col, row);
}

int TMXLoader::getTileSpacing() const {
    return getMap().tilesets.empty() ? 0 : getMap().tilesets.front().spacing;
}

int TMXLoader::getTilesetMargin() const {
    return getMap().tilesets.empty() ? 0 : getMap().tilesets.front().margin;
}
