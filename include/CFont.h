#ifndef CFONT_H
#define CFONT_H

#include "CMultiImage.h"

// A bitmap font: one line of text drawn from a glyph sheet cut into 16 x 16
// equal cells, one cell per byte value (byte b in column b % 16, row b / 16).
// Each character is one frame drawn at the object's position while x moves
// on by one cell width, so the object's scale, rotation, mirror flag and
// texture offsets act on every glyph about its own centre; the advance
// stays one unscaled cell.
//
// Call loadFont before drawing; drawing needs a current OpenGL context. A
// second loadFont replaces the cell size and the glyph frames.
class CFont : public CMultiImage {
public:
    // Alignment flags, combined with | into draw's `type`. RIGHT wins over
    // HCENTER and TOP over VCENTER; LEFT and BOTTOM leave the string's
    // top-left corner at the anchor.
    enum CFONT_ALIGN {
        CFONT_TOP = 1,
        CFONT_BOTTOM = 2,
        CFONT_LEFT = 4,
        CFONT_RIGHT = 8,
        CFONT_VCENTER = 16,
        CFONT_HCENTER = 32
    };

    CFont();
    ~CFont() override;

    // Loads a glyph sheet of imgWidth x imgHeight pixels as 256 cells of
    // (imgWidth / 16) x (imgHeight / 16). The cell size is kept even when the
    // load fails: false with the image loader's message when the image
    // cannot be loaded, and false with a "Warning: " line, without loading
    // the sheet, when a cell would be 0 pixels (or fewer) wide or high; the
    // glyph frames of an earlier font then stay.
    bool loadFont(const char* nomeArq, int imgWidth, int imgHeight);

    // Draws the NUL-terminated byte string with its anchor at the object's
    // position, aligned by the CFONT_ALIGN flags in `type`, in opaque white
    // (the current colour stays white). A null pointer draws nothing.
    void draw(const char* text, int type);

    // The same with the anchor at (x, y); the object's position is restored.
    void draw(float x, float y, const char* text, int type);

    // The whole sheet drawn as one image (CImage::draw).
    using CMultiImage::draw;

private:
    int charHeight;
    int charWidth;
};

#endif
