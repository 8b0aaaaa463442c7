#include "SdlRaster.h"

#include <algorithm>
#include <cmath>

namespace quimbara {

namespace {

// Beyond this many pixels from the target a corner is not placed (the grid's
// products below must not overflow).
constexpr double kFarthest = 1 << 24;
constexpr int64_t kHalfPixel = kRasterSubpixels / 2;

int64_t floorDiv(int64_t value, int64_t by) {
    return value >= 0 ? value / by : -((-value + by - 1) / by);
}

// A triangle's edge from p to q as the function that is positive on the
// triangle's side, zero on the edge; `owns` tells whether a pixel centre
// exactly on it is filled: on a left edge or a bottom one (y down), which is
// OpenGL's top-left rule in its window's coordinates (y up).
struct Edge {
    int64_t px, py, dx, dy;
    bool owns;
    int64_t at(int64_t x, int64_t y) const { return dx * (y - py) - dy * (x - px); }
    bool inside(int64_t x, int64_t y) const {
        const int64_t e = at(x, y);
        return e > 0 || (e == 0 && owns);
    }
};

Edge edgeOf(const RasterQuad& q, int from, int to) {
    const int64_t dx = q.x[to] - q.x[from], dy = q.y[to] - q.y[from];
    return {q.x[from], q.y[from], dx, dy, (dy == 0 && dx < 0) || dy < 0};
}

int texel(float coordinate, int size) {
    const int t = static_cast<int>(std::floor(double(coordinate) * size));
    return std::clamp(t, 0, size - 1);
}

// Fills the pixels whose centres lie in the triangle (a, b, c) of the quad's
// corners, each with the texel its centre shows.
void rasterTriangle(const RasterQuad& q, int a, int b, int c, const ImagePixels& picture,
                    std::vector<uint8_t>& rgba) {
    int64_t area = (q.x[b] - q.x[a]) * (q.y[c] - q.y[a]) - (q.y[b] - q.y[a]) * (q.x[c] - q.x[a]);
    if (area == 0) return;
    if (area < 0) std::swap(b, c), area = -area;
    const Edge edges[3] = {edgeOf(q, b, c), edgeOf(q, c, a), edgeOf(q, a, b)};
    const int corners[3] = {a, b, c};
    const int64_t left = std::min({q.x[a], q.x[b], q.x[c]});
    const int64_t right = std::max({q.x[a], q.x[b], q.x[c]});
    const int64_t top = std::min({q.y[a], q.y[b], q.y[c]});
    const int64_t bottom = std::max({q.y[a], q.y[b], q.y[c]});
    const int firstColumn = int(std::max<int64_t>(0, floorDiv(left, kRasterSubpixels)));
    const int lastColumn = int(std::min<int64_t>(q.width - 1, floorDiv(right, kRasterSubpixels)));
    const int firstRow = int(std::max<int64_t>(0, floorDiv(top, kRasterSubpixels)));
    const int lastRow = int(std::min<int64_t>(q.height - 1, floorDiv(bottom, kRasterSubpixels)));
    for (int row = firstRow; row <= lastRow; ++row) {
        const int64_t cy = int64_t(row) * kRasterSubpixels + kHalfPixel;
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const int64_t cx = int64_t(column) * kRasterSubpixels + kHalfPixel;
            if (!edges[0].inside(cx, cy) || !edges[1].inside(cx, cy) || !edges[2].inside(cx, cy))
                continue;
            double u = 0, v = 0;
            for (int k = 0; k < 3; ++k) {
                const double weight = double(edges[k].at(cx, cy)) / double(area);
                u += weight * q.u[corners[k]];
                v += weight * q.v[corners[k]];
            }
            const size_t from = (size_t(texel(float(v), picture.height)) * size_t(picture.width) +
                                 size_t(texel(float(u), picture.width))) *
                                4;
            std::copy_n(&picture.rgba[from], 4, &rgba[(size_t(row) * q.width + column) * 4]);
        }
    }
}

}  // namespace

namespace {

bool onGrid(double value, int64_t& grid) {
    if (!(std::fabs(value) <= kFarthest)) return false;
    grid = std::llround(value * kRasterSubpixels);
    return true;
}

// The first and last of `size` pixels whose centres lie in [low, high] (on
// the grid), cut to [0, size); false when none does.
bool centresWithin(int64_t low, int64_t high, int size, int& first, int& last) {
    const int64_t from =
        std::max<int64_t>(0, floorDiv(low - kHalfPixel + kRasterSubpixels - 1, kRasterSubpixels));
    const int64_t to = std::min<int64_t>(size - 1, floorDiv(high - kHalfPixel, kRasterSubpixels));
    if (to < from) return false;
    first = int(from);
    last = int(to);
    return true;
}

}  // namespace

