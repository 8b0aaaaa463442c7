#ifndef CFONT_H
#define CFONT_H

#include "CMultiImage.h"

/// A bitmap font: one line of text drawn from a glyph sheet cut into 16 x 16
/// equal cells, one cell per byte value (byte b in column b % 16, row b / 16).
/// Each character is one frame. The line is a row of cells, each one cell
/// width times the object's scale wide, so scaled letters sit side by side
/// without overlapping; rotation, the mirror flag and the texture offsets act
/// on every glyph about its own pivot.
///
/// Call loadFont before drawing; drawing needs a current OpenGL context. A
/// second loadFont replaces the cell size and the glyph frames.
class CFont : public CMultiImage {
public:
    /// Alignment flags, combined with | into draw's `type`. They place the
    /// box that measure gives: RIGHT wins over HCENTER and TOP over VCENTER;
    /// LEFT and BOTTOM leave the box's top-left corner at the anchor.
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

    /// Loads a glyph sheet of imgWidth x imgHeight pixels as 256 cells of
    /// (imgWidth / 16) x (imgHeight / 16). The cell size is kept even when the
    /// load fails: false with the image loader's message when the image
    /// cannot be loaded, and false with a "Warning: " line, without loading
    /// the sheet, when a cell would be 0 pixels (or fewer) wide or high; the
    /// glyph frames of an earlier font then stay.
    bool loadFont(const char* nomeArq, int imgWidth, int imgHeight);

    /// The colour text is drawn in (components from 0 to 1), multiplied with
    /// the sheet's pixels; opaque white until set.
    void setColor(float r, float g, float b, float a = 1);

    /// The box of glyph cells draw covers for the NUL-terminated byte string
    /// at the current scale, in whole pixels: width = bytes x cell width x
    /// scale, height = cell height x scale, each rounded to the nearest pixel
    /// (a negative scale counts by its size; a box beyond the int range is
    /// cut to it). An empty or null string is 0 wide and one line high.
    void measure(const char* text, int& width, int& height) const;

    /// Draws the string with its anchor at the object's position, its box
    /// placed by the CFONT_ALIGN flags in `type`, in the colour of setColor.
    /// The OpenGL colour is left as it was. A null pointer draws nothing.
    void draw(const char* text, int type);

    /// The same with the anchor at (x, y); the object's position is restored.
    void draw(float x, float y, const char* text, int type);

    /// The whole sheet drawn as one image (CImage::draw).
    using CMultiImage::draw;

private:
    int charHeight;
    int charWidth;
    GLfloat color[4];
};

#endif
