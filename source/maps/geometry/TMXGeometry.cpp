// Where the map editor (Tiled 1.8) places tiles and what its PNG export
// (tmxrasterizer) covers, worked out per orientation. Every rule here was
// checked against pictures the editor exports (scripts/measure_geometry.py).
#include "TMXGeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

namespace quimbara {

namespace {

// A rectangle of cells (or pixels while it is being built), wide enough to
// hold the sums the formulas make from any int coordinates.
struct Rect64 {
    int64_t x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

// The smallest rectangle holding both; an empty one adds nothing.
Rect64 unite(const Rect64& a, const Rect64& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const int64_t left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const int64_t right = std::max(a.x + a.width, b.x + b.width);
    const int64_t bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

int clampToInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

int floorToInt(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::clamp<double>(std::floor(value), INT_MIN, INT_MAX));
}

// A whole grid index (already rounded down) of a point that may be far
// out or not a number: NaN gives 0, and the index is kept well inside
// int64_t, so that doubling it and stepping to a neighbour cannot overflow
// before clampToInt brings the cell into int's range.
int64_t gridIndex(double index) {
    constexpr double kLimit = 1e15;
    if (std::isnan(index)) return 0;
    return static_cast<int64_t>(std::clamp(index, -kLimit, kLimit));
}

// Staggered and hexagonal maps share one set of measures. The editor works
// with the map's tile size rounded down to even numbers; a staggered map is
// a hexagonal one whose hexagons have sides of length 0 (diamonds).
struct HexMeasures {
    bool staggerX = false, staggerEven = false;
    int tileWidth = 0, tileHeight = 0;
    int sideLengthX = 0, sideLengthY = 0;
    int sideOffsetX = 0, sideOffsetY = 0;
    int columnWidth = 0, rowHeight = 0;

    explicit HexMeasures(const TMXMap& map)
        : staggerX(map.staggerAxis == TMXStaggerAxis::X),
          staggerEven(map.staggerIndex == TMXStaggerIndex::Even),
          tileWidth(map.tileWidth & ~1),
          tileHeight(map.tileHeight & ~1) {
        if (map.orientation == TMXOrientation::Hexagonal)
            (staggerX ? sideLengthX : sideLengthY) = map.hexSideLength;
        sideOffsetX = (tileWidth - sideLengthX) / 2;
        sideOffsetY = (tileHeight - sideLengthY) / 2;
        columnWidth = sideOffsetX + sideLengthX;
        rowHeight = sideOffsetY + sideLengthY;
    }

    // Whether a column (stagger axis x) or row (axis y) is the shifted one:
    // the odd ones, or the even ones. Works for negative indexes too.
    bool shifted(int64_t index) const { return ((index & 1) != 0) != staggerEven; }

