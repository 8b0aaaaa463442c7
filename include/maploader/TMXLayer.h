#ifndef TMXLAYER_H
#define TMXLAYER_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TMXImage.h"
#include "TMXObject.h"
#include "TMXProperties.h"

namespace quimbara {

// One layer of a map, of any of the four kinds; group layers hold their
// children, so a map's layers form a tree in document order (bottom first).

enum class TMXLayerType { Tiles, Objects, Image, Group };

// A block of cells of an infinite map's tile layer; its cells may lie at
// negative columns and rows.
struct TMXChunk {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<uint32_t> gids;  // row by row, flags included
};

struct TMXLayer {
    TMXLayerType type = TMXLayerType::Tiles;
    int id = 0;
    std::string name;
    std::string className;
    bool visible = true, locked = false;
    double opacity = 1;
    std::optional<uint32_t> tintColor;  // 0xAARRGGBB
    double offsetX = 0, offsetY = 0;
    double parallaxX = 1, parallaxY = 1;
    TMXProperties properties;

    // Tile layers: width x height cells from (x, y), row by row, or, on an
    // infinite map, chunks (x, y, width and height then span the chunks'
    // 16 x 16-cell blocks, as the editor reports them).
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<uint32_t> gids;
    std::vector<TMXChunk> chunks;

    // Object groups: drawn in index order (else from top to bottom by y).
    bool indexDrawOrder = false;
    std::optional<uint32_t> color;  // 0xAARRGGBB
    std::vector<TMXObject> objects;

    // Image layers: x and y are the place old editors gave them, which is
    // their offset when the file gives no offset.
    TMXImage image;
    bool repeatX = false, repeatY = false;

    // Group layers.
    std::vector<TMXLayer> layers;

    // The gid (flags included) of a cell of a tile layer, chunks included;
    // 0 for an empty cell or one outside the layer.
    uint32_t gidAt(int col, int row) const;
};

// Every layer of a tree, depth first in document order (a group before its
// children), found without recursion, since a group may nest deeply.
std::vector<const TMXLayer*> layersDepthFirst(const std::vector<TMXLayer>& layers);

}  // namespace quimbara

// The names these had before they moved into namespace quimbara, kept so
// that code written for them builds unchanged.
/// @cond QUIMBARA_GLOBAL_NAMES
using TMXLayerType = quimbara::TMXLayerType;
using TMXChunk = quimbara::TMXChunk;
using TMXLayer = quimbara::TMXLayer;
using quimbara::layersDepthFirst;
/// @endcond

#endif
