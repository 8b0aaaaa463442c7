#ifndef QUIMBARA_SDLBLIT_H
#define QUIMBARA_SDLBLIT_H

#include <SDL.h>

// A quad that SDL2 can copy texel for texel: SDL_RenderCopyEx of `source`
// (texels) to `target`, flipped by `flip` and then turned `angle` degrees
// clockwise about the target's top-left corner. SDL2's software renderer
// copies such a rectangle exactly, where its triangles would sample a texel
// apart along some rows and snap corners to half pixels.
namespace quimbara {

struct SdlBlit {
    SDL_Rect source{};
    SDL_Rect target{};
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    double angle = 0;
};

// The blit that draws a quad, given its corners as placed (the picture's
// top-left, top-right, bottom-right, bottom-left, in target pixels), the
// texture coordinates each shows and the texture's size; false when there
// is none: corners not an upright rectangle of whole pixels' size, texture
// coordinates off whole texels, or a picture scaled. A rectangle off whole
// pixels is copied to the pixels OpenGL's rasteriser would fill with it.
bool blitOf(const double x[4], const double y[4], const float u[4], const float v[4],
            int textureWidth, int textureHeight, SdlBlit& blit);

}  // namespace quimbara

#endif
