#include "SdlBlit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quimbara {

namespace {

// How far a coordinate may lie from a whole texel or a whole number of
// pixels and still count as on it: texture coordinates are floats, and the
// corners of objects turned a quarter carry the sine's rounding.
constexpr double kSnap = 1e-3;
// OpenGL's rasteriser (llvmpipe) places corners on a grid of 1/256 pixel.
constexpr double kSubpixels = 256;
// Beyond this a coordinate is not taken for a blit (SDL's rectangles are
// ints, and the sums below must not overflow).
constexpr double kFarthest = 1 << 28;

// Rounding by conversion, not std::round (a call into libm for every
// corner of every tile): a value within kSnap of a whole number rounds to it
// whichever way halves go, and any other is refused.
bool whole(double value, int& out) {
    if (!(std::fabs(value) <= kFarthest + 1)) return false;
    const int nearest = static_cast<int>(value < 0 ? value - 0.5 : value + 0.5);
    if (!(std::fabs(value - nearest) <= kSnap) || std::abs(nearest) > kFarthest) return false;
    out = nearest;
    return true;
}

// A coordinate on a whole pixel as it is, which is what pixelEdge makes of it.
bool exactPixel(double value, int& out) {
    if (!(std::fabs(value) <= kFarthest)) return false;
    out = static_cast<int>(value);
    return out == value;
}

// The pixel edge that a quad's edge at `value` comes to: a quad covers the
// pixels whose centres lie inside it, as OpenGL's rasteriser does, so an
// edge off whole pixels moves to the nearest one. An edge through pixel
// centres is refused: which of them OpenGL fills then, and which texel it
// samples there, depends on the edge's side and the picture's flips.
bool pixelEdge(double value, int& out) {
    const double snapped = std::round(value * kSubpixels) / kSubpixels;
    if (!(std::fabs(snapped) <= kFarthest) || snapped - std::floor(snapped) == 0.5) return false;
    out = static_cast<int>(std::round(snapped));
    return true;
}

// The target rectangle's corners in the quad: which of its corners lies at
// the rectangle's top-left, top-right and bottom-left.
struct Placement {
    int left = 0, top = 0, width = 0, height = 0;
    int topLeft = -1, topRight = -1, bottomLeft = -1;
};

bool placementOf(const double x[4], const double y[4], Placement& p) {
    int xs[4], ys[4];
    for (int k = 0; k < 4; ++k)
        if (!pixelEdge(x[k], xs[k]) || !pixelEdge(y[k], ys[k])) return false;
    // Off whole pixels the quad is only a copy when it is as wide and as
    // high as whole pixels (it is not scaled then).
    int across, down;
    if (!whole(*std::max_element(x, x + 4) - *std::min_element(x, x + 4), across) ||
        !whole(*std::max_element(y, y + 4) - *std::min_element(y, y + 4), down))
        return false;
    p.left = *std::min_element(xs, xs + 4);
    p.top = *std::min_element(ys, ys + 4);
    p.width = *std::max_element(xs, xs + 4) - p.left;
    p.height = *std::max_element(ys, ys + 4) - p.top;
    if (p.width <= 0 || p.height <= 0 || p.width != across || p.height != down) return false;
    int bottomRight = -1;
    int* slots[2][2] = {{&p.topLeft, &p.bottomLeft}, {&p.topRight, &bottomRight}};
    for (int k = 0; k < 4; ++k) {
        const bool onLeft = xs[k] == p.left, onRight = xs[k] == p.left + p.width;
        const bool onTop = ys[k] == p.top, onBottom = ys[k] == p.top + p.height;
        if (!(onLeft || onRight) || !(onTop || onBottom)) return false;
        int& slot = *slots[onRight][onBottom];
        if (slot != -1) return false;
        slot = k;
    }
    return true;
}

// The common quad (a tile of a layer) first: upright, its corners on whole
// pixels, its picture neither flipped nor turned. The blit is the one the
// general way below finds for it; any other quad is left to that way.
bool uprightBlit(const double x[4], const double y[4], const float u[4], const float v[4],
                 int textureWidth, int textureHeight, SdlBlit& blit) {
    int left, top, right, bottom;
    if (x[0] != x[3] || x[1] != x[2] || y[0] != y[1] || y[2] != y[3] || u[0] != u[3] ||
        u[1] != u[2] || v[0] != v[1] || v[2] != v[3] || !exactPixel(x[0], left) ||
        !exactPixel(y[0], top) || !exactPixel(x[1], right) || !exactPixel(y[2], bottom))
        return false;
    int u0, v0, across, down;
    const int width = right - left, height = bottom - top;
    if (width <= 0 || height <= 0 || !whole(double(u[0]) * textureWidth, u0) ||
        !whole(double(v[0]) * textureHeight, v0) ||
        !whole((double(u[1]) - u[0]) * textureWidth, across) ||
        !whole((double(v[3]) - v[0]) * textureHeight, down) || across != width || down != height)
        return false;
    blit.source = {u0, v0, width, height};
    blit.target = {left, top, width, height};
    blit.angle = 0;
    blit.flip = SDL_FLIP_NONE;
    return true;
}

bool withinTexture(const SDL_Rect& s, int textureWidth, int textureHeight) {
    return s.x >= 0 && s.y >= 0 && s.x + s.w <= textureWidth && s.y + s.h <= textureHeight;
}

}  // namespace

