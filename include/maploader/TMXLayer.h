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

/// The four kinds of layers.
enum class TMXLayerType { Tiles, Objects, Image, Group };

/// A block of cells of an infinite map's tile layer; its cells may lie at
/// negative columns and rows.
struct TMXChunk {
    /// The chunk's first cell and its size in cells.
    ///@{
    int x = 0, y = 0, width = 0, height = 0;
    ///@}
    std::vector<uint32_t> gids;  ///< row by row, flags included
};

/// One layer of a map, of any of the four kinds; group layers hold their
/// children, so a map's layers form a tree in document order (bottom first).
struct TMXLayer {
    /// Which of the four kinds the layer is.
    TMXLayerType type = TMXLayerType::Tiles;
    /// The id the editor gave the layer.
    int id = 0;
    /// The layer's name; several layers may share one.
    std::string name;
    /// The layer's class (editors 1.9+).
    std::string className;
    /// Whether the editor shows the layer, and whether it is locked for editing.
    ///@{
    bool visible = true, locked = false;
    ///@}
    /// 0 (transparent) to 1, multiplied through the layer's groups.
    double opacity = 1;
    std::optional<uint32_t> tintColor;  ///< 0xAARRGGBB
    /// How far the layer is moved, in pixels.
    ///@{
    double offsetX = 0, offsetY = 0;
    ///@}
    /// How fast the layer moves with a view, against the map's 1.
    ///@{
    double parallaxX = 1, parallaxY = 1;
    ///@}
    /// The layer's custom properties.
    TMXProperties properties;

    /// Tile layers: width x height cells from (x, y), row by row, or, on an
    /// infinite map, chunks (x, y, width and height then span the chunks'
    /// 16 x 16-cell blocks, as the editor reports them).
    ///@{
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<uint32_t> gids;
    std::vector<TMXChunk> chunks;
    ///@}

    /// Object groups: drawn in index order (else from top to bottom by y).
    ///@{
    bool indexDrawOrder = false;
    std::optional<uint32_t> color;  // 0xAARRGGBB
    std::vector<TMXObject> objects;
    ///@}

    /// Image layers: x and y are the place old editors gave them, which is
    /// their offset when the file gives no offset.
    ///@{
    TMXImage image;
    bool repeatX = false, repeatY = false;
    ///@}

    /// Group layers.
    std::vector<TMXLayer> layers;

    /// The gid (flags included) of a cell of a tile layer, chunks included;
    /// 0 for an empty cell or one outside the layer.
    uint32_t gidAt(int col, int row) const;
};

/// Every layer of a tree, depth first in document order (a group before its
/// children), found without recursion, since a group may nest deeply.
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
