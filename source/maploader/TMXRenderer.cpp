#include "TMXRenderer.h"

#include <algorithm>
#include <iostream>

namespace {

// The flips of a tile as the sheet draws them: first mirrored left to right
// (or not), then turned clockwise by quarter turns about its centre.
struct Turn {
    int quarterTurns;
    bool mirror;
};

// The diagonal flip (x and y swapped) comes first, then the horizontal and
// vertical flips. A swap is a mirror followed by three quarter turns, a
// vertical flip a mirror followed by a half turn.
Turn turnFor(uint32_t gid) {
    static const Turn kTurns[8] = {
        {0, false},  // none
        {2, true},   // vertical
        {0, true},   // horizontal
        {2, false},  // horizontal + vertical
        {3, true},   // diagonal
        {3, false},  // diagonal + vertical
        {1, false},  // diagonal + horizontal
        {1, true},   // diagonal + horizontal + vertical
    };
    const int index = ((gid & TMXGid::FlipDiagonal) ? 4 : 0) +
                      ((gid & TMXGid::FlipHorizontal) ? 2 : 0) +
                      ((gid & TMXGid::FlipVertical) ? 1 : 0);
    return kTurns[index];
}

// Position in pixels of the n-th cell, without overflowing.
float cellStart(int64_t n, int tileSize) { return static_cast<float>(n * tileSize); }

// Loads an image as a sheet of frames, with its tileset's transparent colour.
bool loadSheet(CMultiImage& sheet, const TMXImage& image, int w, int h, int spacing, int margin,
               int columns, int rows) {
    if (image.trans) sheet.setColorKey(*image.trans);
    const bool loaded = sheet.loadMultiImage(image.path.c_str(), w, h, spacing, spacing, margin,
                                             margin, columns, rows, columns * rows);
    sheet.clearColorKey();
    return loaded;
}

}  // namespace

TMXRenderer::TMXRenderer(std::unique_ptr<CMultiImage> firstSheet)
    : m_FirstSheet(std::move(firstSheet)) {}

TMXRenderer::Art& TMXRenderer::artFor(size_t index) {
    if (m_Art.size() <= index) m_Art.resize(index + 1);
    return m_Art[index];
}

bool TMXRenderer::loadTilesetImage(const TMXTileset& tileset, size_t index) {
    Art& art = artFor(index);
    if (index == 0) {
        art.sheet = m_FirstSheet.get();
    } else {
        art.ownSheet.reset(new CMultiImage());
        art.sheet = art.ownSheet.get();
    }
    const int rows = tileset.columns > 0 ? tileset.tileCount / tileset.columns : 0;
    const bool loaded = loadSheet(*art.sheet, tileset.image, tileset.tileWidth,
                                  tileset.tileHeight, tileset.spacing, tileset.margin,
                                  tileset.columns, rows);
    art.frames = loaded ? art.sheet->getFrameCount() : 0;
    return loaded || tileset.tileCount == 0;
}

bool TMXRenderer::loadCollections(const TMXMap& map) {
    for (size_t i = 0; i < map.tilesets.size(); ++i) {
        const TMXTileset& tileset = map.tilesets[i];
        if (!tileset.isCollection()) continue;
        Art& art = artFor(i);
        for (const TMXTile& tile : tileset.tiles) {
            art.tileSheets.emplace_back();
            if (tile.image.empty()) continue;
            std::unique_ptr<CMultiImage> sheet(new CMultiImage());
            const int w = tile.image.width, h = tile.image.height;
            if (!loadSheet(*sheet, tile.image, w, h, 0, 0, 1, 1)) {
                std::cout << "Warning: tile image " << tile.image.path
                          << " cannot be loaded; map refused" << std::endl;
                return false;
            }
            art.tileSheets.back() = std::move(sheet);
        }
    }
    return true;
}

void TMXRenderer::prepare(const TMXMap& map) {
    m_CellWidth = map.tileWidth;
    m_CellHeight = map.tileHeight;
    if (!map.tilesets.empty()) {
        if (m_CellWidth <= 0) m_CellWidth = map.tilesets.front().tileWidth;
        if (m_CellHeight <= 0) m_CellHeight = map.tilesets.front().tileHeight;
    }
    artFor(map.tilesets.empty() ? 0 : map.tilesets.size() - 1);
    m_ByFirstGid.clear();
    for (size_t i = 0; i < map.tilesets.size(); ++i) m_ByFirstGid.push_back(i);
    std::stable_sort(m_ByFirstGid.begin(), m_ByFirstGid.end(), [&map](size_t a, size_t b) {
        return map.tilesets[a].firstGid < map.tilesets[b].firstGid;
    });
}

