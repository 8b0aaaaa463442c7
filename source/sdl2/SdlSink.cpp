#include "SdlSink.h"

#include <algorithm>
#include <cmath>

#include "SdlBlit.h"
#include "SdlRaster.h"

namespace quimbara {

namespace {

SDL_Color colourOf(const float colour[4]) {
    auto byte = [](float c) { return Uint8(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)); };
    return {byte(colour[0]), byte(colour[1]), byte(colour[2]), byte(colour[3])};
}

template <typename T>
T lowest(T a, T b, T c, T d) {
    return std::min(std::min(a, b), std::min(c, d));
}

template <typename T>
T highest(T a, T b, T c, T d) {
    return std::max(std::max(a, b), std::max(c, d));
}

bool white(const SDL_Color& colour) {
    return colour.r == 255 && colour.g == 255 && colour.b == 255 && colour.a == 255;
}

}  // namespace

SdlSink::SdlSink(SDL_Renderer* renderer, const SdlTextures& textures, double originX,
                 double originY)
    : SdlSink(renderer, textures, TargetMap{1, 0, 0, 1, -originX, -originY}) {}

SdlSink::SdlSink(SDL_Renderer* renderer, const SdlTextures& textures, const TargetMap& map)
    : m_Renderer(renderer),
      m_Textures(textures),
      m_Map(map),
      m_MovesOnly(map.xx == 1 && map.yy == 1 && map.xy == 0 && map.yx == 0) {
    m_MoveX = m_Map.dx;
    m_MoveY = m_Map.dy;
    SDL_RenderGetViewport(m_Renderer, &m_Viewport);
}

SdlSink::~SdlSink() { drawPending(); }

void SdlSink::beginLayer(double moveX, double moveY) {
    drawPending();
    m_MoveX = m_Map.xx * moveX + m_Map.xy * moveY + m_Map.dx;
    m_MoveY = m_Map.yx * moveX + m_Map.yy * moveY + m_Map.dy;
}

// Upright and unscaled (no camera, or one at zoom 1 with no turn), a corner
// is only moved, exactly as the sum of the two.
void SdlSink::place(double px, double py, double& x, double& y) const {
    if (m_MovesOnly) {
        x = px + m_MoveX;
        y = py + m_MoveY;
        return;
    }
    x = m_Map.xx * px + m_Map.xy * py + m_MoveX;
    y = m_Map.yx * px + m_Map.yy * py + m_MoveY;
}

void SdlSink::endLayer() { drawPending(); }

void SdlSink::useTexture(TextureId texture) {
    if (texture != m_Texture) drawPending();
    m_Texture = texture;
}

// Each quad is the triangles of its corners (0, 1, 2) and (0, 2, 3).
void SdlSink::corner(double x, double y, float u, float v, const SDL_Color& colour) {
    m_Vertices.push_back({{float(x), float(y)}, colour, {u, v}});
    if (m_Vertices.size() % 4 == 0) addQuadIndices();
}

// Each quad is two triangles: (0, 1, 2) and (0, 2, 3) of its corners, or
// (0, 1, 3) and (1, 2, 3) when its picture is turned a quarter (a diagonal
// flip: u changes down the quad's sides). SDL2's software renderer takes a
// pair of the first kind that covers an upright rectangle for a blit of a
// rectangle of the texture, which can flip it but not turn it.
void SdlSink::addQuadIndices() {
    const int first = static_cast<int>(m_Vertices.size()) - 4;
    const SDL_Vertex* corners = &m_Vertices[size_t(first)];
    const bool turned = corners[0].tex_coord.x == corners[1].tex_coord.x;
    const int plain[6] = {first, first + 1, first + 2, first, first + 2, first + 3};
    const int other[6] = {first, first + 1, first + 3, first + 1, first + 2, first + 3};
    const int* triangles = turned ? other : plain;
    m_Indices.insert(m_Indices.end(), triangles, triangles + 6);
}

// A turned quad's corners are turned clockwise (y down) about its origin and
// moved there.
void SdlSink::quad(const PaintQuad& q) {
    const double radians = q.rotation * M_PI / 180;
    const double c = std::cos(radians), s = std::sin(radians);
    double x[4], y[4];
    for (int k = 0; k < 4; ++k) {
        double px = q.x[k], py = q.y[k];
        if (q.placedByOrigin()) {
            const double tx = px * c - py * s + q.originX, ty = px * s + py * c + q.originY;
            px = tx, py = ty;
        }
        place(px, py, x[k], y[k]);
    }
    if (!outside(x, y)) draw(q.texture, x, y, q.u, q.v, colourOf(q.colour));
}

void SdlSink::block(const QuadBlock& block, const float colour[4]) {
    const SDL_Color shade = colourOf(colour);
    for (const QuadBlock::Run& run : block.runs) {
        const size_t end = size_t(run.firstQuad + run.quads) * 8;
        for (size_t i = size_t(run.firstQuad) * 8; i < end; i += 8) {
            // Only moved, the box is taken before the corners are: adding
            // the same move to each keeps their order, so the moved box is
            // the same.
            const float* xy = &block.positions[i];
            if (m_MovesOnly && outside(lowest(xy[0], xy[2], xy[4], xy[6]) + m_MoveX,
                                 lowest(xy[1], xy[3], xy[5], xy[7]) + m_MoveY,
                                 highest(xy[0], xy[2], xy[4], xy[6]) + m_MoveX,
                                 highest(xy[1], xy[3], xy[5], xy[7]) + m_MoveY))
                continue;
            double x[4], y[4];
            float u[4], v[4];
            for (int k = 0; k < 4; ++k) {
                place(xy[2 * k], xy[2 * k + 1], x[k], y[k]);
                u[k] = block.texCoords[i + 2 * k];
                v[k] = block.texCoords[i + 2 * k + 1];
            }
            if (!m_MovesOnly && outside(x, y)) continue;
            draw(run.texture, x, y, u, v, shade);
        }
    }
}

