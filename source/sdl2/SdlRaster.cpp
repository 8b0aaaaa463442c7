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

void rasterQuad(const RasterQuad& quad, const ImagePixels& picture, std::vector<uint8_t>& rgba) {
    rgba.assign(size_t(quad.width) * size_t(quad.height) * 4, 0);
    if (picture.width <= 0 || picture.height <= 0) return;
    rasterTriangle(quad, 0, 1, 3, picture, rgba);
    rasterTriangle(quad, 1, 2, 3, picture, rgba);
}

}  // namespace quimbara
