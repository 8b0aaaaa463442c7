/*
 * Opens the process's SDL window and sets the fixed-function state for drawing in pixels; open()
 * comes first, since usePixelProjection() needs a current context.
 */
#include "GLWindow.h"

#include <cstdio>

#include <SDL/SDL.h>
#include <SDL/SDL_opengl.h>

namespace glwindow {

bool open(int width, int height) {
    if (SDL_GetVideoSurface() != nullptr) return true;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return false;
    }
    // Attributes count only when the video mode is set, so they must come before it.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    if (SDL_SetVideoMode(width, height, 32, SDL_OPENGL) == nullptr) {
        std::fprintf(stderr, "SDL_SetVideoMode: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

void usePixelProjection(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Passing height as the bottom and 0 as the top turns y downwards.
    glOrtho(0, width, height, 0, 1, -1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace glwindow
