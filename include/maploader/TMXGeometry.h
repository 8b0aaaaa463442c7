#ifndef TMXGEOMETRY_H
#define TMXGEOMETRY_H

#include <cstdint>
#include <functional>
#include <vector>

#include "TMXMap.h"

namespace quimbara {

/// A rectangle of whole map pixels: the picture the editor exports for a map, or a part of it.
struct TMXPixelRect {
    /// Its top-left corner and size in pixels.
    ///@{
    int x = 0, y = 0, width = 0, height = 0;
    ///@}
};

/// Where the map editor's renderer puts things, in map pixels, for every
/// orientation (orthogonal, isometric, staggered, hexagonal): the place of
/// each cell's tile, the order cells are drawn in, the picture the editor
/// exports for a map, and the way back from a pixel to a cell. Pure
/// arithmetic on the model: no OpenGL.
class TMXGeometry {
public:
    /// The map is only read while the geometry is built and used; it must
    /// outlive the geometry.
    explicit TMXGeometry(const TMXMap& map);

    /// The bottom-left corner of the tile drawn for a cell (before its
    /// tileset's tile offset and its layer's offset), where the editor puts
    /// it: a tile image larger than the map's tiles reaches up and right from
    /// there. Orthogonal: (col * tw, (row + 1) * th). Isometric: half a tile
    /// left of the cell's top corner, one tile height below it. Staggered and
    /// hexagonal: the bottom-left of the cell's box, with the map's tile size
    /// rounded down to even numbers as the editor does. Any cell, negative
    /// ones included.
    void cellAnchor(int col, int row, double& x, double& y) const;

    /// The middle of a cell's area: the centre of its rectangle, diamond or
    /// hexagon, where the editor places the cell (the map's geometry; a
    /// layer's offset is not added).
    void cellCenter(int col, int row, double& x, double& y) const;
    /// The corners of a cell's area, clockwise from the top: a rectangle's
    /// top-left corner first; an isometric or staggered cell's diamond from
    /// its top corner; a hexagon's six corners from its top corner (stagger
    /// axis y) or from the left end of its top side (axis x). Replaces the
    /// points held before.
    void cellOutline(int col, int row, std::vector<TMXPoint>& corners) const;

    /// Every non-empty cell of a tile layer (finite or chunked), in the order
    /// the editor draws them, so that overlapping tiles cover each other as
    /// they do there: orthogonal maps follow the map's render order; the
    /// others go screen row by screen row, left to right (isometric rows are
    /// diagonals). A cell two chunks share is visited once, with the gid
    /// TMXLayer::gidAt reports for it.
    void forEachCell(const TMXLayer& layer,
                     const std::function<void(int col, int row, uint32_t gid)>& visit) const;

    /// Every cell of a box of cells (columns col0 to col1, rows row0 to row1,
    /// ends included, empty or not) in the order forEachCell visits them, so
    /// that a part of a layer can be drawn as the whole layer draws it. The
    /// cost follows the box, not the layer.
    void forEachCellIn(int col0, int row0, int col1, int row1,
                       const std::function<void(int col, int row)>& visit) const;

    /// The rectangle the editor's renderer gives the map alone: its cells for
    /// a finite map; for an infinite one, the cells its tile layers' x, y,
    /// width and height cover (all tile layers, hidden ones and those inside
    /// groups too; one cell at 0, 0 when none has any).
    TMXPixelRect mapBounds() const;
    /// The picture the editor exports for the map (tmxrasterizer 1.8.2):
    /// mapBounds grown on each side by the farthest any layer reaches with
    /// its offset (group offsets added, rounded up; every layer but groups,
    /// hidden ones too). Tiles larger than the map's tiles and tile offsets do
    /// not grow it: the export cuts them. A map pixel (x, y) is the picture's
    /// pixel (x - pixelBounds().x, y - pixelBounds().y).
    TMXPixelRect pixelBounds() const;

    /// The cell under a pixel, as the editor picks it, rounded down.
    void pixelToCell(double x, double y, int& col, int& row) const;
    /// Where an object's position (its x and y in the file) is drawn: the
    /// identity except on isometric maps, which project object positions.
    void objectToScreen(double x, double y, double& screenX, double& screenY) const;

private:
    const TMXMap& m_Map;
};

}  // namespace quimbara

// The names these had before they moved into namespace quimbara, kept so
// that code written for them builds unchanged.
/// @cond QUIMBARA_GLOBAL_NAMES
using TMXPixelRect = quimbara::TMXPixelRect;
using TMXGeometry = quimbara::TMXGeometry;
/// @endcond

#endif
