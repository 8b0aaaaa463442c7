#ifndef QUIMBARA_SDLSINK_H
#define QUIMBARA_SDLSINK_H

#include <vector>

#include <SDL.h>

#include "QuadSink.h"
#include "SdlBlit.h"
#include "SdlTextures.h"

// Draws the map painter's quads with SDL2's renderer. Turned quads and layer
// moves are applied to the corners here, along with the move that puts the
// view's top-left corner at the target's (0, 0). A quad that lands on whole
// pixels, upright or turned a quarter and not scaled, is copied with
// SDL_RenderCopyEx (texel for texel, its colour as the texture's colour and
// alpha modulation); any other (turned by any angle, scaled, an edge through
// pixel centres) is drawn on the CPU as OpenGL's rasteriser draws it into an
// upright patch (SdlRaster.h), kept by the texture set and copied the same
// way. Only when a picture cannot be had on the CPU does a quad become two
// triangles of SDL_RenderGeometry, gathered while they share a texture and
// handed to the renderer in one call, its colour the vertices' 8-bit
// colours. Quads are drawn in the order they come. Under a camera, the
// corners are also carried by the camera's map from map pixels to target
// pixels, so a zoomed or turned quad takes the CPU's way as OpenGL's would.
namespace quimbara {

// Where a map pixel (x, y) lands on the target: (xx x + xy y + dx,
// yx x + yy y + dy).
struct TargetMap {
    double xx = 1, xy = 0, yx = 0, yy = 1, dx = 0, dy = 0;
};

class SdlSink : public QuadSink {
public:
    // Map pixel (originX, originY) at the target's top-left corner.
    SdlSink(SDL_Renderer* renderer, const SdlTextures& textures, double originX, double originY);
    SdlSink(SDL_Renderer* renderer, const SdlTextures& textures, const TargetMap& map);
    ~SdlSink() override;
    SdlSink(const SdlSink&) = delete;
    SdlSink& operator=(const SdlSink&) = delete;

    void beginLayer(double moveX, double moveY) override;
    void quad(const PaintQuad& quad) override;
    void block(const QuadBlock& block, const float colour[4]) override;
    void endLayer() override;

private:
    bool outside(double left, double top, double right, double bottom) const;
    // The same for a quad's placed corners.
    bool outside(const double x[4], const double y[4]) const;
    void draw(TextureId texture, const double x[4], const double y[4], const float u[4],
              const float v[4], const SDL_Color& colour);
    bool copy(TextureId texture, const double x[4], const double y[4], const float u[4],
              const float v[4], const SDL_Color& colour);
    bool rasterise(TextureId texture, const double x[4], const double y[4], const float u[4],
                   const float v[4], const SDL_Color& colour);
    void copyShaded(SDL_Texture* picture, const SdlBlit& blit, const SDL_Color& colour);
    void useTexture(TextureId texture);
    void corner(double x, double y, float u, float v, const SDL_Color& colour);
    void addQuadIndices();
    void drawPending();
    void place(double px, double py, double& x, double& y) const;

    SDL_Renderer* m_Renderer;
    const SdlTextures& m_Textures;
    TargetMap m_Map;
    // Whether the map to the target only moves (no camera, or one at zoom 1
    // with no turn), decided once for every corner placed.
    const bool m_MovesOnly;
    // The renderer's viewport when the sink was made, in its own units.
    SDL_Rect m_Viewport{};
    // Where the layer's map pixel (0, 0) lands: the map's own move with the
    // layer's.
    double m_MoveX = 0, m_MoveY = 0;
    TextureId m_Texture = 0;
    std::vector<SDL_Vertex> m_Vertices;
    std::vector<int> m_Indices;
};

}  // namespace quimbara

#endif
