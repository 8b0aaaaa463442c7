// Shapes in world pixels and the overlap test the collision queries share.
#include "TMXCollision.h"

#include <algorithm>
#include <cmath>

#include "TMXGeometry.h"

namespace quimbara {

namespace {

constexpr double kPi = 3.14159265358979323846;

TMXPoint turned(const TMXPoint& p, double degrees) {
    const double radians = degrees * kPi / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// Whether a segment passes through the rectangle's inside: a separating
// axis test on the rectangle's two axes and the segment's normal, where
// touching is not overlapping.
bool segmentOverlaps(const TMXPoint& a, const TMXPoint& b, const WorldRect& r) {
    const double right = r.x + r.width, bottom = r.y + r.height;
    if (std::max(a.x, b.x) <= r.x || std::min(a.x, b.x) >= right) return false;
    if (std::max(a.y, b.y) <= r.y || std::min(a.y, b.y) >= bottom) return false;
    const double nx = a.y - b.y, ny = b.x - a.x;
    if (nx == 0 && ny == 0) return true;  // one point, inside on both axes
    const double at = nx * a.x + ny * a.y;
    const double corners[4] = {nx * r.x + ny * r.y, nx * right + ny * r.y, nx * right + ny * bottom,
                               nx * r.x + ny * bottom};
    const auto [low, high] = std::minmax_element(corners, corners + 4);
    return *low < at && at < *high;
}

// Even-odd rule: whether the point lies inside the closed outline.
bool contains(const std::vector<TMXPoint>& outline, double x, double y) {
    bool inside = false;
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const TMXPoint& a = outline[i];
        const TMXPoint& b = outline[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// The corners of a box of that size, clockwise from the top-left one.
std::vector<TMXPoint> boxCorners(double left, double top, double w, double h) {
    return {{left, top}, {left + w, top}, {left + w, top + h}, {left, top + h}};
}

// A tile object's picture, relative to the object's position: placed by
// the tileset's object anchor and moved by the tileset's tile offset,
// scaled as the picture is stretched to the object's size.
std::vector<TMXPoint> tilePicture(const TMXObject& object, const TMXMap& map) {
    double imageW = 0, imageH = 0;
    const TMXTileset* tileset = map.tilesetFor(object.gid);
    if (!tilePictureSize(map, object.gid, imageW, imageH) || imageW <= 0 || imageH <= 0)
        return {{0, 0}};
    const double w = object.width > 0 ? object.width : imageW;
    const double h = object.height > 0 ? object.height : imageH;
    double across = 0, down = 0;
    map.objectAnchor(*tileset, across, down);
    return boxCorners(-across * w + tileset->offsetX * (w / imageW),
                      -down * h + tileset->offsetY * (h / imageH), w, h);
}

// An object's points before its rotation, relative to its position.
std::vector<TMXPoint> localPoints(const TMXObject& object, int ellipseSides) {
    switch (object.shape) {
        case TMXShape::Point: return {{0, 0}};
        case TMXShape::Polygon:
        case TMXShape::Polyline: return object.points;
        case TMXShape::Ellipse:
            if (ellipseSides >= 3) {
                std::vector<TMXPoint> points;
                const double rx = object.width / 2, ry = object.height / 2;
                for (int i = 0; i < ellipseSides; ++i) {
                    const double angle = 2 * kPi * i / ellipseSides;
                    points.push_back({rx + rx * std::cos(angle), ry + ry * std::sin(angle)});
                }
                return points;
            }
            break;
        case TMXShape::Rectangle:
        case TMXShape::Text: break;
    }
    return boxCorners(0, 0, object.width, object.height);
}

// x' = a x + b y + e, y' = c x + d y + f: how a tile's own pixels land in
// the world for one of its cells.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    TMXPoint apply(const TMXPoint& p) const {
        return {a * p.x + b * p.y + e, c * p.x + d * p.y + f};
    }
    TMXPoint turn(const TMXPoint& p) const { return {a * p.x + b * p.y, c * p.x + d * p.y}; }
    bool mirrors() const { return a * d - b * c < 0; }
};

// The footprint-relative placement of a tile's pixels under a gid's flips,
// as the tile's picture is drawn: the diagonal flip swaps the axes (and the
// footprint's sides), then the horizontal and vertical flips mirror it. On
// hexagonal maps the diagonal and 120-degree flags turn the picture about
// its centre by 60 and 120 degrees instead, after the mirror the two other
// flags make (both together are a half turn).
Affine flipsOf(uint32_t gid, bool hexagonal, double w, double h, double& footW, double& footH) {
    const bool d = gid & TMXGid::FlipDiagonal, fh = gid & TMXGid::FlipHorizontal,
               fv = gid & TMXGid::FlipVertical;
    Affine m;
    if (hexagonal && TMXGid::turnsBySixths(gid)) {
        footW = w, footH = h;
        const TMXGid::HexagonalTurn sixths = TMXGid::hexagonalTurn(gid);
        const double degrees = sixths.degrees;
        const double mirror = sixths.mirror ? -1 : 1;
        const TMXPoint across = turned({mirror, 0}, degrees), down = turned({0, 1}, degrees);
        m = {across.x, down.x, across.y, down.y, 0, 0};
        const TMXPoint centre = m.turn({w / 2, h / 2});
        m.e = w / 2 - centre.x;
        m.f = h / 2 - centre.y;
        return m;
    }
    footW = d ? h : w, footH = d ? w : h;
    if (d) m = {0, 1, 1, 0, 0, 0};
    if (fh) m = {-m.a, -m.b, m.c, m.d, footW, 0};
    if (fv) m = {m.a, m.b, -m.c, -m.d, m.e, footH};
    return m;
}

bool quarterTurn(double degrees) {
    const double quarters = degrees / 90;
    return std::abs(quarters - std::round(quarters)) < 1e-9;
}

// A box-shaped object (rectangle, ellipse, text, tile) moved by the map:
// its box's new top-left corner and turn. A mirror keeps the box's sides,
// so the corner that becomes the top-left is the image of the bottom-left.
void placeBox(TMXObject& object, const Affine& m) {
    const TMXPoint across = turned({1, 0}, object.rotation), down = turned({0, 1}, object.rotation);
    const bool tile = object.gid != 0;  // positioned by its bottom-left corner
    TMXPoint topLeft{object.x, object.y};
    if (tile) topLeft = {topLeft.x - down.x * object.height, topLeft.y - down.y * object.height};
    TMXPoint newTopLeft = m.apply(topLeft);
    const TMXPoint newAcross = m.turn(across), newDown = m.turn(down);
    if (m.mirrors())
        newTopLeft = {newTopLeft.x + newDown.x * object.height,
                      newTopLeft.y + newDown.y * object.height};
    double rotation = std::atan2(newAcross.y, newAcross.x) * 180 / kPi;
    double w = object.width, h = object.height;
    if (quarterTurn(rotation)) {
        // Turned by quarters: the same box, unturned, sides swapped or not.
        const TMXPoint a = m.apply(topLeft);
        const TMXPoint b = {a.x + newAcross.x * w + newDown.x * h,
                            a.y + newAcross.y * w + newDown.y * h};
        newTopLeft = {std::min(a.x, b.x), std::min(a.y, b.y)};
        w = std::abs(b.x - a.x);
        h = std::abs(b.y - a.y);
        rotation = 0;
    }
    object.rotation = rotation;
    object.width = w;
    object.height = h;
    const TMXPoint newDownUnit = turned({0, 1}, rotation);
    object.x = newTopLeft.x + (tile ? newDownUnit.x * h : 0);
    object.y = newTopLeft.y + (tile ? newDownUnit.y * h : 0);
}

}  // namespace

bool usableRect(const WorldRect& rect) {
    return std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
           std::isfinite(rect.height) && rect.width > 0 && rect.height > 0;
}

bool overlaps(const WorldShape& shape, const WorldRect& rect) {
    const std::vector<TMXPoint>& p = shape.points;
    if (!usableRect(rect) || p.empty()) return false;
    if (p.size() == 1) return segmentOverlaps(p[0], p[0], rect);
    const size_t edges = shape.closed ? p.size() : p.size() - 1;
    for (size_t i = 0; i < edges; ++i)
        if (segmentOverlaps(p[i], p[(i + 1) % p.size()], rect)) return true;
    // No edge crosses the inside: the rectangle is wholly in or out.
    return shape.closed && contains(p, rect.x + rect.width / 2, rect.y + rect.height / 2);
}

WorldShape objectShape(const TMXObject& object, const TMXMap& map, int ellipseSides) {
    const TMXGeometry geometry(map);
    WorldShape shape;
    shape.closed =
        object.gid != 0 || (object.shape != TMXShape::Polyline && object.shape != TMXShape::Point);
    TMXPoint origin;
    geometry.objectToScreen(object.x, object.y, origin.x, origin.y);
    if (object.gid != 0) {
        // A tile's picture stands upright at its projected position.
        for (const TMXPoint& p : tilePicture(object, map)) {
            const TMXPoint t = turned(p, object.rotation);
            shape.points.push_back({origin.x + t.x, origin.y + t.y});
        }
        return shape;
    }
    for (const TMXPoint& p : localPoints(object, ellipseSides)) {
        TMXPoint placed;
        geometry.objectToScreen(object.x + p.x, object.y + p.y, placed.x, placed.y);
        const TMXPoint t = turned({placed.x - origin.x, placed.y - origin.y}, object.rotation);
        shape.points.push_back({origin.x + t.x, origin.y + t.y});
    }
    return shape;
}

bool tilePictureSize(const TMXMap& map, uint32_t gid, double& width, double& height) {
    width = height = 0;
    const TMXTileset* tileset = map.tilesetFor(gid);
    if (tileset == nullptr) return false;
    if (!tileset->isCollection()) {
        width = tileset->tileWidth;
        height = tileset->tileHeight;
        return true;
    }
    const TMXTile* tile =
        tileset->tile(static_cast<int>(TMXGid::number(gid) - uint32_t(tileset->firstGid)));
    if (tile == nullptr) return false;
    // A tile with a sub-rectangle is the size of that part of its picture.
    const TMXImage& image = tile->image;
    int x = 0, y = 0, shownW = 0, shownH = 0;
    tile->shownPart(image.decodedWidth > 0 ? image.decodedWidth : image.width,
                    image.decodedHeight > 0 ? image.decodedHeight : image.height, x, y, shownW,
                    shownH);
    width = shownW;
    height = shownH;
    return true;
}

TMXObject placeTileObject(const TMXObject& object, uint32_t gid, const TMXMap& map,
                          double tileWidth, double tileHeight, double left, double bottom) {
    double footW = 0, footH = 0;
    Affine m = flipsOf(gid, map.orientation == TMXOrientation::Hexagonal, tileWidth, tileHeight,
                       footW, footH);
    m.e += left;
    m.f += bottom - footH;
    TMXObject placed = object;
    switch (object.gid != 0 ? TMXShape::Rectangle : object.shape) {
        case TMXShape::Polygon:
        case TMXShape::Polyline:
            // The rotation goes into the points, which the flips then turn.
            for (TMXPoint& p : placed.points) p = m.turn(turned(p, object.rotation));
            placed.rotation = 0;
            [[fallthrough]];
        case TMXShape::Point: {
            const TMXPoint at = m.apply({object.x, object.y});
            placed.x = at.x;
            placed.y = at.y;
            return placed;
        }
        case TMXShape::Rectangle:
        case TMXShape::Ellipse:
        case TMXShape::Text: break;
    }
    placeBox(placed, m);
    return placed;
}

}  // namespace quimbara
