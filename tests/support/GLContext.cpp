/*
 * Puts the shared window into a known state and reads its back buffer as colours. pixel(), frame()
 * and drawnBox() each fetch the whole frame through readFrame() and look pixels up through at(),
 * which turns the row order round. openContext() has to succeed first, since the rest issue OpenGL
 * calls on the current context.
 */
#include "GLContext.h"

#include <iostream>
#include <vector>

#include "GLWindow.h"

namespace testgl {

std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    // A uint8_t would be streamed as a character, hence the casts to int.
    return os << "rgba(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a)
              << ")";
}

std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "[" << b.x0 << "," << b.y0 << " - " << b.x1 << "," << b.y1 << ")";
}

bool openContext() { return glwindow::open(kWidth, kHeight); }

void resetFrame() {
    glwindow::usePixelProjection(kWidth, kHeight);
    glColor4f(1, 1, 1, 1);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

static std::vector<uint8_t> readFrame() {
    std::vector<uint8_t> rgba(kWidth * kHeight * 4);
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

static Rgba at(const std::vector<uint8_t>& frame, int x, int y) {
    // OpenGL rows start at the bottom; tests count rows from the top.
    const size_t i = (static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4;
    return {frame[i], frame[i + 1], frame[i + 2], frame[i + 3]};
}

Rgba pixel(int x, int y) { return at(readFrame(), x, y); }

std::vector<Rgba> frame() {
    const std::vector<uint8_t> rgba = readFrame();
    std::vector<Rgba> pixels;
    pixels.reserve(size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) pixels.push_back(at(rgba, x, y));
    return pixels;
}

Box drawnBox() {
    const std::vector<uint8_t> frame = readFrame();
    // Starts inside out, so that the first drawn pixel sets all four edges: one at (5, 7) gives
    // [5,7 - 6,8).
    Box box{kWidth, kHeight, 0, 0};
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (at(frame, x, y) == Rgba{0, 0, 0, 0}) continue;
            box.x0 = std::min(box.x0, x);
            box.y0 = std::min(box.y0, y);
            box.x1 = std::max(box.x1, x + 1);
            box.y1 = std::max(box.y1, y + 1);
        }
    }
    // A drawn pixel makes x1 at least 1, so 0 here means nothing was found.
    if (box.x1 == 0) return Box{0, 0, 0, 0};
    return box;
}

}  // namespace testgl