// The texels met going right and going down the target from its top-left
// corner say how the picture lies: along the texture's rows (upright,
// perhaps flipped) or along its columns (turned a quarter: SDL flips the
// picture, then turns it clockwise about the target's corner, which is the
// target's top-right corner once turned).
bool blitOf(const double x[4], const double y[4], const float u[4], const float v[4],
            int textureWidth, int textureHeight, SdlBlit& blit) {
    if (uprightBlit(x, y, u, v, textureWidth, textureHeight, blit))
        return withinTexture(blit.source, textureWidth, textureHeight);
    Placement p;
    if (!placementOf(x, y, p)) return false;
    int u0, v0, uRight, vRight, uDown, vDown;
    const int tl = p.topLeft, tr = p.topRight, bl = p.bottomLeft;
    if (!whole(double(u[tl]) * textureWidth, u0) || !whole(double(v[tl]) * textureHeight, v0) ||
        !whole((double(u[tr]) - u[tl]) * textureWidth, uRight) ||
        !whole((double(v[tr]) - v[tl]) * textureHeight, vRight) ||
        !whole((double(u[bl]) - u[tl]) * textureWidth, uDown) ||
        !whole((double(v[bl]) - v[tl]) * textureHeight, vDown))
        return false;
    int flip = SDL_FLIP_NONE;
    if (vRight == 0 && uDown == 0 && std::abs(uRight) == p.width && std::abs(vDown) == p.height) {
        blit.source = {std::min(u0, u0 + uRight), std::min(v0, v0 + vDown), p.width, p.height};
        blit.target = {p.left, p.top, p.width, p.height};
        blit.angle = 0;
        if (uRight < 0) flip |= SDL_FLIP_HORIZONTAL;
        if (vDown < 0) flip |= SDL_FLIP_VERTICAL;
    } else if (uRight == 0 && vDown == 0 && std::abs(vRight) == p.width &&
               std::abs(uDown) == p.height) {
        blit.source = {std::min(u0, u0 + uDown), std::min(v0, v0 + vRight), p.height, p.width};
        blit.target = {p.left + p.width, p.top, p.height, p.width};
        blit.angle = 90;
        if (uDown < 0) flip |= SDL_FLIP_HORIZONTAL;
        if (vRight > 0) flip |= SDL_FLIP_VERTICAL;
    } else {
        return false;
    }
    blit.flip = static_cast<SDL_RendererFlip>(flip);
    return withinTexture(blit.source, textureWidth, textureHeight);
}

}  // namespace quimbara
