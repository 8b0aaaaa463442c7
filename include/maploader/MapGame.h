#ifndef QUIMBARA_MAPGAME_H
#define QUIMBARA_MAPGAME_H

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "MapCore.h"
#include "ObjectOutline.h"
#include "TMXMap.h"

/// \class quimbara::MapGame
/// The questions a game asks about the map a face holds: its layers, cells
/// and their shapes, collisions, objects and properties. Written once here,
/// with no graphics library, and inherited by every face (TMXLoader,
/// quimbara::SdlMapView, quimbara::Gl3MapView), so each answers exactly as
/// the others do from the MapCore it owns.
///
/// Layer indices count the map's tile layers in document order, those inside
/// groups included. A cell holds a gid: 0 is empty; with its top four bits
/// (the flip flags) masked off, n >= 1 is tile n - firstgid of the tileset
/// with the largest firstgid not above n. Cells lie on the map's tilewidth x
/// tileheight grid (the first tileset's tile size when the map gives none),
/// the map's top-left corner at world (0, 0).
namespace quimbara {

class MapGame {
public:
    virtual ~MapGame() = default;

    // ---- Layers ----------------------------------------------------------
    /// Number of tile layers.
    int getNumLayers() const;
    /// A tile layer's name; empty for an unnamed layer or an index outside.
    std::string getLayerName(int layer) const;
    /// The index of the first tile layer of that name; -1 when there is none.
    int getLayerIndex(const std::string& name) const;
    /// The first layer of any kind with that name, depth first through
    /// groups; null when there is none.
    const TMXLayer* findLayer(const std::string& name) const;

    // ---- Cells -----------------------------------------------------------
    /// Tile number (gid - 1, flags masked off) of a cell of a tile layer,
    /// chunked ones included (whose cells may lie at negative columns and
    /// rows); -1 for an empty cell, one outside the map or a layer index
    /// outside.
    int getCell(int layer, int col, int row) const;
    /// A cell's gid with its flip flags (TMXGid.h); 0 for an empty cell, one
    /// outside, or a layer index outside.
    uint32_t getGid(int layer, int col, int row) const;
    /// Cell under a world position, as the editor picks it on every
    /// orientation (isometric, staggered and hexagonal cells too); on
    /// orthogonal maps rounded down (x = -0.5 gives column -1).
    void convertWorldToCell(float x, float y, int& col, int& row) const;

    /// Cells are where the editor places them on the map (its orientation,
    /// stagger and tile size); a layer's offset is not added.
    /// The middle of a cell's rectangle, diamond or hexagon.
    void getCellCenter(int col, int row, float& x, float& y) const;
    /// A cell's corners clockwise from the top: 4 for orthogonal (top-left
    /// first), isometric and staggered cells (top corner first), 6 for
    /// hexagonal ones (see TMXGeometry::cellOutline).
    void getCellOutline(int col, int row, std::vector<std::pair<float, float>>& corners) const;

    /// Size of a cell in pixels, and of a finite map in cells.
    ///@{
    int getTileWidth() const;
    int getTileHeight() const;
    int getNumMapColumns() const;
    int getNumMapRows() const;
    ///@}

    // ---- Collision queries, world pixels ---------------------------------
    /// A rectangle with a side that is not a finite number > 0 finds
    /// nothing; so does a layer index outside or an unknown group. Results
    /// replace what the vector held.
    /// The non-empty cells (col, row) of a tile layer (counted as getCell
    /// counts them) whose area overlaps the rectangle by more than an edge,
    /// row by row from the top, each row left to right.
    void cellsIn(int layer, float x, float y, float w, float h,
                 std::vector<std::pair<int, int>>& cells) const;
    /// The same, keeping only cells whose tile has that property set to
    /// true (say "solid").
    void cellsIn(int layer, const std::string& property, float x, float y, float w, float h,
                 std::vector<std::pair<int, int>>& cells) const;
    /// The collision objects of a cell's tile (its tileset's object group
    /// for the tile), moved to where the cell's tile is drawn (tileset tile
    /// offset included) and turned with the cell's flips; none for an empty
    /// cell or a tile without shapes. See quimbara::placeTileObject.
    void tileShapes(int layer, int col, int row, std::vector<TMXObject>& shapes) const;
    /// The objects of the first object group of that name, visible or not,
    /// whose shape (rectangle, ellipse's box, polygon, polyline, point, text's
    /// box, tile object's picture) overlaps the rectangle, rotation included;
    /// in the group's order. The pointers live until the next load.
    void objectsIn(const std::string& group, float x, float y, float w, float h,
                   std::vector<const TMXObject*>& found) const;
    /// The debug outlines of the objects of the first object group of that
    /// name (see ObjectOutline.h), what drawObjectShapes draws; none for an
    /// unknown group. Results replace what the vector held.
    void objectOutlines(const std::string& group, std::vector<ObjectOutline>& outlines) const;

