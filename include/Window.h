#ifndef QUIMBARA_WINDOW_H
#define QUIMBARA_WINDOW_H

#include <string>

/// \class quimbara::Window
/// The game's window: an SDL 1.2 window with a double-buffered OpenGL
/// context, set up as the base draws (see docs/api-tour.md):
/// viewport over the whole window, projection with the origin at the
/// top-left corner, y down, one unit per pixel, the modelview matrix reset,
/// blending on with GL_SRC_ALPHA / GL_ONE_MINUS_SRC_ALPHA, texturing on.
///
/// SDL 1.2 has one window per process: open one Window at a time. Textures
/// and the base's objects that hold them go before the window closes. A
/// resize re-creates SDL's surface; resize() sets the state again for it.
namespace quimbara {

class Window {
public:
    /// How open() makes the window; combine with |.
    enum Flags : unsigned {
        Resizable = 1u,  // the user may resize it (SDL_VIDEORESIZE events)
        VSync = 2u,      // buffer swaps wait for the display, where the driver can
    };

    Window() = default;
    /// close()s the window if it is open.
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Starts SDL's video if it was not started, opens a width x height
    /// window titled `title` and sets the state above. False, after a line
    /// "Error: cannot open the window: <SDL's reason>", when SDL cannot (no
    /// display, say) or a side is not positive; problem() gives that line.
    /// Opening again while open changes the size and title.
    bool open(int width, int height, const std::string& title, unsigned flags = Resizable);
    /// For an SDL_VIDEORESIZE event: the surface at the new size and the
    /// state above again. False, after a line "Error: cannot resize the
    /// window: <SDL's reason>", when SDL refuses; the window is then closed.
    bool resize(int width, int height);
    /// Shows what was drawn (swaps the buffers).
    void swap() const;
    /// Stops SDL's video if open() started it, which closes the window (SDL
    /// 1.2 has no other way); when SDL's video was started before open(),
    /// the window stays until its starter stops it. Either way the Window
    /// counts as closed.
    void close();

    /// True between a successful open() and close() (or a failed resize()).
    bool isOpen() const { return m_Open; }
    /// The window's size in pixels, as last opened or resized.
    ///@{
    int width() const { return m_Width; }
    int height() const { return m_Height; }
    ///@}
    /// The line written for the last failed open() or resize().
    const std::string& problem() const { return m_Problem; }

    /// The state above for a width x height window in the current context:
    /// for code that opens its own.
    static void usePixelProjection(int width, int height);

private:
    bool setMode(int width, int height, const char* failure);

    bool m_Open = false, m_StartedVideo = false;
    unsigned m_Flags = 0;
    int m_Width = 0, m_Height = 0;
    std::string m_Problem;
};

}  // namespace quimbara

#endif
