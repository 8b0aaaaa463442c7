#ifndef QUIMBARA_TESTS_BACKENDTARGETS_H
#define QUIMBARA_TESTS_BACKENDTARGETS_H

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "OffscreenContext.h"

// What the backends' tests draw into and read back from, without a display:
// an OpenGL context on EGL's surfaceless platform with a framebuffer (3.3
// core for the gl3 backend, legacy for drawing as the OpenGL 1.1 sink does),
// and SDL2's software renderer on a surface.
// Pixels are read back RGBA, top row first.
namespace testtargets {

using Pixels = std::vector<uint8_t>;

class GlTarget {
public:
    bool open(int width, int height,
              OffscreenContext::Profile profile = OffscreenContext::Profile::Core33);
    void clear();
    Pixels read();
    int width() const { return m_Width; }
    // Blends source alpha over the rest, as SDL2 does onto a transparent
    // target: colours and alpha alike.
    bool blendOntoTransparent() { return m_Context.blendOntoTransparent(); }

private:
    OffscreenContext m_Context;
    int m_Width = 0, m_Height = 0;
};
using Gl3Target = GlTarget;

class SdlTarget {
public:
    bool open(int width, int height);
    void clear();
    Pixels read();
    int width() const { return m_Width; }
    SDL_Renderer* renderer() const { return m_Renderer.get(); }

private:
    struct Free {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
        void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    };
    std::unique_ptr<SDL_Surface, Free> m_Surface;
    std::unique_ptr<SDL_Renderer, Free> m_Renderer;
    int m_Width = 0, m_Height = 0;
};

}  // namespace testtargets

#endif