void triangleSpans(const double x[3], const double y[3], int clipWidth, int clipHeight,
                   std::vector<PixelSpan>& spans) {
    RasterQuad q;
    for (int k = 0; k < 3; ++k)
        if (!onGrid(x[k], q.x[k]) || !onGrid(y[k], q.y[k])) return;
    int a = 0, b = 1, c = 2;
    int64_t area = (q.x[b] - q.x[a]) * (q.y[c] - q.y[a]) - (q.y[b] - q.y[a]) * (q.x[c] - q.x[a]);
    if (area == 0) return;
    if (area < 0) std::swap(b, c);
    const Edge edges[3] = {edgeOf(q, b, c), edgeOf(q, c, a), edgeOf(q, a, b)};
    int firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
    if (!centresWithin(std::min({q.y[0], q.y[1], q.y[2]}), std::max({q.y[0], q.y[1], q.y[2]}),
                       clipHeight, firstRow, lastRow) ||
        !centresWithin(std::min({q.x[0], q.x[1], q.x[2]}), std::max({q.x[0], q.x[1], q.x[2]}),
                       clipWidth, firstColumn, lastColumn))
        return;
    for (int row = firstRow; row <= lastRow; ++row) {
        const int64_t cy = int64_t(row) * kRasterSubpixels + kHalfPixel;
        int start = -1;
        for (int column = firstColumn; column <= lastColumn + 1; ++column) {
            const int64_t cx = int64_t(column) * kRasterSubpixels + kHalfPixel;
            const bool in = column <= lastColumn && edges[0].inside(cx, cy) &&
                            edges[1].inside(cx, cy) && edges[2].inside(cx, cy);
            if (in && start < 0) start = column;
            if (!in && start >= 0) {
                spans.push_back({start, row, column - start});
                break;  // a triangle meets a row in one run
            }
        }
    }
}

namespace {

// Whether the grid point (px, py) lies inside pixel (x, y)'s diamond: less
// than half a pixel from its centre, across plus down.
bool inDiamond(int64_t px, int64_t py, int x, int y) {
    const int64_t cx = int64_t(x) * kRasterSubpixels + kHalfPixel;
    const int64_t cy = int64_t(y) * kRasterSubpixels + kHalfPixel;
    return std::llabs(px - cx) + std::llabs(py - cy) < kHalfPixel;
}

}  // namespace

void linePixels(double x1, double y1, double x2, double y2, int clipWidth, int clipHeight,
                std::vector<PixelSpan>& spans) {
    int64_t g[4];
    if (!onGrid(x1, g[0]) || !onGrid(y1, g[1]) || !onGrid(x2, g[2]) || !onGrid(y2, g[3])) return;
    const int64_t dx = g[2] - g[0], dy = g[3] - g[1];
    if (dx == 0 && dy == 0) return;
    // Along the longer axis `a` (x or y), across it `b`.
    const bool alongX = std::llabs(dx) >= std::llabs(dy);
    const int64_t a1 = alongX ? g[0] : g[1], b1 = alongX ? g[1] : g[0];
    const int64_t da = alongX ? dx : dy, db = alongX ? dy : dx;
    const int alongSize = alongX ? clipWidth : clipHeight;
    const int acrossSize = alongX ? clipHeight : clipWidth;
    // Pixels whose centres lie between the ends (a pixel beyond them on
    // each side too, for the ends' own test).
    const int64_t low = std::min(a1, a1 + da) - kRasterSubpixels;
    const int64_t high = std::max(a1, a1 + da) + kRasterSubpixels;
    int first = 0, last = 0;
    if (!centresWithin(low, high, alongSize, first, last)) return;
    for (int i = first; i <= last; ++i) {
        const int64_t centre = int64_t(i) * kRasterSubpixels + kHalfPixel;
        // The crossing, on the grid. One exactly on a pixel edge takes the
        // pixel below it (y down) or left of it, as llvmpipe's lines do.
        const double across = double(b1) + double(centre - a1) * double(db) / double(da);
        const int64_t onGrid =
            alongX ? int64_t(std::floor(across)) : int64_t(std::ceil(across)) - 1;
        const int64_t j = floorDiv(onGrid, kRasterSubpixels);
        if (j < 0 || j >= acrossSize) continue;
        const int x = alongX ? i : int(j), y = alongX ? int(j) : i;
        const bool between =
            da > 0 ? centre >= a1 && centre < a1 + da : centre <= a1 && centre > a1 + da;
        // A line that starts inside a pixel's diamond leaves it (lit); one
        // that ends inside it never leaves it (dark).
        if ((between || inDiamond(g[0], g[1], x, y)) && !inDiamond(g[2], g[3], x, y))
            spans.push_back({x, y, 1});
    }
}

