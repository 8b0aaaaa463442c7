#ifndef QUIMBARA_SIZELIMITS_H
#define QUIMBARA_SIZELIMITS_H

#include <cstdint>

// Sizes read from files are held to these before anything is allocated.
// The loaders share them, so that a map or sheet one of them takes is not
// refused by another. Private to the library: not installed.
namespace quimbara {

// Largest width or height of a map, in cells: text maps and TMX maps alike.
constexpr int kMaxMapSide = 1 << 16;

// Most frames one sheet is cut into, and most tiles all tilesets of a TMX map
// together: 64 MiB of frame rectangles.
constexpr int64_t kMaxFrames = int64_t(1) << 22;

}  // namespace quimbara

#endif
