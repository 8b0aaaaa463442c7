#include "CFont.h"

#include <cstdint>
#include <cstring>
#include <iostream>

CFont::CFont() : charHeight(0), charWidth(0) {}

CFont::~CFont() {}

bool CFont::loadFont(const char* nomeArq, int imgWidth, int imgHeight) {
    // The cell size follows the caller's sizes, not the image's, and is kept
    // even if the load below fails.
    charHeight = imgHeight / 16;
    charWidth = imgWidth / 16;
    // Cells of no pixels would make every string draw nothing, silently.
    // The sheet is not loaded, so an earlier font keeps its glyph frames.
    if (charWidth <= 0 || charHeight <= 0) {
        std::cout << "Warning: " << nomeArq << ": a glyph sheet of " << imgWidth << " x "
                  << imgHeight << " pixels has no room for 16 x 16 glyphs" << std::endl;
        return false;
    }
    return loadMultiImage(nomeArq, charWidth, charHeight, 0, 0, 0, 0, 16, 16, 256);
}

namespace {

// Shift of the whole string from its anchor, in whole unscaled pixels.
// Computed in 64 bits: a long string times the cell width may pass INT_MAX.
int64_t horizontalShift(int type, int charWidth, size_t length) {
    const int64_t lineWidth = static_cast<int64_t>(charWidth) * static_cast<int64_t>(length);
    if (type & CFont::CFONT_RIGHT) return -lineWidth;
    if (type & CFont::CFONT_HCENTER) return -(lineWidth / 2);
    return 0;
}

int64_t verticalShift(int type, int charHeight) {
    if (type & CFont::CFONT_TOP) return -static_cast<int64_t>(charHeight);
    if (type & CFont::CFONT_VCENTER) return -static_cast<int64_t>(charHeight / 2);
    return 0;
}

}  // namespace

void CFont::draw(const char* text, int type) {
    if (text == nullptr) text = "";
    const size_t length = std::strlen(text);
    const float xTrans = static_cast<float>(horizontalShift(type, charWidth, length));
    const float yTrans = static_cast<float>(verticalShift(type, charHeight));

    // Opaque white, alpha included: Mesa's glColor3f can keep an earlier
    // alpha after a colour call that drew nothing, so all four are given.
    glColor4f(1, 1, 1, 1);
    glPushMatrix();
    glTranslatef(xTrans, yTrans, 0);

    const float firstX = getX();
    const float deltaX = static_cast<float>(charWidth);
    float currentX = firstX;
    for (size_t i = 0; i < length; ++i) {
        setX(currentX);
        // Bytes are frame numbers 0..255 whatever the signedness of char.
        drawFrame(static_cast<unsigned char>(text[i]));
        currentX += deltaX;
    }

    setX(firstX);
    glPopMatrix();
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
