#ifndef TMXGID_H
#define TMXGID_H

#include <cstdint>

// A gid (global tile id) names a tile of any of a map's tilesets: 0 is no
// tile, and the top four bits are flip flags, not part of the number.
namespace TMXGid {
constexpr uint32_t FlipHorizontal = 0x80000000u;
constexpr uint32_t FlipVertical = 0x40000000u;
constexpr uint32_t FlipDiagonal = 0x20000000u;
// Hexagonal maps turn tiles by 120 degrees with this flag.
constexpr uint32_t RotateHexagonal120 = 0x10000000u;
constexpr uint32_t Mask = 0x0FFFFFFFu;

// The tile number without its flags.
constexpr uint32_t number(uint32_t gid) { return gid & Mask; }
}  // namespace TMXGid

#endif
