/*
 * Opens, resizes and closes an OpenGL window through SDL 1.2. Both open() and resize() go through
 * setMode(), which records the size SDL granted and sets the projection again; if it fails they
 * close the window and leave the reason in m_Problem.
 */
#include "Window.h"

#include <SDL/SDL.h>
#include <SDL/SDL_opengl.h>

#include "Log.h"

namespace quimbara {

Window::~Window() { close(); }

bool Window::open(int width, int height, const std::string& title, unsigned flags) {
    m_Problem.clear();
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            m_Problem = std::string("Error: cannot open the window: ") + SDL_GetError();
            log(LogLevel::Error, m_Problem);
            return false;
        }
        // Marks video as started by this object, so that close() does not shut down a subsystem
        // the application started.
        m_StartedVideo = true;
    }
    m_Flags = flags;
    SDL_WM_SetCaption(title.c_str(), title.c_str());
    // Both attributes are read when the mode is set. In the browser the page
    // shows a frame per display refresh whatever is asked.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
#ifndef __EMSCRIPTEN__
    SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, (flags & VSync) != 0 ? 1 : 0);
#endif
    if (!setMode(width, height, "Error: cannot open the window: ")) {
        close();
        return false;
    }
    return true;
}

bool Window::resize(int width, int height) {
    m_Problem.clear();
    if (!m_Open) {
        m_Problem = "Error: cannot resize the window: it is not open";
        log(LogLevel::Error, m_Problem);
        return false;
    }
    // A failed resize ends with the window closed, not at its old size.
    if (!setMode(width, height, "Error: cannot resize the window: ")) {
        close();
        return false;
    }
    return true;
}

// SDL 1.2 sizes a window by setting its video mode; every mode change
// leaves a context whose state must be set again.
bool Window::setMode(int width, int height, const char* failure) {
    const Uint32 sdlFlags = SDL_OPENGL | ((m_Flags & Resizable) != 0 ? SDL_RESIZABLE : 0);
    // A side of 0 or less never reaches SDL, which takes 0 as the desktop's size.
    SDL_Surface* surface =
        width > 0 && height > 0 ? SDL_SetVideoMode(width, height, 32, sdlFlags) : nullptr;
    if (surface == nullptr) {
        const char* reason = width > 0 && height > 0 ? SDL_GetError() : "a side is not positive";
        m_Problem = failure + std::string(reason);
        log(LogLevel::Error, m_Problem);
        return false;
    }
    m_Open = true;
    m_Width = surface->w;
    m_Height = surface->h;
    usePixelProjection(m_Width, m_Height);
    return true;
}

void Window::swap() const {
    if (m_Open) SDL_GL_SwapBuffers();
}

// Can run twice, as after a failed open() and then in the destructor: clearing m_StartedVideo
// makes the second call quit nothing.
void Window::close() {
    m_Open = false;
    m_Width = m_Height = 0;
    if (m_StartedVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_StartedVideo = false;
}

void Window::usePixelProjection(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is the height and top is 0, so y grows downwards: at 640 by 480, (0, 0) is the top
    // left corner and (640, 480) the bottom right.
    glOrtho(0, width, height, 0, 1, -1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace quimbara
