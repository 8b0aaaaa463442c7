// The benchmarks' OpenGL window (SDL 1.2): kept apart from the rest of the
// shared pieces, which the SDL2 program (bench/sdl2/) uses too, since SDL 1.2
// and SDL2 cannot share a process.
#include <SDL/SDL_opengl.h>

#include "BenchSupport.h"
#include "GLWindow.h"

namespace bench {

// ---- OpenGL -----------------------------------------------------------------

constexpr int kWindowWidth = 1024, kWindowHeight = 768;

bool openGL() {
    if (!glRenderer().empty()) return true;
    const int w = kWindowWidth, h = kWindowHeight;
    if (!glwindow::open(w, h)) return false;
    glwindow::usePixelProjection(w, h);
    glClearColor(0.5f, 0.75f, 1.0f, 1.0f);
    const GLubyte* renderer = glGetString(GL_RENDERER);
    setGlRenderer(renderer ? reinterpret_cast<const char*>(renderer) : "unknown");
    return true;
}

std::vector<unsigned char> readWindow() {
    std::vector<unsigned char> rgba(size_t(kWindowWidth) * kWindowHeight * 4);
    glFinish();
    glReadPixels(0, 0, kWindowWidth, kWindowHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

}  // namespace bench
