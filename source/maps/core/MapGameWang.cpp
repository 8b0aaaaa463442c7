// The game calls about Wang sets: what colours lie at a cell's corners and
// edges, and which cells of a layer show a colour.
#include <algorithm>

#include "MapGame.h"
#include "TMXGid.h"

namespace quimbara {

// Looks only in the tileset the gid falls in and takes the first set of that name. set is written
// as soon as the name matches, so it can be filled even when the result is null, and it points
// into the tileset, not at a copy.
const TMXWangTile* MapGame::wangTileOf(uint32_t gid, const std::string& wangSet,
                                       const TMXWangSet** set) const {
    const TMXTileset* tileset = mapCore().map().tilesetFor(gid);
    if (tileset == nullptr) return nullptr;
    for (const TMXWangSet& each : tileset->wangSets) {
        if (each.name != wangSet) continue;
        if (set != nullptr) *set = &each;
        // The lookup goes by the id within the tileset: with firstGid 101, tile number 105 is id
        // 4.
        return each.wangTile(static_cast<int>(TMXGid::number(gid) - uint32_t(tileset->firstGid)));
    }
    return nullptr;
}

bool MapGame::getWangColors(int layer, int col, int row, const std::string& wangSet,
                            std::array<int, kWangPlaces>& colors) const {
    colors.fill(0);
    const uint32_t gid = getGid(layer, col, row);
    const TMXWangTile* tile = gid != 0 ? wangTileOf(gid, wangSet, nullptr) : nullptr;
    if (tile == nullptr) return false;
    // The stored id describes the tile unflipped, so the gid's flip bits are applied to give the
    // colours as they lie in the map.
    const std::array<uint8_t, kWangPlaces> turned =
        flippedWangId(tile->wangId, (gid & TMXGid::FlipHorizontal) != 0,
                      (gid & TMXGid::FlipVertical) != 0, (gid & TMXGid::FlipDiagonal) != 0);
    std::copy(turned.begin(), turned.end(), colors.begin());
    return true;
}

int MapGame::getWangColor(int layer, int col, int row, const std::string& wangSet,
                          TMXWangPlace place) const {
    // Needs no initial value: getWangColors zeroes every place before it can fail, so a failure
    // reads as 0.
    std::array<int, kWangPlaces> colors;
    getWangColors(layer, col, row, wangSet, colors);
    return colors[static_cast<size_t>(place)];
}

std::string MapGame::getWangColorName(int layer, int col, int row, const std::string& wangSet,
                                      TMXWangPlace place) const {
    const int color = getWangColor(layer, col, row, wangSet, place);
    const TMXWangSet* set = nullptr;
    // Colour 0 means none and has to leave here, since colours count from 1: colour 3 is
    // colors[2], and 0 has no entry.
    if (color == 0 || wangTileOf(getGid(layer, col, row), wangSet, &set) == nullptr) return "";
    return set->colors[size_t(color) - 1].name;
}

void MapGame::cellsWithWangColor(int layer, const std::string& wangSet, const std::string& color,
                                 std::vector<std::pair<int, int>>& cells) const {
    cells.clear();
    const TMXLayer* tiles = tileLayer(layer);
    if (tiles == nullptr) return;
    // A layer repeats few tiles: each gid is looked up once.
    uint32_t lastGid = 0;
    // Only the last gid is remembered, so 5, 5, 7, 5 costs three lookups.
    bool lastHas = false;
    auto has = [&](uint32_t gid) {
        if (gid == lastGid) return lastHas;
        const TMXWangSet* set = nullptr;
        const TMXWangTile* tile = wangTileOf(gid, wangSet, &set);
        const int wanted = tile != nullptr ? set->colorNumber(color) : 0;
        lastGid = gid;
        // Without the test for 0, a colour name the set lacks would match every tile with an
        // uncoloured place. Flips are ignored, as it doesn't matter which place holds the colour.
        lastHas = wanted != 0 &&
                  std::find(tile->wangId.begin(), tile->wangId.end(), wanted) != tile->wangId.end();
        return lastHas;
    };
    // Where chunks overlap, a cell holds what gidAt (and so getGid) says.
    auto scan = [&](const std::vector<uint32_t>& gids, int x, int y, int width) {
        if (width <= 0) return;
        for (size_t i = 0; i < gids.size(); ++i) {
            if (gids[i] == 0) continue;
            const int col = x + int(i % size_t(width)), row = y + int(i / size_t(width));
            const uint32_t gid = tiles->chunks.empty() ? gids[i] : tiles->gidAt(col, row);
            if (has(gid)) cells.emplace_back(col, row);
        }
    };
    if (tiles->chunks.empty()) scan(tiles->gids, tiles->x, tiles->y, tiles->width);
    for (const TMXChunk& chunk : tiles->chunks) scan(chunk.gids, chunk.x, chunk.y, chunk.width);
    // Chunks may overlap and come in any order.
    std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
    // unique drops only neighbouring equals, so it relies on the sort above; a cell held by two
    // chunks can have been added twice.
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
}

}  // namespace quimbara
