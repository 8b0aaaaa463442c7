#ifndef TMXWANGSET_H
#define TMXWANGSET_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "TMXProperties.h"

namespace quimbara {

// A tileset's Wang sets: named groups of colours (terrains, paths, walls)
// and, for each tile of the set, the colour at each of its corners and
// edges. The editor's terrain brushes fill a map from them; a game asks them
// what lies where (MapGame's Wang calls). Old files' terrains (editors 0.x
// to 1.4) are read as one corner set named "Terrains", as the editor opens
// them.

/// What a Wang set's colours mark: corners, edges, or both.
enum class TMXWangType { Corner, Edge, Mixed };

/// The eight places of a tile a wangid gives colours for, in its order:
/// the edges at even places, the corners at odd ones, clockwise from the top.
enum class TMXWangPlace { Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left, TopLeft };

/// Places in a wangid.
constexpr int kWangPlaces = 8;

/// One colour of a Wang set; it is colour number (index + 1) in wangids.
struct TMXWangColor {
    std::string name;          ///< the colour's name
    std::string className;     ///< its class (editors 1.9+)
    uint32_t color = 0;        ///< shown colour, 0xAARRGGBB
    int tile = -1;             ///< tile id that pictures it; -1 for none
    double probability = 1;    ///< weight of its tiles when the editor fills
    TMXProperties properties;  ///< custom properties
};

/// The colours of one tile of a Wang set: 0 for none, n for the set's
/// colour n (its colors[n - 1]).
struct TMXWangTile {
    int tileId = 0;                             ///< the tile, in its tileset
    std::array<uint8_t, kWangPlaces> wangId{};  ///< colour at each place
};

/// A Wang set of a tileset.
struct TMXWangSet {
    std::string name;                       ///< the set's name
    std::string className;                  ///< its class (editors 1.9+)
    TMXWangType type = TMXWangType::Mixed;  ///< what its colours mark
    int tile = -1;                          ///< tile id that pictures it; -1 for none
    TMXProperties properties;               ///< custom properties
    std::vector<TMXWangColor> colors;       ///< colour n of wangids is colors[n - 1]
    std::vector<TMXWangTile> tiles;         ///< the tiles with colours, by tile id

    /// The colours of a tile of the set; null when the tile has none.
    const TMXWangTile* wangTile(int tileId) const;
    /// The number (1 up) of the colour of that name; 0 when there is none.
    int colorNumber(const std::string& name) const;
};

/// The format's name of a Wang set type ("corner", "edge", "mixed") and back;
/// the parser returns false for a name the format does not have.
const char* wangTypeName(TMXWangType type);
/// Reads a Wang set type's name (see wangTypeName).
bool parseWangType(const std::string& text, TMXWangType& type);

/// A wangid turned as a cell's flip flags turn its tile: the diagonal flip
/// first, then the horizontal, then the vertical one, as tiles are drawn.
std::array<uint8_t, kWangPlaces> flippedWangId(const std::array<uint8_t, kWangPlaces>& wangId,
                                               bool horizontal, bool vertical, bool diagonal);

}  // namespace quimbara

// The global names the other map types keep, so that code written for them
// builds unchanged.
/// @cond QUIMBARA_GLOBAL_NAMES
using TMXWangType = quimbara::TMXWangType;
using TMXWangPlace = quimbara::TMXWangPlace;
using TMXWangColor = quimbara::TMXWangColor;
using TMXWangTile = quimbara::TMXWangTile;
using TMXWangSet = quimbara::TMXWangSet;
using quimbara::kWangPlaces;
using quimbara::wangTypeName;
using quimbara::parseWangType;
using quimbara::flippedWangId;
/// @endcond

#endif