    // The top-left corner of a cell's hexagon (or diamond) bounding box.
    void cellCorner(int64_t col, int64_t row, int64_t& x, int64_t& y) const {
        if (staggerX) {
            x = col * columnWidth;
            y = row * (tileHeight + sideLengthY) + (shifted(col) ? rowHeight : 0);
        } else {
            x = col * (tileWidth + sideLengthX) + (shifted(row) ? columnWidth : 0);
            y = row * rowHeight;
        }
    }
};

// The isometric grid's origin: cell (0, 0)'s top corner sits this far right,
// so that the map's left corner (its last row) touches x = 0.
int64_t isometricOriginX(const TMXMap& map) { return int64_t(map.height) * map.tileWidth / 2; }

// The cells the editor's map rectangle is made from: a finite map's own;
// for an infinite map the union of its tile layers' bounds (hidden layers
// and layers inside groups too), or one cell at the origin if none holds a
// tile.
void addTileLayerBounds(const std::vector<TMXLayer>& layers, Rect64& bounds) {
    for (const TMXLayer& layer : layers) {
        if (layer.type == TMXLayerType::Tiles)
            bounds = unite(bounds, {layer.x, layer.y, layer.width, layer.height});
        addTileLayerBounds(layer.layers, bounds);
    }
}

Rect64 mapCells(const TMXMap& map) {
    if (!map.infinite) return {0, 0, map.width, map.height};
    Rect64 bounds;
    addTileLayerBounds(map.layers, bounds);
    if (bounds.empty()) bounds = {0, 0, 1, 1};
    return bounds;
}

// The pixel rectangle the editor gives a rectangle of cells.
Rect64 orthogonalPixels(const TMXMap& map, const Rect64& c) {
    return {c.x * map.tileWidth, c.y * map.tileHeight, c.width * map.tileWidth,
            c.height * map.tileHeight};
}

// The export of an infinite isometric map starts at a point that follows
// from the cells' top-left corner alone (it is not where the diamond of
// cells starts, so the export can cut tiles off); a finite map's starts at 0.
Rect64 isometricPixels(const TMXMap& map, const Rect64& c) {
    const int64_t corner = c.x + c.y, side = c.width + c.height;
    return {corner * map.tileWidth / 2, corner * map.tileHeight / 2, side * map.tileWidth / 2,
            side * map.tileHeight / 2};
}

// Rows (or columns) of hexagons interlock, so the rectangle is a half
// column (or row) wider when there is more than one row (or column).
Rect64 hexagonalPixels(const TMXMap& map, const Rect64& c) {
    const HexMeasures h(map);
    if (h.staggerX) {
        const int64_t rowStep = h.tileHeight + h.sideLengthY;
        return {c.x * h.columnWidth, c.y * rowStep, c.width * h.columnWidth + h.sideOffsetX,
                c.height * rowStep + (c.width > 1 ? h.rowHeight : 0)};
    }
    const int64_t columnStep = h.tileWidth + h.sideLengthX;
    return {c.x * columnStep, c.y * h.rowHeight,
            c.width * columnStep + (c.height > 1 ? h.columnWidth : 0),
            c.height * h.rowHeight + h.sideOffsetY};
}

// How far the export reaches past the map's rectangle on each side so that
// every layer, moved by its offset and its groups' offsets, still fits. The
// export grows only for offsets: tiles larger than the map's tiles and
// tilesets' tile offsets are cut at the map's rectangle.
struct Margins {
    int64_t left = 0, top = 0, right = 0, bottom = 0;
};

void growForOffsets(const std::vector<TMXLayer>& layers, double parentX, double parentY,
                    Margins& m) {
    for (const TMXLayer& layer : layers) {
        const double x = parentX + layer.offsetX, y = parentY + layer.offsetY;
        if (layer.type == TMXLayerType::Group) {
            growForOffsets(layer.layers, x, y, m);
            continue;
        }
        m.left = std::max<int64_t>(m.left, floorToInt(std::ceil(-x)));
        m.top = std::max<int64_t>(m.top, floorToInt(std::ceil(-y)));
        m.right = std::max<int64_t>(m.right, floorToInt(std::ceil(x)));
        m.bottom = std::max<int64_t>(m.bottom, floorToInt(std::ceil(y)));
    }
}

// The editor's map rectangle in pixels.
Rect64 mapPixels(const TMXMap& map) {
    const Rect64 cells = mapCells(map);
    switch (map.orientation) {
        case TMXOrientation::Orthogonal: return orthogonalPixels(map, cells);
        case TMXOrientation::Isometric: return isometricPixels(map, cells);
        case TMXOrientation::Staggered:
        case TMXOrientation::Hexagonal: break;
    }
    return hexagonalPixels(map, cells);
}

TMXPixelRect toPixelRect(const Rect64& r) {
    TMXPixelRect out;
    out.x = clampToInt(r.x);
    out.y = clampToInt(r.y);
    out.width = clampToInt(r.width);
    out.height = clampToInt(r.height);
    return out;
}

// One non-empty cell of a layer, with the key that orders it for drawing.
struct PlacedCell {
    int col, row;
    uint32_t gid;
    int64_t major, minor;
};

// Every non-empty cell of a finite layer; its cells start at the layer's
// x and y.
void collectFinite(const TMXLayer& layer, std::vector<PlacedCell>& cells) {
    if (layer.width <= 0 || layer.height <= 0) return;
    const size_t width = size_t(layer.width);
    const size_t count = std::min(layer.gids.size(), width * size_t(layer.height));
    for (size_t i = 0; i < count; ++i) {
        if (layer.gids[i] == 0) continue;
        const int64_t col = layer.x + int64_t(i % width), row = layer.y + int64_t(i / width);
        if (col <= INT_MAX && row <= INT_MAX)
            cells.push_back({int(col), int(row), layer.gids[i], 0, 0});
    }
}

// Every non-empty cell of the chunks in chunk order; a cell two chunks share
// appears twice, the first chunk's tile first.
void collectChunks(const TMXLayer& layer, std::vector<PlacedCell>& cells) {
    for (const TMXChunk& chunk : layer.chunks) {
        if (chunk.width <= 0 || chunk.height <= 0) continue;
        const size_t width = size_t(chunk.width);
        const size_t count = std::min(chunk.gids.size(), width * size_t(chunk.height));
        for (size_t i = 0; i < count; ++i) {
            if (chunk.gids[i] == 0) continue;
            const int64_t col = chunk.x + int64_t(i % width), row = chunk.y + int64_t(i / width);
            if (col <= INT_MAX && row <= INT_MAX)
                cells.push_back({int(col), int(row), chunk.gids[i], 0, 0});
        }
    }
}

// The order the editor draws cells in, as a two-part key (rows first).
// Orthogonal maps follow the render order. The other orientations draw
// screen row by screen row, left to right, whatever the render order:
// isometric rows are the diagonals col + row; staggered and hexagonal maps
// with stagger axis y go by rows; with axis x a row's unshifted columns
// come before its shifted ones, which sit lower.
void setDrawKey(const TMXMap& map, PlacedCell& cell) {
    switch (map.orientation) {
        case TMXOrientation::Orthogonal: {
            const TMXRenderOrder order = map.renderOrder;
            const bool up = order == TMXRenderOrder::RightUp || order == TMXRenderOrder::LeftUp;
            const bool left = order == TMXRenderOrder::LeftDown || order == TMXRenderOrder::LeftUp;
            cell.major = up ? -int64_t(cell.row) : cell.row;
            cell.minor = left ? -int64_t(cell.col) : cell.col;
            return;
        }
        case TMXOrientation::Isometric:
            cell.major = int64_t(cell.col) + cell.row;
            cell.minor = cell.col;
            return;
        case TMXOrientation::Staggered:
        case TMXOrientation::Hexagonal: {
            const HexMeasures h(map);
            int64_t x = 0, y = 0;
            h.cellCorner(cell.col, cell.row, x, y);
            cell.major = h.staggerX ? y : cell.row;
            cell.minor = cell.col;
            return;
        }
    }
}

// The editor's staggered-map picking: the rectangle grid that holds the
// unshifted cells' diamonds exactly, then the four corners of the rectangle,
// which belong to the neighbouring shifted cells. A point on a diamond's
// edge belongs to the unshifted cell.
void staggeredPixelToCell(const HexMeasures& h, double x, double y, int& col, int& row) {
    if (h.tileWidth <= 0 || h.tileHeight <= 0) {
        col = row = 0;
        return;
    }
    // Move so that the grid's rectangles start at an unshifted cell.
    if (h.staggerX && h.staggerEven) x -= h.sideOffsetX;
    if (!h.staggerX && h.staggerEven) y -= h.sideOffsetY;
    const double gridX = std::floor(x / h.tileWidth), gridY = std::floor(y / h.tileHeight);
    const double relX = x - gridX * h.tileWidth, relY = y - gridY * h.tileHeight;
    // The unshifted cell the rectangle holds.
    int64_t c = gridIndex(gridX), r = gridIndex(gridY);
    if (h.staggerX)
        c = 2 * c + (h.staggerEven ? 1 : 0);
    else
        r = 2 * r + (h.staggerEven ? 1 : 0);
    // The diamond's edges, as heights over the rectangle's left edge.
    const double half = h.tileHeight / 2;
    const double slope = relX * h.tileHeight / h.tileWidth;
    const bool topLeft = half - slope > relY, topRight = slope - half > relY;
    const bool bottomLeft = half + slope < relY, bottomRight = 3 * half - slope < relY;
    if (topLeft || topRight || bottomLeft || bottomRight) {
        const int dx = (topRight || bottomRight) ? 1 : -1;
        const int dy = (bottomLeft || bottomRight) ? 1 : -1;
        if (h.staggerX) {
            c += dx;
            if (dy < 0) r -= 1;
        } else {
            r += dy;
            if (dx < 0) c -= 1;
        }
    }
    col = clampToInt(c);
    row = clampToInt(r);
}

// The editor's hexagonal picking: a grid of blocks two columns (axis x) or
// two rows (axis y) deep, then the nearest of the four hexagon centres that
// can cover a block; on a tie the first candidate wins.
void hexagonalPixelToCell(const HexMeasures& h, double x, double y, int& col, int& row) {
    if (h.columnWidth <= 0 || h.rowHeight <= 0) {
        col = row = 0;
        return;
    }
    // Move so that a block starts at the centre line of an unshifted cell.
    if (h.staggerX)
        x -= h.staggerEven ? h.tileWidth : h.sideOffsetX;
    else
        y -= h.staggerEven ? h.tileHeight : h.sideOffsetY;
    const double blockX = std::floor(x / (2.0 * h.columnWidth));
    const double blockY = std::floor(y / (2.0 * h.rowHeight));
    const double relX = x - blockX * 2 * h.columnWidth, relY = y - blockY * 2 * h.rowHeight;
    int64_t c = gridIndex(blockX), r = gridIndex(blockY);
    if (h.staggerX)
        c = 2 * c + (h.staggerEven ? 1 : 0);
    else
        r = 2 * r + (h.staggerEven ? 1 : 0);

    struct Candidate {
        double x, y;
        int dcol, drow;
    };
    Candidate candidates[4];
    if (h.staggerX) {
        const double left = h.sideLengthX / 2, midY = h.tileHeight / 2;
        candidates[0] = {left, midY, 0, 0};
        candidates[1] = {left + h.columnWidth, midY - h.rowHeight, 1, -1};
        candidates[2] = {left + h.columnWidth, midY + h.rowHeight, 1, 0};
        candidates[3] = {left + 2.0 * h.columnWidth, midY, 2, 0};
    } else {
        const double top = h.sideLengthY / 2, midX = h.tileWidth / 2;
        candidates[0] = {midX, top, 0, 0};
        candidates[1] = {midX - h.columnWidth, top + h.rowHeight, -1, 1};
        candidates[2] = {midX + h.columnWidth, top + h.rowHeight, 0, 1};
        candidates[3] = {midX, top + 2.0 * h.rowHeight, 0, 2};
    }
    const Candidate* nearest = &candidates[0];
    double best = -1;
    for (const Candidate& candidate : candidates) {
        const double dx = candidate.x - relX, dy = candidate.y - relY;
        const double distance = dx * dx + dy * dy;
        if (best < 0 || distance < best) {
            best = distance;
            nearest = &candidate;
        }
    }
    col = clampToInt(c + nearest->dcol);
    row = clampToInt(r + nearest->drow);
}

}  // namespace

TMXGeometry::TMXGeometry(const TMXMap& map) : m_Map(map) {}

void TMXGeometry::cellAnchor(int col, int row, double& x, double& y) const {
    const TMXMap& map = m_Map;
    switch (map.orientation) {
        case TMXOrientation::Orthogonal:
            x = double(col) * map.tileWidth;
            y = (double(row) + 1) * map.tileHeight;
            return;
        case TMXOrientation::Isometric:
            // Below the cell's diamond, half a tile left of its top corner.
            x = (double(col) - row) * map.tileWidth / 2 + double(isometricOriginX(map)) -
                map.tileWidth / 2;
            y = (double(col) + row) * map.tileHeight / 2 + map.tileHeight;
            return;
        case TMXOrientation::Staggered:
        case TMXOrientation::Hexagonal: {
            const HexMeasures h(map);
            int64_t cornerX = 0, cornerY = 0;
            h.cellCorner(col, row, cornerX, cornerY);
            x = double(cornerX);
            y = double(cornerY + h.tileHeight);
            return;
        }
    }
}

void TMXGeometry::cellCenter(int col, int row, double& x, double& y) const {
    std::vector<TMXPoint> corners;
    cellOutline(col, row, corners);
    double left = corners[0].x, right = left, top = corners[0].y, bottom = top;
    for (const TMXPoint& p : corners) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // Every cell shape is symmetric about the middle of its box.
    x = (left + right) / 2;
    y = (top + bottom) / 2;
}

void TMXGeometry::cellOutline(int col, int row, std::vector<TMXPoint>& corners) const {
    const TMXMap& map = m_Map;
    double x = 0, y = 0;
    cellAnchor(col, row, x, y);
    switch (map.orientation) {
        case TMXOrientation::Orthogonal: {
            const double top = y - map.tileHeight;
            corners = {{x, top}, {x + map.tileWidth, top}, {x + map.tileWidth, y}, {x, y}};
            return;
        }
        case TMXOrientation::Isometric: {
            // The anchor is half a tile (rounded as cellAnchor rounds it)
            // left of the diamond's top corner and one tile height below it.
            const double topX = x + map.tileWidth / 2, topY = y - map.tileHeight;
            const double halfW = map.tileWidth / 2.0, halfH = map.tileHeight / 2.0;
            corners = {{topX, topY},
                       {topX + halfW, topY + halfH},
                       {topX, topY + map.tileHeight},
                       {topX - halfW, topY + halfH}};
            return;
        }
        case TMXOrientation::Staggered:
        case TMXOrientation::Hexagonal: break;
    }
    // Staggered cells are hexagons whose sides have no length: the same
    // six corners, two pairs of them on one point, make a diamond.
    const HexMeasures h(map);
    const double left = x, top = y - h.tileHeight, right = x + h.tileWidth, bottom = y;
    if (h.staggerX) {
        const double midY = top + h.tileHeight / 2.0;
        corners = {{left + h.sideOffsetX, top},    {left + h.columnWidth, top},    {right, midY},
                   {left + h.columnWidth, bottom}, {left + h.sideOffsetX, bottom}, {left, midY}};
    } else {
        const double midX = left + h.tileWidth / 2.0;
        corners = {{midX, top},    {right, top + h.sideOffsetY}, {right, top + h.rowHeight},
                   {midX, bottom}, {left, top + h.rowHeight},    {left, top + h.sideOffsetY}};
    }
    if (map.orientation == TMXOrientation::Staggered)
        corners = h.staggerX
                      ? std::vector<TMXPoint>{corners[0], corners[2], corners[3], corners[5]}
                      : std::vector<TMXPoint>{corners[0], corners[1], corners[3], corners[4]};
}

void TMXGeometry::forEachCell(
    const TMXLayer& layer, const std::function<void(int col, int row, uint32_t gid)>& visit) const {
    std::vector<PlacedCell> cells;
    if (layer.chunks.empty())
        collectFinite(layer, cells);
    else
        collectChunks(layer, cells);
    for (PlacedCell& cell : cells) setDrawKey(m_Map, cell);
    // Stable, so that of two chunks' tiles for one cell the first chunk's
    // comes first; it is the one drawn, as TMXLayer::gidAt reports it.
    std::stable_sort(cells.begin(), cells.end(), [](const PlacedCell& a, const PlacedCell& b) {
        return a.major != b.major ? a.major < b.major : a.minor < b.minor;
    });
    for (size_t i = 0; i < cells.size(); ++i) {
        const PlacedCell& cell = cells[i];
        const bool repeated = i > 0 && cells[i - 1].col == cell.col && cells[i - 1].row == cell.row;
        if (!repeated) visit(cell.col, cell.row, cell.gid);
    }
}

// The same orders as setDrawKey gives, walked instead of sorted.
void TMXGeometry::forEachCellIn(int col0, int row0, int col1, int row1,
                                const std::function<void(int col, int row)>& visit) const {
    if (col0 > col1 || row0 > row1) return;
    switch (m_Map.orientation) {
        case TMXOrientation::Orthogonal: {
            const TMXRenderOrder order = m_Map.renderOrder;
            const bool up = order == TMXRenderOrder::RightUp || order == TMXRenderOrder::LeftUp;
            const bool left = order == TMXRenderOrder::LeftDown || order == TMXRenderOrder::LeftUp;
            for (int64_t i = 0; i <= int64_t(row1) - row0; ++i) {
                const int row = int(up ? row1 - i : row0 + i);
                for (int64_t j = 0; j <= int64_t(col1) - col0; ++j)
                    visit(int(left ? col1 - j : col0 + j), row);
            }
            return;
        }
        case TMXOrientation::Isometric:
            // Diagonal by diagonal, each from its lowest column.
            for (int64_t d = int64_t(col0) + row0; d <= int64_t(col1) + row1; ++d)
                for (int64_t col = std::max<int64_t>(col0, d - row1);
                     col <= std::min<int64_t>(col1, d - row0); ++col)
                    visit(int(col), int(d - col));
            return;
        case TMXOrientation::Staggered:
        case TMXOrientation::Hexagonal: {
            const HexMeasures h(m_Map);
            if (!h.staggerX) {
                for (int64_t row = row0; row <= row1; ++row)
                    for (int64_t col = col0; col <= col1; ++col) visit(int(col), int(row));
                return;
            }
            if (h.tileHeight == 0) {
                // Every cell at one height: column by column, rows in file order.
                for (int64_t col = col0; col <= col1; ++col)
                    for (int64_t row = row0; row <= row1; ++row) visit(int(col), int(row));
                return;
            }
            // A row's unshifted columns, then its shifted ones half a row lower.
            for (int64_t row = row0; row <= row1; ++row)
                for (int pass = 0; pass < 2; ++pass)
                    for (int64_t col = col0; col <= col1; ++col)
                        if (h.shifted(col) == (pass == 1)) visit(int(col), int(row));
            return;
        }
    }
}

TMXPixelRect TMXGeometry::mapBounds() const { return toPixelRect(mapPixels(m_Map)); }

TMXPixelRect TMXGeometry::pixelBounds() const {
    Margins m;
    growForOffsets(m_Map.layers, 0, 0, m);
    const Rect64 r = mapPixels(m_Map);
    return toPixelRect(
        {r.x - m.left, r.y - m.top, r.width + m.left + m.right, r.height + m.top + m.bottom});
}

void TMXGeometry::pixelToCell(double x, double y, int& col, int& row) const {
    const TMXMap& map = m_Map;
    switch (map.orientation) {
        case TMXOrientation::Orthogonal:
            col = map.tileWidth > 0 ? floorToInt(x / map.tileWidth) : 0;
            row = map.tileHeight > 0 ? floorToInt(y / map.tileHeight) : 0;
            return;
        case TMXOrientation::Isometric: {
            if (map.tileWidth <= 0 || map.tileHeight <= 0) {
                col = row = 0;
                return;
            }
            const double across = (x - double(isometricOriginX(map))) / map.tileWidth;
            const double down = y / map.tileHeight;
            col = floorToInt(down + across);
            row = floorToInt(down - across);
            return;
        }
        case TMXOrientation::Staggered:
            staggeredPixelToCell(HexMeasures(map), x, y, col, row);
            return;
        case TMXOrientation::Hexagonal:
            hexagonalPixelToCell(HexMeasures(map), x, y, col, row);
            return;
    }
}

void TMXGeometry::objectToScreen(double x, double y, double& screenX, double& screenY) const {
    const TMXMap& map = m_Map;
    if (map.orientation != TMXOrientation::Isometric || map.tileHeight <= 0) {
        screenX = x;
        screenY = y;
        return;
    }
    // Isometric object positions are in units of the tile height along both
    // of the map's axes.
    const double alongCols = x / map.tileHeight, alongRows = y / map.tileHeight;
    screenX = (alongCols - alongRows) * map.tileWidth / 2 + double(isometricOriginX(map));
    screenY = (alongCols + alongRows) * map.tileHeight / 2;
}

}  // namespace quimbara
