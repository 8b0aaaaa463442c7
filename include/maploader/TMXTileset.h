#ifndef TMXTILESET_H
#define TMXTILESET_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TMXImage.h"
#include "TMXLayer.h"
#include "TMXProperties.h"

// A tileset: either one image cut into tiles, or a collection of images, one
// per tile. Its tiles are numbered from 0; a map's gid g names tile
// g - firstGid of the tileset with the largest firstGid not above g.

// One frame of a tile's animation.
struct TMXFrame {
    int tileId = 0;
    int durationMs = 0;
};

// What a tileset says about one of its tiles beyond its place in the image.
struct TMXTile {
    int id = 0;
    std::string type;  // the tile's class
    double probability = 1;
    TMXProperties properties;
    TMXImage image;  // an image collection's picture of this tile
    std::vector<TMXFrame> animation;
    std::optional<TMXLayer> objectGroup;  // collision shapes
};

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

struct TMXTileset {
    int firstGid = 1;
    // The .tsx file it came from as the map writes it; empty when embedded.
    std::string source;
    std::string name;
    std::string className;
    int tileWidth = 0, tileHeight = 0;
    int spacing = 0, margin = 0;
    // An image tileset's columns and tiles as the editor cuts the image:
    // (size - 2 x margin + spacing) / (tile + spacing) each way. A
    // collection's tile count is its number of tiles, its columns as written.
    int columns = 0, tileCount = 0;
    int offsetX = 0, offsetY = 0;
    TMXObjectAlignment objectAlignment = TMXObjectAlignment::Unspecified;
    TMXImage image;              // empty for an image collection
    std::vector<TMXTile> tiles;  // the tiles with data of their own, by id
    TMXProperties properties;

    bool isCollection() const { return image.empty(); }
    // The data of a tile; null for a tile with none.
    const TMXTile* tile(int id) const;
};

// The format's name of an alignment ("unspecified", "topleft", ...) and back;
// false for a name the format does not have.
const char* objectAlignmentName(TMXObjectAlignment alignment);
bool parseObjectAlignment(const std::string& text, TMXObjectAlignment& alignment);

#endif