// A quad whose box (of its corners as placed) lies beyond one side of the
// viewport covers none of its pixels, whichever way it would be drawn: it is left
// out before any work is spent on it (a view's blocks hold many such).
bool SdlSink::outside(double left, double top, double right, double bottom) const {
    return right <= 0 || bottom <= 0 || left >= m_Viewport.w || top >= m_Viewport.h;
}

bool SdlSink::outside(const double x[4], const double y[4]) const {
    return outside(lowest(x[0], x[1], x[2], x[3]), lowest(y[0], y[1], y[2], y[3]),
                   highest(x[0], x[1], x[2], x[3]), highest(y[0], y[1], y[2], y[3]));
}

// A quad SDL copies exactly goes straight from its picture; any other is
// drawn on the CPU into a patch (kept by the texture set) that is copied as
// it is. Triangles remain for a quad whose picture cannot be had on the CPU.
void SdlSink::draw(TextureId texture, const double x[4], const double y[4], const float u[4],
                   const float v[4], const SDL_Color& colour) {
    if (copy(texture, x, y, u, v, colour) || rasterise(texture, x, y, u, v, colour)) return;
    useTexture(texture);
    for (int k = 0; k < 4; ++k) corner(x[k], y[k], u[k], v[k], colour);
}

// An untinted upright copy of opaque texels needs no blending, and SDL
// copies them faster without (SdlTextures::forCopy).
bool SdlSink::copy(TextureId texture, const double x[4], const double y[4], const float u[4],
                   const float v[4], const SDL_Color& colour) {
    int width = 0, height = 0;
    SdlBlit blit;
    if (!m_Textures.size(texture, width, height) || !blitOf(x, y, u, v, width, height, blit))
        return false;
    const bool plain = white(colour) && blit.angle == 0 && blit.flip == SDL_FLIP_NONE;
    SDL_Texture* picture =
        plain ? m_Textures.forCopy(texture, blit.source) : m_Textures.get(texture);
    if (picture == nullptr) return false;
    copyShaded(picture, blit, colour);
    return true;
}

// The patch covers the target's pixels only: nothing of a quad beyond them
// is drawn, and a patch is never larger than the target. A quad reaching
// far beyond the target (a huge zoom) is cut to the part over it first.
bool SdlSink::rasterise(TextureId texture, const double x[4], const double y[4], const float u[4],
                        const float v[4], const SDL_Color& colour) {
    const ImagePixels* pixels = m_Textures.pixels(texture);
    if (pixels == nullptr) return false;
    double cutX[4], cutY[4];
    float cutU[4], cutV[4];
    std::copy(x, x + 4, cutX), std::copy(y, y + 4, cutY);
    std::copy(u, u + 4, cutU), std::copy(v, v + 4, cutV);
    cutFarQuad(m_Viewport.w, m_Viewport.h, cutX, cutY, cutU, cutV);
    RasterQuad quad;
    SdlBlit blit;
    if (!placeQuad(cutX, cutY, cutU, cutV, m_Viewport.w, m_Viewport.h, quad, blit.target.x,
                   blit.target.y))
        return true;
    SDL_Texture* patch = m_Textures.patches().patch(texture, quad, *pixels);
    if (patch == nullptr) return false;
    blit.source = {0, 0, quad.width, quad.height};
    blit.target.w = quad.width;
    blit.target.h = quad.height;
    copyShaded(patch, blit, colour);
    return true;
}

// The triangles gathered so far are drawn first, to keep the quads' order.
// The modulation is set for this copy only: SDL_RenderGeometry's triangles
// take their colour from their vertices.
void SdlSink::copyShaded(SDL_Texture* picture, const SdlBlit& blit, const SDL_Color& colour) {
    drawPending();
    const bool tinted = !white(colour);
    if (tinted) {
        SDL_SetTextureColorMod(picture, colour.r, colour.g, colour.b);
        SDL_SetTextureAlphaMod(picture, colour.a);
    }
    if (blit.angle == 0 && blit.flip == SDL_FLIP_NONE) {
        SDL_RenderCopy(m_Renderer, picture, &blit.source, &blit.target);
    } else {
        const SDL_Point corner{0, 0};
        SDL_RenderCopyEx(m_Renderer, picture, &blit.source, &blit.target, blit.angle, &corner,
                         blit.flip);
    }
    if (tinted) {
        SDL_SetTextureColorMod(picture, 255, 255, 255);
        SDL_SetTextureAlphaMod(picture, 255);
    }
}

void SdlSink::drawPending() {
    if (!m_Vertices.empty())
        SDL_RenderGeometry(m_Renderer, m_Textures.get(m_Texture), m_Vertices.data(),
                           static_cast<int>(m_Vertices.size()), m_Indices.data(),
                           static_cast<int>(m_Indices.size()));
    m_Vertices.clear();
    m_Indices.clear();
}

}  // namespace quimbara
