#ifndef TMXRENDER_OFFSCREENCONTEXT_H
#define TMXRENDER_OFFSCREENCONTEXT_H

#include <cstdint>
#include <string>
#include <vector>

#include <EGL/egl.h>
#include <GL/gl.h>

// An OpenGL context that needs no window and no display: Mesa's EGL on its
// surfaceless platform, a legacy (compatibility) OpenGL context, or a 3.3
// core one, made current without a surface, drawing into a framebuffer object with an RGBA8 colour
// buffer. The gl* functions the base calls reach it through glvnd's
// dispatch, the same way they reach a window's context.
//
// The framebuffer is as large as the picture asked for, up to a limit; a
// larger picture is drawn tile by tile by the caller (tileWidth() x
// tileHeight() pixels at a time). Its colours are premultiplied by alpha
// while drawing (see blendOntoTransparent()).
class OffscreenContext {
public:
    OffscreenContext() = default;
    ~OffscreenContext();

    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    enum class Profile { Legacy, Core33 };
    // Opens the display and makes a new context of that kind current
    // (textures can be loaded from then on). False, with problem() saying
    // why, on failure.
    bool open(Profile profile = Profile::Legacy);
    // Creates the framebuffer for a picture of that size (or a tile of it)
    // and draws into it from then on. False, with problem() saying why.
    bool createFramebuffer(int pictureWidth, int pictureHeight);

    // Blends as the base does (source alpha over the rest) for colours, but
    // keeps the framebuffer's alpha as a painter's on a transparent canvas:
    // a = as + ad (1 - as), so its colours come out premultiplied.
    bool blendOntoTransparent();
    const std::string& problem() const { return m_Problem; }

    int tileWidth() const { return m_TileWidth; }
    int tileHeight() const { return m_TileHeight; }

    // Reads the framebuffer's top-left w x h pixels as RGBA into a picture
    // `pictureWidth` pixels wide, at its pixel (x, y), rows from the top
    // (OpenGL counts them from the bottom). The picture must hold them.
    void readTopRowsInto(std::vector<uint8_t>& picture, int pictureWidth, int x, int y, int w,
                         int h) const;

private:
    bool fail(const std::string& why);
    bool openDisplay();
    bool createContext(Profile profile);

    EGLDisplay m_Display = EGL_NO_DISPLAY;
    EGLContext m_Context = EGL_NO_CONTEXT;
    GLuint m_Framebuffer = 0;
    GLuint m_Colour = 0;
    int m_TileWidth = 0, m_TileHeight = 0;
    std::string m_Problem;
};

#endif
