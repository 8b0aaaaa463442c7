#ifndef TMXMAP_H
#define TMXMAP_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TMXLayer.h"
#include "TMXProperties.h"
#include "TMXTileset.h"

namespace quimbara {

/// How a map's cells are laid out.
enum class TMXOrientation { Orthogonal, Isometric, Staggered, Hexagonal };
/// The order an orthogonal map's cells are drawn in: along rows to the right or left, rows down or
/// up.
enum class TMXRenderOrder { RightDown, RightUp, LeftDown, LeftUp };
/// The axis along which staggered and hexagonal maps shift every other row (Y) or column (X).
enum class TMXStaggerAxis { X, Y };
/// Which rows or columns are shifted.
enum class TMXStaggerIndex { Odd, Even };

/// A whole map as plain values: everything the editor's map file holds, its
/// tilesets (external ones read in) and its layers as a tree. It needs no
/// OpenGL context; TMXReader fills it and TMXLoader draws it.
struct TMXMap {
    /// How cells are laid out.
    TMXOrientation orientation = TMXOrientation::Orthogonal;
    /// The order the editor draws an orthogonal map's cells in.
    TMXRenderOrder renderOrder = TMXRenderOrder::RightDown;
    /// The map's size, in cells.
    ///@{
    int width = 0, height = 0;  // in cells
    ///@}
    /// The size of a cell, in pixels.
    ///@{
    int tileWidth = 0, tileHeight = 0;
    ///@}
    /// A hexagonal cell's side along the stagger axis, in pixels.
    int hexSideLength = 0;
    /// The axis along which staggered and hexagonal maps shift every other row or column.
    TMXStaggerAxis staggerAxis = TMXStaggerAxis::Y;
    /// Which rows or columns are shifted: the odd or the even ones.
    TMXStaggerIndex staggerIndex = TMXStaggerIndex::Odd;
    /// The point of the map parallax is measured from, in pixels.
    ///@{
    double parallaxOriginX = 0, parallaxOriginY = 0;
    ///@}
    std::optional<uint32_t> backgroundColor;  ///< 0xAARRGGBB
    /// Whether tile layers hold chunks rather than a fixed grid.
    bool infinite = false;
    /// The ids the editor gives the next layer and object it makes.
    ///@{
    int nextLayerId = 1, nextObjectId = 1;
    ///@}
    /// The map's class (editors 1.9+).
    std::string className;
    /// The map's custom properties.
    TMXProperties properties;
    std::vector<TMXTileset> tilesets;  ///< in document order
    std::vector<TMXLayer> layers;      ///< bottom first

    /// The tileset a gid's tile belongs to (flags ignored): the one with the
    /// largest firstGid not above it, the later one when two share it; null
    /// for gid 0 or one below every firstGid.
    const TMXTileset* tilesetFor(uint32_t gid) const;
    /// The first layer of that name, depth first through groups; null if none.
    const TMXLayer* findLayer(const std::string& name) const;
    /// Where a tile object of that tileset stands on its picture, as shares
    /// of the picture's width and height from its top-left corner: the
    /// tileset's object alignment; unspecified, the bottom centre on
    /// isometric maps and the bottom-left corner on the others.
    void objectAnchor(const TMXTileset& tileset, double& across, double& down) const;
    /// Gives a map that declares no cell size its first tileset's (what a
    /// drawing of the map goes by); nothing for a map without tilesets.
    void takeCellSizeFromFirstTileset();
};

/// The format's names of the map's enumerations and back; the parsers return
/// false for a name the format does not have.
///@{
const char* orientationName(TMXOrientation orientation);
const char* renderOrderName(TMXRenderOrder order);
bool parseOrientation(const std::string& text, TMXOrientation& orientation);
bool parseRenderOrder(const std::string& text, TMXRenderOrder& order);
///@}

}  // namespace quimbara

// The names these had before they moved into namespace quimbara, kept so
// that code written for them builds unchanged.
/// @cond QUIMBARA_GLOBAL_NAMES
using TMXOrientation = quimbara::TMXOrientation;
using TMXRenderOrder = quimbara::TMXRenderOrder;
using TMXStaggerAxis = quimbara::TMXStaggerAxis;
using TMXStaggerIndex = quimbara::TMXStaggerIndex;
using TMXMap = quimbara::TMXMap;
using quimbara::orientationName;
using quimbara::renderOrderName;
using quimbara::parseOrientation;
using quimbara::parseRenderOrder;
/// @endcond

#endif