bool placeQuad(const double x[4], const double y[4], const float u[4], const float v[4],
               int clipWidth, int clipHeight, RasterQuad& quad, int& left, int& top) {
    int64_t gx[4], gy[4];
    for (int k = 0; k < 4; ++k) {
        if (!(std::fabs(x[k]) <= kFarthest) || !(std::fabs(y[k]) <= kFarthest)) return false;
        gx[k] = std::llround(x[k] * kRasterSubpixels);
        gy[k] = std::llround(y[k] * kRasterSubpixels);
    }
    const int64_t firstColumn =
        std::max<int64_t>(0, floorDiv(*std::min_element(gx, gx + 4), kRasterSubpixels));
    const int64_t firstRow =
        std::max<int64_t>(0, floorDiv(*std::min_element(gy, gy + 4), kRasterSubpixels));
    const int64_t endColumn =
        std::min<int64_t>(clipWidth, floorDiv(*std::max_element(gx, gx + 4), kRasterSubpixels) + 1);
    const int64_t endRow = std::min<int64_t>(
        clipHeight, floorDiv(*std::max_element(gy, gy + 4), kRasterSubpixels) + 1);
    if (endColumn <= firstColumn || endRow <= firstRow) return false;
    for (int k = 0; k < 4; ++k) {
        quad.x[k] = gx[k] - firstColumn * kRasterSubpixels;
        quad.y[k] = gy[k] - firstRow * kRasterSubpixels;
        quad.u[k] = u[k];
        quad.v[k] = v[k];
    }
    quad.width = int(endColumn - firstColumn);
    quad.height = int(endRow - firstRow);
    left = int(firstColumn);
    top = int(firstRow);
    return true;
}

namespace {

// Corners within this many pixels of the target are drawn as they are.
constexpr double kNear = 1 << 20;

bool far(const double x[4], const double y[4]) {
    for (int k = 0; k < 4; ++k)
        if (!(std::fabs(x[k]) <= kNear) || !(std::fabs(y[k]) <= kNear)) return true;
    return false;
}

}  // namespace

// The quad is P0 + s (P1 - P0) + t (P3 - P0) for s, t in [0, 1]; the
// target's corners give the range of s and t it needs.
void cutFarQuad(int clipWidth, int clipHeight, double x[4], double y[4], float u[4], float v[4]) {
    if (!far(x, y)) return;
    const double ax = x[1] - x[0], ay = y[1] - y[0], bx = x[3] - x[0], by = y[3] - y[0];
    const double det = ax * by - ay * bx;
    const bool parallelogram = std::fabs(x[2] - (x[1] + bx)) <= 1e-6 * std::fabs(x[2]) + 1e-6 &&
                               std::fabs(y[2] - (y[1] + by)) <= 1e-6 * std::fabs(y[2]) + 1e-6;
    if (!std::isfinite(det) || det == 0 || !parallelogram) return;
    double s0 = 1, s1 = 0, t0 = 1, t1 = 0;
    const double cornersX[4] = {-1, clipWidth + 1.0, clipWidth + 1.0, -1};
    const double cornersY[4] = {-1, -1, clipHeight + 1.0, clipHeight + 1.0};
    for (int k = 0; k < 4; ++k) {
        const double px = cornersX[k] - x[0], py = cornersY[k] - y[0];
        const double s = (px * by - py * bx) / det, t = (ax * py - ay * px) / det;
        s0 = std::min(s0, s), s1 = std::max(s1, s), t0 = std::min(t0, t), t1 = std::max(t1, t);
    }
    s0 = std::max(s0, 0.0), s1 = std::min(s1, 1.0), t0 = std::max(t0, 0.0), t1 = std::min(t1, 1.0);
    if (s1 < s0 || t1 < t0) s0 = s1 = t0 = t1 = 0;  // nothing over the target: a point
    const double ss[4] = {s0, s1, s1, s0}, ts[4] = {t0, t0, t1, t1};
    const float du1 = u[1] - u[0], dv1 = v[1] - v[0], du3 = u[3] - u[0], dv3 = v[3] - v[0];
    const double x0 = x[0], y0 = y[0];
    const float u0 = u[0], v0 = v[0];
    for (int k = 0; k < 4; ++k) {
        x[k] = x0 + ss[k] * ax + ts[k] * bx;
        y[k] = y0 + ss[k] * ay + ts[k] * by;
        u[k] = float(u0 + ss[k] * du1 + ts[k] * du3);
        v[k] = float(v0 + ss[k] * dv1 + ts[k] * dv3);
    }
}

void rasterQuad(const RasterQuad& quad, const ImagePixels& picture, std::vector<uint8_t>& rgba) {
    rgba.assign(size_t(quad.width) * size_t(quad.height) * 4, 0);
    if (picture.width <= 0 || picture.height <= 0) return;
    rasterTriangle(quad, 0, 1, 3, picture, rgba);
    rasterTriangle(quad, 1, 2, 3, picture, rgba);
}

}  // namespace quimbara
