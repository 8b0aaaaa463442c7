#include "SdlSink.h"

#include <algorithm>
#include <cmath>

namespace quimbara {

namespace {

SDL_Color colourOf(const float colour[4]) {
    auto byte = [](float c) { return Uint8(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)); };
    return {byte(colour[0]), byte(colour[1]), byte(colour[2]), byte(colour[3])};
}

}  // namespace

SdlSink::SdlSink(SDL_Renderer* renderer, const SdlTextures& textures, double originX,
                 double originY)
    : m_Renderer(renderer), m_Textures(textures), m_OriginX(originX), m_OriginY(originY) {}

SdlSink::~SdlSink() { drawPending(); }

void SdlSink::beginLayer(double moveX, double moveY) {
    drawPending();
    m_MoveX = moveX - m_OriginX;
    m_MoveY = moveY - m_OriginY;
}

void SdlSink::endLayer() { drawPending(); }

void SdlSink::useTexture(TextureId texture) {
    if (texture != m_Texture) drawPending();
    m_Texture = texture;
}

// Each quad is the triangles of its corners (0, 1, 2) and (0, 2, 3).
void SdlSink::corner(double x, double y, float u, float v, const SDL_Color& colour) {
    m_Vertices.push_back({{float(x + m_MoveX), float(y + m_MoveY)}, colour, {u, v}});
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
    useTexture(q.texture);
    const SDL_Color colour = colourOf(q.colour);
    const double radians = q.rotation * M_PI / 180;
    const double c = std::cos(radians), s = std::sin(radians);
    for (int k = 0; k < 4; ++k) {
        double x = q.x[k], y = q.y[k];
        if (q.placedByOrigin()) {
            const double tx = x * c - y * s + q.originX, ty = x * s + y * c + q.originY;
            x = tx, y = ty;
        }
        corner(x, y, q.u[k], q.v[k], colour);
    }
}

void SdlSink::block(const QuadBlock& block, const float colour[4]) {
    const SDL_Color shade = colourOf(colour);
    for (const QuadBlock::Run& run : block.runs) {
        useTexture(run.texture);
        const size_t end = size_t(run.firstQuad + run.quads) * 8;
        for (size_t i = size_t(run.firstQuad) * 8; i < end; i += 2)
            corner(block.positions[i], block.positions[i + 1], block.texCoords[i],
                   block.texCoords[i + 1], shade);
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