void TMXRenderer::release() {
    m_Art.clear();
    m_ByFirstGid.clear();
    m_FirstSheet.reset();
}

// The tileset with the largest firstGid not above the tile number.
const TMXTileset* TMXRenderer::tilesetFor(const TMXMap& map, uint32_t number,
                                          size_t& index) const {
    auto after = std::upper_bound(
        m_ByFirstGid.begin(), m_ByFirstGid.end(), number,
        [&map](uint32_t n, size_t i) { return int64_t(n) < map.tilesets[i].firstGid; });
    if (after == m_ByFirstGid.begin()) return nullptr;
    index = *(after - 1);
    return &map.tilesets[index];
}

void TMXRenderer::drawTileLayer(const TMXMap& map, const TMXLayer& layer) {
    if (layer.chunks.empty()) {
        for (int row = 0; row < layer.height; ++row)
            for (int col = 0; col < layer.width; ++col)
                drawCell(map, layer.gids[size_t(row) * size_t(layer.width) + size_t(col)],
                         layer.x + col, layer.y + row);
        return;
    }
    for (const TMXChunk& chunk : layer.chunks)
        for (int row = 0; row < chunk.height; ++row)
            for (int col = 0; col < chunk.width; ++col)
                drawCell(map, chunk.gids[size_t(row) * size_t(chunk.width) + size_t(col)],
                         int64_t(chunk.x) + col, int64_t(chunk.y) + row);
}

// A gid beyond its tileset's tiles, or a collection tile without a picture,
// names nothing to draw.
void TMXRenderer::drawCell(const TMXMap& map, uint32_t gid, int64_t col, int64_t row) {
    const uint32_t number = TMXGid::number(gid);
    size_t index = 0;
    const TMXTileset* tileset = number != 0 ? tilesetFor(map, number, index) : nullptr;
    if (tileset == nullptr || index >= m_Art.size()) return;
    Art& art = m_Art[index];
    const uint32_t tile = number - uint32_t(tileset->firstGid);
    if (!tileset->isCollection()) {
        if (art.sheet == nullptr || tile >= uint32_t(art.frames)) return;
        drawTile(*art.sheet, static_cast<int>(tile), tileset->tileWidth, tileset->tileHeight,
                 *tileset, gid, col, row);
        return;
    }
    const TMXTile* data = tileset->tile(static_cast<int>(tile));
    if (data == nullptr) return;
    const size_t place = static_cast<size_t>(data - tileset->tiles.data());
    if (place >= art.tileSheets.size() || !art.tileSheets[place]) return;
    drawTile(*art.tileSheets[place], 0, data->image.width, data->image.height, *tileset, gid, col,
             row);
}

// Draws a tile with its bottom-left corner on the cell's, shifted by the
// tileset's offset. A flipped tile is turned about its centre with the
// sheet's own mirror flag and rotation, which are put back afterwards.
void TMXRenderer::drawTile(CMultiImage& sheet, int frame, int width, int height,
                           const TMXTileset& tileset, uint32_t gid, int64_t col, int64_t row) {
    const float left = cellStart(col, m_CellWidth) + tileset.offsetX;
    const float bottom = cellStart(row + 1, m_CellHeight) + tileset.offsetY;
    const Turn turn = turnFor(gid);
    if (turn.quarterTurns == 0 && !turn.mirror) {
        sheet.setPosition(left, bottom - height);
        sheet.drawFrame(frame);
        return;
    }

    // A swap of x and y turns the tile's footprint on its side.
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const bool swapped = (gid & TMXGid::FlipDiagonal) != 0;
    const float centreX = left + (swapped ? h : w) / 2;
    const float centreY = bottom - (swapped ? w : h) / 2;

    const bool mirror = sheet.isMirror() != 0;
    const float rotation = sheet.getRotation();
    const float xOffset = sheet.getXOffset(), yOffset = sheet.getYOffset();
    // Flipping first and then applying the sheet's own mirror and rotation:
    // a mirrored sheet turns the other way.
    sheet.setXOffset(w / 2);
    sheet.setYOffset(h / 2);
    sheet.setPosition(centreX - w / 2, centreY - h / 2);
    sheet.setMirror(mirror != turn.mirror);
    sheet.setRotation(rotation + 90.0f * (mirror ? -turn.quarterTurns : turn.quarterTurns));
    sheet.drawFrame(frame);
    sheet.setMirror(mirror);
    sheet.setRotation(rotation);
    sheet.setXOffset(xOffset);
    sheet.setYOffset(yOffset);
}
