// gl3-viewer: a map in an SDL2 window with an OpenGL 3.3 core context,
// through quimbara::Gl3MapView.
//
//     gl3-viewer [MAP] [--frames N] [--keys KEYS] [--screenshot OUT.bmp]
//                 [--outlines GROUP] [--layers FIRST:LAST]
//
// Arrow keys scroll the camera over the map (four pixels a frame, kept
// inside the map's picture); the map is loaded again when it or a file it
// names is saved; Escape or closing the window quits. MAP
// defaults to data/maps/showcase.tmx (run from bin/). --frames, --keys and
// --screenshot are as sdl2-viewer's, for runs with nobody at the keys;
// --outlines GROUP outlines that object group's objects over the map;
// --layers FIRST:LAST draws only the layers from FIRST to LAST (names at any
// depth; a group with its children: drawLayersBetween).
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <quimbara/gl3/Gl3MapView.h>
#include "Viewer.h"

namespace {

using namespace viewer;

// The back buffer's rows, bottom first in OpenGL, go top first into a BMP.
bool saveScreenshot(const std::string& path) {
    SDL_Surface* shot =
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ABGR8888);
    if (shot == nullptr) return false;
    std::vector<Uint8> rows(size_t(kWidth) * kHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    for (int y = 0; y < kHeight; ++y)
        std::copy(rows.begin() + size_t(kHeight - 1 - y) * kWidth * 4,
                  rows.begin() + size_t(kHeight - y) * kWidth * 4,
                  static_cast<Uint8*>(shot->pixels) + size_t(y) * shot->pitch);
    const bool saved = SDL_SaveBMP(shot, path.c_str()) == 0;
    SDL_FreeSurface(shot);
    return saved;
}

int run(Options& options, SDL_Window* window) {
    quimbara::Gl3MapView view;
    if (!view.load(options.map)) {
        reportLoadProblem("gl3-viewer", view.problem());
        return 1;
    }
    TMXPixelRect bounds = view.pixelBounds();
    std::string shownProblem;
    quimbara::Camera2D camera = cameraAtCorner(bounds);
    Uint32 last = SDL_GetTicks();
    glViewport(0, 0, kWidth, kHeight);
    for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        if (quitWanted()) break;
        if (reloadWhenSaved(view, "gl3-viewer", shownProblem)) bounds = view.pixelBounds();
        Uint8 held[SDL_NUM_SCANCODES];
        heldKeys(options, held);
        moveCamera(camera, held, bounds);
        const Uint32 now = SDL_GetTicks();
        view.update(static_cast<int>(now - last));
        last = now;

        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        if (options.firstLayer.empty()) {
            view.drawAllLayers(camera);
        } else if (!view.drawLayersBetween(options.firstLayer, options.lastLayer, camera)) {
            std::printf("gl3-viewer: no layers from %s to %s\n", options.firstLayer.c_str(),
                        options.lastLayer.c_str());
            return 1;
        }
        if (!options.outlines.empty())
            view.drawObjectShapes(options.outlines, kOutlineColour, camera);
        if (!options.screenshot.empty() && frame + 1 == options.frames &&
            !saveScreenshot(options.screenshot)) {
            std::printf("gl3-viewer: cannot write %s\n", options.screenshot.c_str());
            return 1;
        }
        SDL_GL_SwapWindow(window);
    }
    int cornerX = 0, cornerY = 0;
    cameraCorner(camera, cornerX, cornerY);
    std::printf("bounds %d %d %d %d\ncamera %d %d\n", bounds.x, bounds.y, bounds.width,
                bounds.height, cornerX, cornerY);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseArguments(argc, argv, options)) {
        std::printf(
            "usage: gl3-viewer [MAP] [--frames N] [--keys KEYS] [--screenshot OUT.bmp] "
            "[--outlines GROUP] [--layers FIRST:LAST]\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("gl3-viewer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window =
        SDL_CreateWindow("gl3-viewer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                         kHeight, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    int status = 1;
    if (context == nullptr)
        std::printf("gl3-viewer: %s\n", SDL_GetError());
    else
        status = run(options, window);
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}