    // ---- Objects and data ------------------------------------------------
    /// The objects of the first object group of that name; none when there is
    /// no such group.
    const std::vector<TMXObject>& getObjects(const std::string& group) const;
    /// The first object with that id, or with that name, in any object group;
    /// null when there is none.
    ///@{
    const TMXObject* findObject(int id) const;
    const TMXObject* findObject(const std::string& name) const;
    ///@}
    /// What the tileset says of a gid's tile (class, properties, animation,
    /// collision shapes); null for a tile it says nothing of.
    const TMXTile* getTileData(uint32_t gid) const;
    /// The tileset a gid's tile belongs to (flip flags ignored), as the
    /// cells count it; null for an empty gid or one below every tileset.
    const TMXTileset* getTileset(uint32_t gid) const;
    /// Properties of the map, of the first layer of that name, and of a gid's
    /// tile; empty ones when there are none.
    ///@{
    const TMXProperties& getMapProperties() const;
    const TMXProperties& getLayerProperties(const std::string& name) const;
    const TMXProperties& getTileProperties(uint32_t gid) const;
    ///@}

    // ---- Wang sets --------------------------------------------------------
    // A cell's tile is coloured by the Wang set of that name of the tile's
    // tileset (old files' terrains are its set "Terrains"). Colours are
    // numbers: 0 for none, n for the set's colour n (TMXWangSet::colors).

    /// The colours at a cell's eight places (TMXWangPlace order: edges and
    /// corners clockwise from the top), turned with the cell's flips as its
    /// tile is drawn. False, all 0, for an empty cell, a layer index
    /// outside, or a tile the set does not colour.
    bool getWangColors(int layer, int col, int row, const std::string& wangSet,
                       std::array<int, kWangPlaces>& colors) const;
    /// The colour at one place of a cell (see getWangColors); 0 for none.
    int getWangColor(int layer, int col, int row, const std::string& wangSet,
                     TMXWangPlace place) const;
    /// The name of a cell's colour at one place; empty for none.
    std::string getWangColorName(int layer, int col, int row, const std::string& wangSet,
                                 TMXWangPlace place) const;
    /// The cells (col, row) of a tile layer whose tile has the set's colour
    /// of that name at any of its places, row by row from the top, each row
    /// left to right. Results replace what the vector held.
    void cellsWithWangColor(int layer, const std::string& wangSet, const std::string& color,
                            std::vector<std::pair<int, int>>& cells) const;

protected:
    MapGame() = default;
    MapGame(const MapGame&) = delete;
    MapGame& operator=(const MapGame&) = delete;

    /// The core that holds the face's map, which every answer comes from.
    virtual const MapCore& mapCore() const = 0;

    /// A tile layer by index; null for an index outside.
    const TMXLayer* tileLayer(int layer) const;
    /// The first object group of that name, depth first; null for none.
    const TMXLayer* objectGroup(const std::string& name) const;
    /// Outlines the group's objects with the face's shape drawer, as every
    /// face's drawObjectShapes does (see drawOutlines).
    template <typename Drawer>
    void drawGroupOutlines(const std::string& group, uint32_t argb, Drawer& drawer) const {
        std::vector<ObjectOutline> outlines;
        objectOutlines(group, outlines);
        drawOutlines(outlines, argb, drawer);
    }

private:
    // The Wang set of that name of a gid's tileset and the tile's colours
    // in it; null when there are none.
    const TMXWangTile* wangTileOf(uint32_t gid, const std::string& wangSet,
                                  const TMXWangSet** set) const;
    void collectCells(int layer, float x, float y, float w, float h,
                      const std::function<bool(uint32_t gid)>& keep,
                      std::vector<std::pair<int, int>>& cells) const;
};

}  // namespace quimbara

#endif
