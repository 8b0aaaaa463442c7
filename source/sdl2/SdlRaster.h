#ifndef QUIMBARA_SDLRASTER_H
#define QUIMBARA_SDLRASTER_H

#include <cstdint>
#include <vector>

#include "ImageFile.h"

// A quad drawn on the CPU as OpenGL's rasteriser (llvmpipe) draws it, for
// the quads SDL2 cannot copy exactly (turned by any angle, scaled, edges
// through pixel centres): corners on a grid of 1/256 pixel, a pixel filled
// when its centre lies inside one of the quad's two triangles (0, 1, 3) and
// (1, 2, 3) (how llvmpipe splits GL_QUADS; it tells only for a quad that is
// no parallelogram), a centre on an edge belonging to the triangle on the edge's
// right side or above it (y down), texture coordinates interpolated at the pixel centre
// and sampled nearest, clamped to the picture's edge. The result is an
// upright patch of whole pixels that SDL2 copies as it is.
namespace quimbara {

// Fractions of a pixel on the rasteriser's grid.
constexpr int kRasterSubpixels = 256;

// A quad placed on the grid: corners in 1/256 pixel relative to the top-left
// corner of the patch (width x height pixels) that shows it, in PaintQuad's
// order, with the texture coordinates each shows.
struct RasterQuad {
    int64_t x[4] = {}, y[4] = {};
    float u[4] = {}, v[4] = {};
    int width = 0, height = 0;
};

// The patch of a quad whose corners lie at (x, y) target pixels, cut to the
// target's `clipWidth` x `clipHeight` pixels from (0, 0): false when it shows
// nothing there. `left` and `top` receive the patch's place in the target.
bool placeQuad(const double x[4], const double y[4], const float u[4], const float v[4],
               int clipWidth, int clipHeight, RasterQuad& quad, int& left, int& top);

// A quad with a corner far beyond the target (a map under a huge zoom) cut
// to the part of it over the target and a pixel around, its texture
// coordinates following: what placeQuad takes. Quads whose corners are all
// within 2^20 pixels are left as they are; so is one that is no
// parallelogram, which placeQuad then refuses.
void cutFarQuad(int clipWidth, int clipHeight, double x[4], double y[4], float u[4], float v[4]);

// The patch's RGBA pixels (width x height, rows top first): the texel each
// filled pixel shows, transparent black elsewhere.
void rasterQuad(const RasterQuad& quad, const ImagePixels& picture, std::vector<uint8_t>& rgba);

// A run of `width` pixels of one row of the target, from (x, y).
struct PixelSpan {
    int x = 0, y = 0, width = 0;
};

// The pixels OpenGL's rasteriser fills for a triangle with corners at (x, y)
// target pixels (on the same grid and with the same edge rule as a quad's
// above), cut to `clipWidth` x `clipHeight`, added to `spans` row by row.
// Nothing for a corner beyond 2^24 pixels.
void triangleSpans(const double x[3], const double y[3], int clipWidth, int clipHeight,
                   std::vector<PixelSpan>& spans);

// The pixels of a one-pixel line from (x1, y1) to (x2, y2), its ends on the
// same grid, as OpenGL's diamond-exit rule lights them: along its longer
// axis, each pixel whose centre lies in the half-open range from the first
// end (in) to the second (out), at the crossing of the line with that
// centre's row or column (a crossing on a pixel edge takes the pixel below
// it, y down, or left of it); a pixel whose diamond (the points less than
// half a pixel from its centre, across plus down) holds the first end is
// lit, one whose diamond holds the last end is not. So the segments of a
// closed outline light their shared corners once. Cut to `clipWidth` x
// `clipHeight`; nothing for an end beyond 2^24 pixels.
void linePixels(double x1, double y1, double x2, double y2, int clipWidth, int clipHeight,
                std::vector<PixelSpan>& spans);

}  // namespace quimbara

#endif
