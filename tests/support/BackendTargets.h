#ifndef QUIMBARA_TESTS_BACKENDTARGETS_H
#define QUIMBARA_TESTS_BACKENDTARGETS_H

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "OffscreenContext.h"

// What the gl3 and sdl2 backends' tests draw into and read back from,
// without a display: an OpenGL 3.3 core context on EGL's surfaceless
// platform with a framebuffer, and SDL2's software renderer on a surface.
// Pixels are read back RGBA, top row first.
namespace testtargets {

using Pixels = std::vector<uint8_t>;

class Gl3Target {
public:
    bool open(int width, int height);
    void clear();
    Pixels read();
    int width() const { return m_Width; }

private:
    OffscreenContext m_Context;
    int m_Width = 0, m_Height = 0;
};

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
