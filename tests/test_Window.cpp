// quimbara::Window on a real display (Xvfb in the test run): the state it
// sets, kept over a resize, drawing at window pixels, and the refusals. It
// opens its own window, so it does not use GLContext's.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <SDL/SDL_opengl.h>

#include "CaptureStdout.h"
#include "Shapes.h"
#include "Window.h"

using quimbara::Window;

namespace {

// Where the projection and modelview put a point, in window pixels, y down.
void project(float x, float y, int height, float& wx, float& wy) {
    GLfloat p[16], m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    const float ex = m[0] * x + m[4] * y + m[12], ey = m[1] * x + m[5] * y + m[13];
    const float nx = p[0] * ex + p[4] * ey + p[12], ny = p[1] * ex + p[5] * ey + p[13];
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    wx = viewport[0] + (nx + 1) / 2 * viewport[2];
    wy = height - (viewport[1] + (ny + 1) / 2 * viewport[3]);
}

void expectPixelState(int width, int height) {
    float x = 0, y = 0;
    project(0, 0, height, x, y);
    EXPECT_NEAR(x, 0, 1e-3);
    EXPECT_NEAR(y, 0, 1e-3);
    project(float(width), float(height), height, x, y);
    EXPECT_NEAR(x, width, 1e-3);
    EXPECT_NEAR(y, height, 1e-3);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint source = 0, destination = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
}

// The colour at window pixel (x, y), y from the top, in the back buffer.
std::vector<uint8_t> pixelAt(int x, int y, int height) {
    std::vector<uint8_t> rgba(4);
    glFinish();
    glReadBuffer(GL_BACK);
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

}  // namespace

TEST(WindowTest, OpensWithTheBasesStateAndKeepsItOverAResize) {
    Window window;
    ASSERT_TRUE(window.open(320, 200, "Quimbara window test", Window::Resizable | Window::VSync))
        << window.problem();
    EXPECT_TRUE(window.isOpen());
    EXPECT_EQ(window.width(), 320);
    EXPECT_EQ(window.height(), 200);
    expectPixelState(320, 200);

    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    quimbara::Shapes::fillRect(300, 190, 4, 4, 0xFFFF0000u);
    EXPECT_EQ(pixelAt(301, 191, 200), (std::vector<uint8_t>{255, 0, 0, 255}));

    ASSERT_TRUE(window.resize(400, 300)) << window.problem();
    EXPECT_EQ(window.width(), 400);
    EXPECT_EQ(window.height(), 300);
    expectPixelState(400, 300);
    window.swap();

    window.close();
    EXPECT_FALSE(window.isOpen());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the video it started is stopped";
}

TEST(WindowTest, RefusesWhatItCannotOpen) {
    Window window;
    CaptureStdout out;
    EXPECT_FALSE(window.open(0, 200, "no width"));
    EXPECT_FALSE(window.resize(100, 100));
    const std::vector<std::string> lines = splitLines(out.stop());
    EXPECT_EQ(window.problem(), "Error: cannot resize the window: it is not open");
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Error: cannot open the window: a side is not positive",
                                        "Error: cannot resize the window: it is not open"}));
    EXPECT_FALSE(window.isOpen());
}
