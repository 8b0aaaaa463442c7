#ifndef QUIMBARA_SDLPATCHES_H
#define QUIMBARA_SDLPATCHES_H

#include <cstddef>
#include <unordered_map>

#include <SDL.h>

#include "QuadSink.h"
#include "SdlRaster.h"

// The patches of quads drawn on the CPU (SdlRaster.h) as textures of an SDL2
// renderer, kept for the frames that follow: a hexagonal map's turned cells
// come back at the same places within a pixel frame after frame. A patch is
// known by what decides its pixels (the picture, the corners relative to the
// patch, sub-pixel phase included, the texture coordinates, the size), not
// by its colour, which the copy applies as modulation. When the kept patches
// pass a bound they are all let go.
namespace quimbara {

class SdlPatches {
public:
    explicit SdlPatches(SDL_Renderer* renderer) : m_Renderer(renderer) {}
    ~SdlPatches();
    SdlPatches(const SdlPatches&) = delete;
    SdlPatches& operator=(const SdlPatches&) = delete;

    // The texture of the quad's patch in `picture` (texture `texture`), made
    // on first use; null when SDL cannot make it.
    SDL_Texture* patch(TextureId texture, const RasterQuad& quad, const ImagePixels& picture);
    size_t kept() const { return m_Kept.size(); }
    // Lets go of the patches drawn from a texture whose pixels changed.
    void forget(TextureId texture);

private:
    struct Key {
        TextureId texture;
        RasterQuad quad;
        bool operator==(const Key& other) const;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };
    SDL_Texture* make(const RasterQuad& quad, const ImagePixels& picture);
    void letGo();

    SDL_Renderer* m_Renderer;
    std::unordered_map<Key, SDL_Texture*, KeyHash> m_Kept;
    size_t m_KeptPixels = 0;
};

}  // namespace quimbara

#endif
