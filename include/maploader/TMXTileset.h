#ifndef TMXTILESET_H
#define TMXTILESET_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TMXImage.h"
#include "TMXLayer.h"
#include "TMXProperties.h"
#include "TMXWangSet.h"

namespace quimbara {

/// One frame of a tile's animation.
struct TMXFrame {
    /// The tile shown, by its id in the tileset.
    int tileId = 0;
    /// How long it is shown, in milliseconds.
    int durationMs = 0;
};

/// What a tileset says about one of its tiles beyond its place in the image.
struct TMXTile {
    /// The tile's id in its tileset.
    int id = 0;
    std::string type;  ///< the tile's class
    /// How often the editor's terrain tools pick it.
    double probability = 1;
    /// The tile's custom properties.
    TMXProperties properties;
    TMXImage image;  ///< an image collection's picture of this tile
    /// The part of that picture the tile shows (editors 1.9+); a width or
    /// height of 0 means the whole picture.
    ///@{
    int imageX = 0, imageY = 0, imageWidth = 0, imageHeight = 0;
    ///@}
    /// The tile's animation; empty for a still tile.
    std::vector<TMXFrame> animation;
    std::optional<TMXLayer> objectGroup;  ///< collision shapes

    /// Where the tile's part lies in a picture of pictureW x pictureH: its
    /// sub-rectangle kept inside the picture, or the whole picture.
    void shownPart(int pictureW, int pictureH, int& x, int& y, int& width, int& height) const;
};

/// The point of a tile object's picture placed at the object's (x, y).
enum class TMXObjectAlignment {
    Unspecified,
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight
};

/// The size tiles are drawn at on tile layers: their own, or the map's cell.
enum class TMXTileRenderSize { Tile, Grid };
/// How a tile drawn at another size than its own fills it: stretched, or
/// scaled alike both ways to fit inside and centred.
enum class TMXFillMode { Stretch, PreserveAspectFit };

/// The flips and turns the editor's tools may apply to a tileset's tiles.
struct TMXTransformations {
    /// Whether tiles may be flipped horizontally, vertically, and turned.
    ///@{
    bool hflip = false, vflip = false, rotate = false;
    ///@}
    /// Whether the editor prefers tiles as they are when it has a choice.
    bool preferUntransformed = false;

    /// True when every flag is the same.
    bool operator==(const TMXTransformations& o) const {
        return hflip == o.hflip && vflip == o.vflip && rotate == o.rotate &&
               preferUntransformed == o.preferUntransformed;
    }
};

/// A tileset: either one image cut into tiles, or a collection of images, one
/// per tile. Its tiles are numbered from 0; a map's gid g names tile
/// g - firstGid of the tileset with the largest firstGid not above g.
struct TMXTileset {
    /// The gid of the tileset's tile 0 in the map.
    int firstGid = 1;
    /// The .tsx file it came from as the map writes it; empty when embedded.
    std::string source;
    /// The tileset's name.
    std::string name;
    /// The tileset's class (editors 1.9+).
    std::string className;
    /// The size of a tile, in pixels.
    ///@{
    int tileWidth = 0, tileHeight = 0;
    ///@}
    /// Pixels between tiles, and around them at the image's edges.
    ///@{
    int spacing = 0, margin = 0;
    ///@}
    /// An image tileset's columns and tiles as the editor cuts the image:
    /// (size - 2 x margin + spacing) / (tile + spacing) each way. A
    /// collection's tile count is its number of tiles, its columns as written.
    ///@{
    int columns = 0, tileCount = 0;
    ///@}
    /// How far tiles are moved when drawn, in pixels.
    ///@{
    int offsetX = 0, offsetY = 0;
    ///@}
    /// The point of a tile object placed at its (x, y); Unspecified as the orientation's default.
    TMXObjectAlignment objectAlignment = TMXObjectAlignment::Unspecified;
    /// The size tiles are drawn at on tile layers.
    TMXTileRenderSize tileRenderSize = TMXTileRenderSize::Tile;
    /// How a tile drawn at another size fills it.
    TMXFillMode fillMode = TMXFillMode::Stretch;
    /// The flips and turns the editor allows, when the tileset says.
    std::optional<TMXTransformations> transformations;
    std::optional<uint32_t> backgroundColor;  ///< 0xAARRGGBB, shown behind tiles by editors
    TMXImage image;                           ///< empty for an image collection
    std::vector<TMXTile> tiles;               ///< the tiles with data of their own, by id
    /// The tileset's custom properties.
    TMXProperties properties;
    /// Wang sets (and old files' terrains as one corner set), in file order.
    std::vector<TMXWangSet> wangSets;

    /// True for a collection of images, one per tile.
    bool isCollection() const { return image.empty(); }
    /// The data of a tile; null for a tile with none.
    const TMXTile* tile(int id) const;
};

/// The format's name of an alignment ("unspecified", "topleft", ...) and back;
/// false for a name the format does not have.
///@{
const char* objectAlignmentName(TMXObjectAlignment alignment);
bool parseObjectAlignment(const std::string& text, TMXObjectAlignment& alignment);
///@}
/// The same for tile render sizes ("tile", "grid") and fill modes ("stretch",
/// "preserve-aspect-fit").
///@{
const char* tileRenderSizeName(TMXTileRenderSize size);
bool parseTileRenderSize(const std::string& text, TMXTileRenderSize& size);
const char* fillModeName(TMXFillMode mode);
bool parseFillMode(const std::string& text, TMXFillMode& mode);
///@}

}  // namespace quimbara

// The names these had before they moved into namespace quimbara, kept so
// that code written for them builds unchanged.
/// @cond QUIMBARA_GLOBAL_NAMES
using TMXFrame = quimbara::TMXFrame;
using TMXTile = quimbara::TMXTile;
using TMXObjectAlignment = quimbara::TMXObjectAlignment;
using TMXTileRenderSize = quimbara::TMXTileRenderSize;
using TMXFillMode = quimbara::TMXFillMode;
using TMXTransformations = quimbara::TMXTransformations;
using TMXTileset = quimbara::TMXTileset;
using quimbara::objectAlignmentName;
using quimbara::parseObjectAlignment;
using quimbara::tileRenderSizeName;
using quimbara::parseTileRenderSize;
using quimbara::fillModeName;
using quimbara::parseFillMode;
/// @endcond

#endif
