#include "CFont.h"
#include "Log.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <iostream>

CFont::CFont() : charHeight(0), charWidth(0), color{1, 1, 1, 1} {}

CFont::~CFont() {}

bool CFont::loadFont(const char* nomeArq, int imgWidth, int imgHeight) {
    // The cell size follows the caller's sizes, not the image's, and is kept
    // even if the load below fails.
    charHeight = imgHeight / 16;
    charWidth = imgWidth / 16;
    // Cells of no pixels would make every string draw nothing, silently.
    // The sheet is not loaded, so an earlier font keeps its glyph frames.
    if (charWidth <= 0 || charHeight <= 0) {
        quimbara::log(quimbara::LogLevel::Warning,
                      "Warning: " + std::string(nomeArq) + ": a glyph sheet of " +
                          std::to_string(imgWidth) + " x " + std::to_string(imgHeight) +
                          " pixels has no room for 16 x 16 glyphs");
        return false;
    }
    return loadMultiImage(nomeArq, charWidth, charHeight, 0, 0, 0, 0, 16, 16, 256);
}

void CFont::setColor(float r, float g, float b, float a) {
    color[0] = r;
    color[1] = g;
    color[2] = b;
    color[3] = a;
}

namespace {

// `cells` cells of `cellSize` pixels at `size` times, rounded to whole
// pixels. Computed in double and held to the int range: a long string or a
// large scale may pass INT_MAX.
int scaledPixels(size_t cells, int cellSize, double size) {
    const double pixels = static_cast<double>(cells) * cellSize * size;
    return static_cast<int>(std::lround(std::clamp(pixels, double(INT_MIN), double(INT_MAX))));
}

// Shift of the box's left edge from the anchor, in whole pixels.
int horizontalShift(int type, int boxWidth) {
    if (type & CFont::CFONT_RIGHT) return -boxWidth;
    if (type & CFont::CFONT_HCENTER) return -(boxWidth / 2);
    return 0;
}

int verticalShift(int type, int boxHeight) {
    if (type & CFont::CFONT_TOP) return -boxHeight;
    if (type & CFont::CFONT_VCENTER) return -(boxHeight / 2);
    return 0;
}

}  // namespace

void CFont::measure(const char* text, int& width, int& height) const {
    const size_t length = text == nullptr ? 0 : std::strlen(text);
    const double size = std::fabs(scale);
    width = scaledPixels(length, charWidth, size);
    height = scaledPixels(1, charHeight, size);
}

void CFont::draw(const char* text, int type) {
    if (text == nullptr) text = "";
    const size_t length = std::strlen(text);
    int boxWidth = 0, boxHeight = 0;
    measure(text, boxWidth, boxHeight);

    // drawFrame scales each glyph about its pivot, which moves the glyph's
    // corner in by the part of the pivot the scale takes away; the glyph is
    // placed that much further out, so its scaled cell starts at its slot.
    const double size = std::fabs(scale);
    const double firstX = getX(), firstY = getY();
    const double left = firstX + horizontalShift(type, boxWidth) - xOffset * (1 - size);
    const double top = firstY + verticalShift(type, boxHeight) - yOffset * (1 - size);
    const double advance = charWidth * size;

    // The caller's colour comes back afterwards. All four components are
    // set: Mesa's glColor3f can keep an earlier alpha after a colour call
    // that drew nothing.
    GLfloat callersColor[4];
    glGetFloatv(GL_CURRENT_COLOR, callersColor);
    glColor4fv(color);
    setY(static_cast<float>(top));
    for (size_t i = 0; i < length; ++i) {
        setX(static_cast<float>(left + static_cast<double>(i) * advance));
        // Bytes are frame numbers 0..255 whatever the signedness of char.
        drawFrame(static_cast<unsigned char>(text[i]));
    }
    setPosition(static_cast<float>(firstX), static_cast<float>(firstY));
    glColor4fv(callersColor);
}

void CFont::draw(float x, float y, const char* text, int type) {
    const float oldX = getX();
    const float oldY = getY();
    setX(x);
    setY(y);
    draw(text, type);
    setX(oldX);
    setY(oldY);
}
