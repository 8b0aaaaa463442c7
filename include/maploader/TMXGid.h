#ifndef TMXGID_H
#define TMXGID_H

#include <cstdint>

namespace quimbara {

// A gid (global tile id) names a tile of any of a map's tilesets: 0 is no
// tile, and the top four bits are flip flags, not part of the number.
namespace TMXGid {
/// The tile is mirrored left to right.
constexpr uint32_t FlipHorizontal = 0x80000000u;
/// The tile is mirrored top to bottom.
constexpr uint32_t FlipVertical = 0x40000000u;
/// The tile is mirrored about its top-left to bottom-right diagonal (a turn by 60 degrees on
/// hexagonal maps).
constexpr uint32_t FlipDiagonal = 0x20000000u;
/// Hexagonal maps turn tiles by 120 degrees with this flag.
constexpr uint32_t RotateHexagonal120 = 0x10000000u;
/// The bits of the tile number.
constexpr uint32_t Mask = 0x0FFFFFFFu;

/// The tile number without its flags.
constexpr uint32_t number(uint32_t gid) { return gid & Mask; }

/// Whether a tile on a hexagonal map is turned by sixths: its diagonal flag
/// is a turn of 60 degrees there, and a flag of its own one of 120.
constexpr bool turnsBySixths(uint32_t gid) {
    return (gid & (FlipDiagonal | RotateHexagonal120)) != 0;
}

/// How such a tile is drawn: mirrored left to right when one of the
/// horizontal and vertical flags is set, then turned clockwise about its
/// centre (a vertical flip being a mirror and a half turn).
struct HexagonalTurn {
    /// Mirrored left to right before the turn.
    bool mirror;
    /// The clockwise turn about the tile's centre: a multiple of 60 from 0 to 360.
    int degrees;
};
/// How a hexagonal map draws the tile of that gid.
constexpr HexagonalTurn hexagonalTurn(uint32_t gid) {
    const bool h = (gid & FlipHorizontal) != 0, v = (gid & FlipVertical) != 0;
    return {h != v, (v ? 180 : 0) + ((gid & FlipDiagonal) ? 60 : 0) +
                        ((gid & RotateHexagonal120) ? 120 : 0)};
}
}  // namespace TMXGid

}  // namespace quimbara

// The names these had before they moved into namespace quimbara, kept so
// that code written for them builds unchanged.
/// @cond QUIMBARA_GLOBAL_NAMES
namespace TMXGid = quimbara::TMXGid;
/// @endcond

#endif
