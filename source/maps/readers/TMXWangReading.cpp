// Wang sets and old terrains, for both syntaxes: the bounds on what a file
// may make, wangids in their three forms, and old terrains turned into the
// corner Wang set the editor makes of them.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "TMXReadContext.h"

namespace {

// Colour numbers are one byte in a wangid, 0 meaning none.
constexpr size_t kMaxWangColors = 255;
// Wang sets and their tiles, all tilesets together: well past what an
// editor's user makes, small enough to hold (about 12 bytes a tile).
constexpr size_t kMaxWangSets = size_t(1) << 12;
constexpr size_t kMaxWangTiles = size_t(1) << 22;
// The old wangid's one number: "0x" and a hex digit for each place.
constexpr size_t kLegacyWangIdDigits = 8;
// The colours the editor gives terrains it turns into Wang colours, in
// order; past the last it starts again.
constexpr uint32_t kTerrainPalette[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFF7700, 0xFF00E9FF,
                                        0xFFFF00D8, 0xFFFFFF00, 0xFFA000FF, 0xFF00FFA1, 0xFFFFA8A8,
                                        0xFFB4A8FF, 0xFF96FFA7, 0xFF8E7848, 0xFF5A5A5A, 0xFF0E7A46};
// Where a terrain's corners (top-left, top-right, bottom-left,
// bottom-right, as old files list them) lie in a wangid.
constexpr TMXWangPlace kTerrainCorners[] = {TMXWangPlace::TopLeft, TMXWangPlace::TopRight,
                                            TMXWangPlace::BottomLeft, TMXWangPlace::BottomRight};

// Splits text at commas.
std::vector<std::string> fields(const std::string& text) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == ',')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// A whole number from 0, blanks around it allowed; -1 for anything else
// (and for numbers too large for any colour or terrain).
int64_t smallNumber(const std::string& text) {
    const size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return -1;
    const size_t end = text.find_last_not_of(" \t\r\n") + 1;
    int64_t n = 0;
    for (size_t i = start; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        n = n * 10 + (text[i] - '0');
        if (n > int64_t(1) << 31) return -1;
    }
    return n;
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// An old colour number through its list: the n-th colour's number in the
// set, or n itself when the list has no n-th (as the editor keeps it).
int64_t throughList(int64_t n, const std::vector<int>& list) {
    return n >= 1 && size_t(n) <= list.size() ? list[size_t(n) - 1] : n;
}

bool isCorner(int place) { return place % 2 == 1; }

}  // namespace

bool TMXReadContext::acceptWangSet(const TMXTileset& tileset) {
    if (m_WangSets < kMaxWangSets) {
        ++m_WangSets;
        return true;
    }
    warn("tileset '" + tileset.name + "' has more Wang sets than the tilesets may hold (" +
         std::to_string(kMaxWangSets) + "); the rest left out");
    return false;
}

bool TMXReadContext::acceptWangColor(const TMXWangSet& set) {
    if (set.colors.size() < kMaxWangColors) return true;
    // Said once for each set.
    if (m_FullWangSet == &set) return false;
    m_FullWangSet = &set;
    warn("Wang set '" + set.name + "' has more than " + std::to_string(kMaxWangColors) +
         " colours; the rest left out");
    return false;
}

bool TMXReadContext::acceptWangTile(const TMXWangSet& set) {
    if (m_WangTiles < kMaxWangTiles) {
        ++m_WangTiles;
        return true;
    }
    warn("Wang set '" + set.name + "' has more tiles than the Wang sets may hold (" +
         std::to_string(kMaxWangTiles) + "); the rest left out");
    return false;
}

void TMXReadContext::addWangTile(TMXWangSet& set, int tileId, const std::string& wangId,
                                 const LegacyWangColors& legacy) {
    std::vector<int64_t> numbers;
    const bool hex =
        wangId.size() > 2 && wangId[0] == '0' && (wangId[1] == 'x' || wangId[1] == 'X');
    if (hex) {
        const std::string digits = wangId.substr(2);
        if (digits.size() > kLegacyWangIdDigits ||
            !std::all_of(digits.begin(), digits.end(), isHexDigit)) {
            warn("Wang set '" + set.name + "': wangid '" + wangId + "' of tile " +
                 std::to_string(tileId) + " is not a wangid; tile left out");
            return;
        }
        const unsigned long value = std::strtoul(digits.c_str(), nullptr, 16);
        for (int place = 0; place < kWangPlaces; ++place) {
            const int64_t n = int64_t((value >> (4 * place)) & 0xFu);
            numbers.push_back(throughList(n, isCorner(place) ? legacy.corners : legacy.edges));
        }
    } else {
        for (const std::string& field : fields(wangId)) numbers.push_back(smallNumber(field));
    }
    addWangTile(set, tileId, numbers, nullptr);
}

