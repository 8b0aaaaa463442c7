#include "CpuSink.h"

#include <algorithm>
#include <cmath>

#include "CpuBlend.h"

namespace quimbara {

namespace {

// Single precision holds every whole number below 2^24 exactly; corners
// are kept well inside that, where OpenGL's transforms lose nothing.
constexpr double kLargestCoordinate = double(1 << 22);
// How far a texture coordinate, times its picture's size, may be from a
// whole texel: the sampler reads at pixel centres, half a texel from any
// edge, so a rounding error this small cannot change the texel read.
constexpr double kTexelSlack = 1.0 / 64;

// How close to a pixel's half a corner may not come: OpenGL covers the
// pixels whose centres a quad holds, so a corner at a fraction of a pixel
// acts as the nearest whole one, unless it stands so near a centre that
// the rasteriser's 1/256 pixel snapping and single-precision transforms
// could put it either side.
constexpr double kHalfPixelSlack = 1.0 / 64;

// The whole pixel edge a corner acts as; false for one too near a half.
bool pixelEdge(double value, int& edge) {
    if (!(std::fabs(value) < kLargestCoordinate)) return false;
    const double nearest = std::round(value);
    if (std::fabs(std::fabs(value - nearest) - 0.5) < kHalfPixelSlack) return false;
    edge = static_cast<int>(nearest);
    return true;
}

bool wholeTexel(double value, int& texel) {
    const double nearest = std::round(value);
    if (!(std::fabs(value - nearest) <= kTexelSlack) || std::fabs(nearest) > kLargestCoordinate)
        return false;
    texel = static_cast<int>(nearest);
    return true;
}

// The texels a texel coordinate moves by per pixel along an edge of
// `pixels` pixels: -1, 0 or 1, or 2 for any other step.
int stepOf(int texels, int pixels) {
    if (texels == 0) return 0;
    if (texels == pixels) return 1;
    if (texels == -pixels) return -1;
    return 2;
}

bool colourInRange(const float colour[4]) {
    return std::all_of(colour, colour + 4, [](float c) { return c >= 0.0f && c <= 1.0f; });
}

// The quad of a compiled block's quad `index`, in the block's colour.
PaintQuad blockQuad(const QuadBlock& block, TextureId texture, int index, const float colour[4]) {
    PaintQuad quad;
    quad.texture = texture;
    const float* position = &block.positions[size_t(index) * 8];
    const float* texCoord = &block.texCoords[size_t(index) * 8];
    for (int k = 0; k < 4; ++k) {
        quad.x[k] = position[2 * k];
        quad.y[k] = position[2 * k + 1];
        quad.u[k] = texCoord[2 * k];
        quad.v[k] = texCoord[2 * k + 1];
    }
    std::copy(colour, colour + 4, quad.colour);
    return quad;
}

}  // namespace

CpuSink::CpuSink(const CpuTextures& textures, const CpuCanvas* canvas)
    : m_Textures(textures), m_Canvas(canvas) {}

void CpuSink::beginLayer(double moveX, double moveY) {
    m_MoveX = moveX;
    m_MoveY = moveY;
}

void CpuSink::endLayer() { m_MoveX = m_MoveY = 0; }

void CpuSink::quad(const PaintQuad& quad) {
    TexelWalk walk;
    const char* refused = place(quad, walk);
    if (refused != nullptr) {
        if (m_Refusal.empty()) m_Refusal = refused;
        return;
    }
    if (m_Canvas == nullptr) return;
    useColour(quad.colour);
    draw(*m_Textures.pixels(quad.texture), walk);
}

void CpuSink::block(const QuadBlock& block, const float colour[4]) {
    for (const QuadBlock::Run& run : block.runs)
        for (int i = run.firstQuad; i < run.firstQuad + run.quads; ++i)
            quad(blockQuad(block, run.texture, i, colour));
}

// The corners, moved with their layer (and their origin), must stand as an
// upright rectangle on whole pixels (or near enough, see pixelEdge), and
// the texture coordinates must step one texel per pixel along one axis of
// the picture each.
const char* CpuSink::place(const PaintQuad& q, TexelWalk& walk) const {
    if (q.rotation != 0) return "a turned quad (a rotated tile object or a hexagonal turn)";
    const ImagePixels* picture = m_Textures.pixels(q.texture);
    if (picture == nullptr) return "a quad with no picture";
    if (!m_Textures.fromPng(q.texture)) return "a picture that is not a PNG file";
    if (!colourInRange(q.colour)) return "a colour outside 0 to 1";
    int x[4], y[4], column[4], row[4];
    for (int k = 0; k < 4; ++k) {
        const double px = double(q.x[k]) + q.originX + m_MoveX;
        const double py = double(q.y[k]) + q.originY + m_MoveY;
        if (!pixelEdge(px, x[k]) || !pixelEdge(py, y[k])) return "a quad on half a pixel";
        if (!wholeTexel(double(q.u[k]) * picture->width, column[k]) ||
            !wholeTexel(double(q.v[k]) * picture->height, row[k]))
            return "a picture shown at a fraction of a texel";
    }
    if (x[0] != x[3] || x[1] != x[2] || y[0] != y[1] || y[2] != y[3] || x[0] == x[1] ||
        y[0] == y[3])
        return "a quad that is not an upright rectangle";
    if (column[2] != column[1] + column[3] - column[0] || row[2] != row[1] + row[3] - row[0])
        return "a picture shown skewed";
    const int width = x[1] - x[0], height = y[3] - y[0];
    walk.columnPerX = stepOf(column[1] - column[0], width);
    walk.rowPerX = stepOf(row[1] - row[0], width);
    walk.columnPerY = stepOf(column[3] - column[0], height);
    walk.rowPerY = stepOf(row[3] - row[0], height);
    if (std::abs(walk.columnPerX) + std::abs(walk.rowPerX) != 1 ||
        std::abs(walk.columnPerY) + std::abs(walk.rowPerY) != 1 ||
        walk.columnPerX * walk.columnPerY != 0)
        return "a picture shown scaled (a tile object sized unlike its tile)";
    // The texel under a pixel's centre, half a pixel in along both axes:
    // the half steps add up to +-1/2 texel, whose floor is 0 or -1.
    const int columnHalf = walk.columnPerX + walk.columnPerY > 0 ? 0 : -1;
    const int rowHalf = walk.rowPerX + walk.rowPerY > 0 ? 0 : -1;
    walk.column0 = column[0] - walk.columnPerX * x[0] - walk.columnPerY * y[0] + columnHalf;
    walk.row0 = row[0] - walk.rowPerX * x[0] - walk.rowPerY * y[0] + rowHalf;
    walk.left = std::min(x[0], x[1]);
    walk.right = std::max(x[0], x[1]);
    walk.top = std::min(y[0], y[3]);
    walk.bottom = std::max(y[0], y[3]);
    for (const int px : {walk.left, walk.right - 1})
        for (const int py : {walk.top, walk.bottom - 1}) {
            const int64_t c = int64_t(walk.column0) + int64_t(walk.columnPerX) * px +
                              int64_t(walk.columnPerY) * py;
            const int64_t r =
                int64_t(walk.row0) + int64_t(walk.rowPerX) * px + int64_t(walk.rowPerY) * py;
            if (c < 0 || c >= picture->width || r < 0 || r >= picture->height)
                return "a quad reading outside its picture";
        }
    return nullptr;
}

void CpuSink::useColour(const float colour[4]) {
    if (std::equal(colour, colour + 4, m_Colour)) return;
    std::copy(colour, colour + 4, m_Colour);
    for (int c = 0; c < 4; ++c)
        for (int t = 0; t < 256; ++t)
            m_Modulated[c][t] = cpublend::modulate(static_cast<uint8_t>(t), colour[c]);
}

// Row by row over the part of the quad the canvas shows, the texel's
// place stepping along the picture as the walk says (backwards for a
// flip, by whole rows for a diagonal one); it is an index, so that the
// step after a row's last pixel points nowhere.
void CpuSink::draw(const ImagePixels& picture, const TexelWalk& walk) {
    const CpuCanvas& canvas = *m_Canvas;
    const int left = std::max(walk.left, canvas.left);
    const int right = std::min(walk.right, canvas.left + canvas.width);
    const int top = std::max(walk.top, canvas.top);
    const int bottom = std::min(walk.bottom, canvas.top + canvas.height);
    if (left >= right || top >= bottom) return;
    const uint8_t* texels = picture.rgba.data();
    const ptrdiff_t texelStep =
        (ptrdiff_t(walk.columnPerX) + ptrdiff_t(walk.rowPerX) * picture.width) * 4;
    for (int y = top; y < bottom; ++y) {
        const int column = walk.column0 + walk.columnPerX * left + walk.columnPerY * y;
        const int row = walk.row0 + walk.rowPerX * left + walk.rowPerY * y;
        ptrdiff_t texel = (ptrdiff_t(row) * picture.width + column) * 4;
        uint8_t* pixel =
            canvas.rgba + ((ptrdiff_t(y - canvas.top) * canvas.width) + (left - canvas.left)) * 4;
        for (int x = left; x < right; ++x, texel += texelStep, pixel += 4) {
            const uint8_t fragment[4] = {
                m_Modulated[0][texels[texel]], m_Modulated[1][texels[texel + 1]],
                m_Modulated[2][texels[texel + 2]], m_Modulated[3][texels[texel + 3]]};
            cpublend::blendOver(fragment, pixel);
        }
    }
}

}  // namespace quimbara
