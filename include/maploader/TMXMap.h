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

// A whole map as plain values: everything the editor's map file holds, its
// tilesets (external ones read in) and its layers as a tree. It needs no
// OpenGL context; TMXReader fills it and TMXLoader draws it.

enum class TMXOrientation { Orthogonal, Isometric, Staggered, Hexagonal };
enum class TMXRenderOrder { RightDown, RightUp, LeftDown, LeftUp };
enum class TMXStaggerAxis { X, Y };
enum class TMXStaggerIndex { Odd, Even };

struct TMXMap {
    TMXOrientation orientation = TMXOrientation::Orthogonal;
    TMXRenderOrder renderOrder = TMXRenderOrder::RightDown;
    int width = 0, height = 0;  // in cells
    int tileWidth = 0, tileHeight = 0;
    int hexSideLength = 0;
    TMXStaggerAxis staggerAxis = TMXStaggerAxis::Y;
    TMXStaggerIndex staggerIndex = TMXStaggerIndex::Odd;
    double parallaxOriginX = 0, parallaxOriginY = 0;
    std::optional<uint32_t> backgroundColor;  // 0xAARRGGBB
    bool infinite = false;
    // The ids the editor gives the next layer and object it makes.
    int nextLayerId = 1, nextObjectId = 1;
    std::string className;
    TMXProperties properties;
    std::vector<TMXTileset> tilesets;  // in document order
    std::vector<TMXLayer> layers;      // bottom first

    // The tileset a gid's tile belongs to (flags ignored): the one with the
    // largest firstGid not above it, the later one when two share it; null
    // for gid 0 or one below every firstGid.
    const TMXTileset* tilesetFor(uint32_t gid) const;
    // The first layer of that name, depth first through groups; null if none.
    const TMXLayer* findLayer(const std::string& name) const;
    // Where a tile object of that tileset stands on its picture, as shares
    // of the picture's width and height from its top-left corner: the
    // tileset's object alignment; unspecified, the bottom centre on
    // isometric maps and the bottom-left corner on the others.
    void objectAnchor(const TMXTileset& tileset, double& across, double& down) const;
    // Gives a map that declares no cell size its first tileset's (what a
    // drawing of the map goes by); nothing for a map without tilesets.
    void takeCellSizeFromFirstTileset();
};

// The format's names of the map's enumerations and back; the parsers return
// false for a name the format does not have.
const char* orientationName(TMXOrientation orientation);
const char* renderOrderName(TMXRenderOrder order);
bool parseOrientation(const std::string& text, TMXOrientation& orientation);
bool parseRenderOrder(const std::string& text, TMXRenderOrder& order);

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