void TMXReadContext::addWangTile(TMXWangSet& set, int tileId, const std::vector<int64_t>& wangId,
                                 const LegacyWangColors* legacy) {
    const std::string which = "Wang set '" + set.name + "': tile " + std::to_string(tileId);
    if (wangId.size() != size_t(kWangPlaces)) {
        warn(which + " has a wangid of " + std::to_string(wangId.size()) +
             " numbers, not 8; tile left out");
        return;
    }
    TMXWangTile tile;
    tile.tileId = tileId;
    bool coloured = false;
    for (int place = 0; place < kWangPlaces; ++place) {
        int64_t n = wangId[size_t(place)];
        if (legacy) n = throughList(n, isCorner(place) ? legacy->corners : legacy->edges);
        if (n < 0 || size_t(n) > set.colors.size()) {
            warn(which + " names colour " + std::to_string(n) + ", which the set does not " +
                 "have; tile left out");
            return;
        }
        tile.wangId[size_t(place)] = static_cast<uint8_t>(n);
        coloured = coloured || n != 0;
    }
    if (tileId < 0) {
        warn(which + " is not a tile; left out");
        return;
    }
    if (coloured && acceptWangTile(set)) set.tiles.push_back(tile);
}

void TMXReadContext::finishWangSet(TMXWangSet& set) {
    // A stable sort keeps a repeated tile's entries in file order, so the
    // last one read is the last of its run.
    std::stable_sort(
        set.tiles.begin(), set.tiles.end(),
        [](const TMXWangTile& a, const TMXWangTile& b) { return a.tileId < b.tileId; });
    std::vector<TMXWangTile> kept;
    kept.reserve(set.tiles.size());
    for (const TMXWangTile& tile : set.tiles) {
        if (!kept.empty() && kept.back().tileId == tile.tileId)
            kept.back() = tile;
        else
            kept.push_back(tile);
    }
    set.tiles = std::move(kept);
}

bool TMXReadContext::addTerrain(LegacyTerrains& terrains, TMXWangColor terrain) {
    if (terrains.types.size() >= kMaxWangColors) {
        warn("more than " + std::to_string(kMaxWangColors) + " terrains; the rest left out");
        return false;
    }
    terrain.color = kTerrainPalette[terrains.types.size() % std::size(kTerrainPalette)];
    terrains.types.push_back(std::move(terrain));
    return true;
}

void TMXReadContext::addTerrainTile(LegacyTerrains& terrains, int tileId,
                                    const std::string& corners) {
    std::vector<int64_t> numbers;
    for (const std::string& field : fields(corners))
        numbers.push_back(field.find_first_not_of(" \t") == std::string::npos ? -1
                                                                              : smallNumber(field));
    addTerrainTile(terrains, tileId, numbers);
}

void TMXReadContext::addTerrainTile(LegacyTerrains& terrains, int tileId,
                                    const std::vector<int64_t>& corners) {
    if (corners.size() != std::size(kTerrainCorners)) {
        warn("tile " + std::to_string(tileId) + " has " + std::to_string(corners.size()) +
             " terrain corners, not 4; its terrain left out");
        return;
    }
    if (tileId < 0 || terrains.tiles.size() >= kMaxWangTiles) return;
    std::vector<int64_t> wangId(kWangPlaces, 0);
    for (size_t i = 0; i < corners.size(); ++i)
        wangId[size_t(kTerrainCorners[i])] = corners[i] < 0 ? 0 : corners[i] + 1;
    terrains.tiles.emplace_back(tileId, std::move(wangId));
}

void TMXReadContext::convertTerrains(TMXTileset& tileset, LegacyTerrains& terrains) {
    if (terrains.types.empty() && terrains.tiles.empty()) return;
    if (!acceptWangSet(tileset)) return;
    TMXWangSet set;
    set.name = "Terrains";
    set.type = TMXWangType::Corner;
    set.colors = std::move(terrains.types);
    for (const auto& [tileId, wangId] : terrains.tiles) addWangTile(set, tileId, wangId, nullptr);
    finishWangSet(set);
    tileset.wangSets.push_back(std::move(set));
    terrains = LegacyTerrains();
}
