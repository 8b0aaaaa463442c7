/*
 * Finds a set's tiles and colours, converts its type to and from text, and rearranges a wang id to
 * follow its tile's flips.
 */
#include "TMXWangSet.h"

#include <algorithm>

namespace quimbara {

namespace {

// Both conversions cast between an index here and TMXWangType, so the order must match the enum's
// values.
const char* const kWangTypes[] = {"corner", "edge", "mixed"};

// Where each place goes under one flip: mirrored left to right, top to
// bottom, and across the top-left to bottom-right diagonal.
constexpr int kMirrorHorizontal[kWangPlaces] = {0, 7, 6, 5, 4, 3, 2, 1};
constexpr int kMirrorVertical[kWangPlaces] = {4, 3, 2, 1, 0, 7, 6, 5};
constexpr int kMirrorDiagonal[kWangPlaces] = {6, 5, 4, 3, 2, 1, 0, 7};

std::array<uint8_t, kWangPlaces> mirrored(const std::array<uint8_t, kWangPlaces>& wangId,
                                          const int (&to)[kWangPlaces]) {
    std::array<uint8_t, kWangPlaces> out{};
    for (int i = 0; i < kWangPlaces; ++i) out[size_t(to[i])] = wangId[size_t(i)];
    return out;
}

}  // namespace

const TMXWangTile* TMXWangSet::wangTile(int tileId) const {
    // The binary search needs tiles sorted by ascending tileId; out of order, a tile that is
    // present can be missed.
    auto found =
        std::lower_bound(tiles.begin(), tiles.end(), tileId,
                         [](const TMXWangTile& t, int wanted) { return t.tileId < wanted; });
    return found != tiles.end() && found->tileId == tileId ? &*found : nullptr;
}

// Numbers count from 1, leaving 0 for an unknown name; of equal names the first wins.
int TMXWangSet::colorNumber(const std::string& name) const {
    for (size_t i = 0; i < colors.size(); ++i)
        if (colors[i].name == name) return static_cast<int>(i) + 1;
    return 0;
}

const char* wangTypeName(TMXWangType type) { return kWangTypes[static_cast<int>(type)]; }

// The match is exact, case included; on failure type keeps its old value.
bool parseWangType(const std::string& text, TMXWangType& type) {
    for (size_t i = 0; i < std::size(kWangTypes); ++i)
        if (text == kWangTypes[i]) {
            type = static_cast<TMXWangType>(i);
            return true;
        }
    return false;
}

std::array<uint8_t, kWangPlaces> flippedWangId(const std::array<uint8_t, kWangPlaces>& wangId,
                                               bool horizontal, bool vertical, bool diagonal) {
    std::array<uint8_t, kWangPlaces> out = wangId;
    // The diagonal must come first: with horizontal, place 0 goes to 6, then 2; the other way
    // round it would end at 6.
    if (diagonal) out = mirrored(out, kMirrorDiagonal);
    if (horizontal) out = mirrored(out, kMirrorHorizontal);
    if (vertical) out = mirrored(out, kMirrorVertical);
    return out;
}

}  // namespace quimbara
