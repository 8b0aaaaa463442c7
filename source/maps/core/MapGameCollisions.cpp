// The game calls about cell shapes and collisions, in world pixels on every
// orientation. The geometry is TMXGeometry's and TMXCollision's; this file
// only picks what to ask.
#include "MapGame.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "TMXCollision.h"
#include "TMXGeometry.h"

namespace quimbara {

namespace {

// Cells a rectangle's corner cells may be off by: staggered and hexagonal
// picking can name a neighbour of a cell the rectangle touches.
constexpr int64_t kCellMargin = 2;

// A box of cells, ends included, wide enough for any sum of int cells.
struct CellBox {
    int64_t col0 = 0, row0 = 0, col1 = -1, row1 = -1;
};

// The cells of a layer's stored blocks: a finite layer's grid, or each chunk.
std::vector<CellBox> storedBlocks(const TMXLayer& layer) {
    std::vector<CellBox> blocks;
    auto add = [&blocks](int64_t x, int64_t y, int64_t w, int64_t h) {
        if (w > 0 && h > 0) blocks.push_back({x, y, x + w - 1, y + h - 1});
    };
    if (layer.chunks.empty()) add(layer.x, layer.y, layer.width, layer.height);
    for (const TMXChunk& chunk : layer.chunks) add(chunk.x, chunk.y, chunk.width, chunk.height);
    return blocks;
}

// The cells a rectangle can touch: its corners' cells and a margin.
CellBox candidateCells(const TMXGeometry& geometry, const WorldRect& r) {
    CellBox box{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
    const double xs[2] = {r.x, r.x + r.width}, ys[2] = {r.y, r.y + r.height};
    for (double x : xs) {
        for (double y : ys) {
            int col = 0, row = 0;
            geometry.pixelToCell(x, y, col, row);
            box.col0 = std::min<int64_t>(box.col0, col);
            box.row0 = std::min<int64_t>(box.row0, row);
            box.col1 = std::max<int64_t>(box.col1, col);
            box.row1 = std::max<int64_t>(box.row1, row);
        }
    }
    return {box.col0 - kCellMargin, box.row0 - kCellMargin, box.col1 + kCellMargin,
            box.row1 + kCellMargin};
}

CellBox intersect(const CellBox& a, const CellBox& b) {
    return {std::max(a.col0, b.col0), std::max(a.row0, b.row0), std::min(a.col1, b.col1),
            std::min(a.row1, b.row1)};
}

}  // namespace

void MapGame::getCellCenter(int col, int row, float& x, float& y) const {
    double cx = 0, cy = 0;
    mapCore().geometry().cellCenter(col, row, cx, cy);
    x = float(cx);
    y = float(cy);
}

void MapGame::getCellOutline(int col, int row,
                             std::vector<std::pair<float, float>>& corners) const {
    std::vector<TMXPoint> points;
    mapCore().geometry().cellOutline(col, row, points);
    corners.clear();
    corners.reserve(points.size());
    for (const TMXPoint& p : points) corners.emplace_back(float(p.x), float(p.y));
}

void MapGame::cellsIn(int layer, float x, float y, float w, float h,
                      std::vector<std::pair<int, int>>& cells) const {
    collectCells(
        layer, x, y, w, h, [](uint32_t) { return true; }, cells);
}

void MapGame::cellsIn(int layer, const std::string& property, float x, float y, float w, float h,
                      std::vector<std::pair<int, int>>& cells) const {
    collectCells(
        layer, x, y, w, h,
        [this, &property](uint32_t gid) { return getTileProperties(gid).getBool(property); },
        cells);
}

// Only the stored cells near the rectangle are looked at, so the cost
// follows the smaller of the rectangle and the layer.
void MapGame::collectCells(int layer, float x, float y, float w, float h,
                           const std::function<bool(uint32_t gid)>& keep,
                           std::vector<std::pair<int, int>>& cells) const {
    cells.clear();
    const TMXLayer* tiles = tileLayer(layer);
    const WorldRect rect{x, y, w, h};
    if (tiles == nullptr || !usableRect(rect)) return;
    const TMXGeometry& geometry = mapCore().geometry();
    const CellBox near = candidateCells(geometry, rect);
    WorldShape cell;
    for (const CellBox& block : storedBlocks(*tiles)) {
        const CellBox box = intersect(block, near);
        for (int64_t row = box.row0; row <= box.row1; ++row) {
            for (int64_t col = box.col0; col <= box.col1; ++col) {
                const uint32_t gid = tiles->gidAt(int(col), int(row));
                if (gid == 0 || !keep(gid)) continue;
                geometry.cellOutline(int(col), int(row), cell.points);
                if (overlaps(cell, rect)) cells.emplace_back(int(col), int(row));
            }
        }
    }
    // Chunks may overlap and come in any order.
    std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
}

void MapGame::tileShapes(int layer, int col, int row, std::vector<TMXObject>& shapes) const {
    shapes.clear();
    const uint32_t gid = getGid(layer, col, row);
    const TMXTile* tile = getTileData(gid);
    if (tile == nullptr || !tile->objectGroup) return;
    const TMXMap& map = mapCore().map();
    double tileW = 0, tileH = 0;
    if (!tilePictureSize(map, gid, tileW, tileH)) return;
    const TMXTileset* tileset = map.tilesetFor(gid);
    double left = 0, bottom = 0;
    mapCore().geometry().cellAnchor(col, row, left, bottom);
    left += tileset->offsetX;
    bottom += tileset->offsetY;
    for (const TMXObject& object : tile->objectGroup->objects)
        shapes.push_back(placeTileObject(object, gid, map, tileW, tileH, left, bottom));
}

const TMXLayer* MapGame::objectGroup(const std::string& name) const {
    for (const TMXLayer* layer : layersDepthFirst(mapCore().map().layers))
        if (layer->type == TMXLayerType::Objects && layer->name == name) return layer;
    return nullptr;
}

void MapGame::objectsIn(const std::string& group, float x, float y, float w, float h,
                        std::vector<const TMXObject*>& found) const {
    found.clear();
    const TMXLayer* layer = objectGroup(group);
    const WorldRect rect{x, y, w, h};
    if (layer == nullptr || !usableRect(rect)) return;
    for (const TMXObject& object : layer->objects)
        if (overlaps(objectShape(object, mapCore().map(), 0), rect)) found.push_back(&object);
}

void MapGame::objectOutlines(const std::string& group, std::vector<ObjectOutline>& outlines) const {
    outlines.clear();
    if (const TMXLayer* layer = objectGroup(group))
        appendObjectOutlines(*layer, mapCore().map(), outlines);
}

}  // namespace quimbara
