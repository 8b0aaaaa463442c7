#ifndef TEST_GLCONTEXT_H
#define TEST_GLCONTEXT_H

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <SDL/SDL_opengl.h>

// A real OpenGL context (an SDL window on the X display given by DISPLAY,
// Mesa's software renderer under Xvfb in the test run) set up with the
// demo's projection: origin at the top-left corner, y down, one unit per
// pixel. Pixels are read back from the back buffer before any swap.
namespace testgl {

constexpr int kWidth = 256;
constexpr int kHeight = 256;

struct Rgba {
    uint8_t r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
std::ostream& operator<<(std::ostream& os, const Rgba& c);

// Opens the window once per process; later calls only reset the state.
// Returns false (with SDL's error on stderr) when no display is reachable.
bool openContext();

// Clears to transparent black, resets both matrices to the demo projection,
// and leaves blending on as the demo sets it.
void resetFrame();

// The colour at window pixel (x, y), y counted from the top row.
Rgba pixel(int x, int y);
// Every pixel of the window, row by row from the top.
std::vector<Rgba> frame();

// Smallest rectangle [x0, x1) x [y0, y1) holding every pixel whose alpha or
// colour differs from the clear colour; all zero when nothing was drawn.
struct Box {
    int x0, y0, x1, y1;
    bool operator==(const Box& o) const {
        return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
    }
};
std::ostream& operator<<(std::ostream& os, const Box& b);
Box drawnBox();

}  // namespace testgl

// Base fixture for tests that draw: opens the context and clears the frame.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testgl::openContext()) << "no OpenGL context (is DISPLAY set?)";
        testgl::resetFrame();
    }
};

#endif
